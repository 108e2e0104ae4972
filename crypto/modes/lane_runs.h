// The runs of a LaneCipher (lane_cipher.h) on its lanes. Included by the cipher's source file
// only, which instantiates them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/modes/lane_cipher.h"
#include "crypto/modes/lanes.h"
#include "crypto/modes/modes.h"

namespace varkesh {

namespace detail {

// A cipher's two lane bodies, and how many blocks they take side by side: groups of kLanes,
// then at most one group of kTailLanes (see RunLanes). kBigEndian: the order in which the
// cipher reads its words.
template <size_t kLanes, bool kBigEndian, size_t kTailLanes, class Encrypt, class Decrypt>
struct LaneBodies {
  Encrypt encrypt;
  Decrypt decrypt;

  template <size_t B>
  void EncryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
    RunLanes<kLanes, B, kTailLanes>(in, out, blocks, encrypt);
  }

  template <size_t B>
  void DecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
    RunLanes<kLanes, B, kTailLanes>(in, out, blocks, decrypt);
  }

  template <size_t B>
  void Chain(ModeRun mode, uint8_t* chain, const uint8_t* in, uint8_t* out, size_t count) const {
    RunModeOnLanes<B, kBigEndian, kLanes, kTailLanes>(mode, chain, in, out, count, encrypt,
                                                      decrypt);
  }
};

template <size_t kLanes, bool kBigEndian, size_t kTailLanes = 1, class Encrypt, class Decrypt>
LaneBodies<kLanes, kBigEndian, kTailLanes, Encrypt, Decrypt> Lanes(const Encrypt& encrypt,
                                                                   const Decrypt& decrypt) {
  return {encrypt, decrypt};
}

}  // namespace detail

template <class Self, class Base>
void LaneCipher<Self, Base>::EncryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
  static_cast<const Self&>(*this).WithLanes(
      [&](const auto& lanes) { lanes.template EncryptBlocks<Base::kBlock>(in, out, blocks); });
}

template <class Self, class Base>
void LaneCipher<Self, Base>::DecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
  static_cast<const Self&>(*this).WithLanes(
      [&](const auto& lanes) { lanes.template DecryptBlocks<Base::kBlock>(in, out, blocks); });
}

template <class Self, class Base>
void LaneCipher<Self, Base>::ChainBlocks(
    detail::ModeRun mode, uint8_t* chain, const uint8_t* in, uint8_t* out, size_t count) const {
  static_cast<const Self&>(*this).WithLanes(
      [&](const auto& lanes) { lanes.template Chain<Base::kBlock>(mode, chain, in, out, count); });
}

}  // namespace varkesh
