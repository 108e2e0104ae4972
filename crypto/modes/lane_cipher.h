// A block cipher whose block function is written lane by lane (see RunLanes): it supplies its
// two lane bodies and nothing else, and runs of whole blocks and every chaining mode run on
// them, inlined.
//
// The cipher defines, in its own source file, where nothing else instantiates it,
//
//   template <class F> void WithLanes(const F& f) const;
//
// which calls f(detail::Lanes<...>(encrypt body, decrypt body)) (a cipher with two forms, such
// as CAST-128 with 12 or 16 rounds, calls it with the form its key chose) and lets LaneCipher
// call it (a friend). Its header declares `extern template class LaneCipher<Cipher, Base>;`
// and its source file defines it from lane_runs.h, so that the runs are made there, with the
// lanes, and nowhere else. A cipher class is then CipherImpl<Cipher, id, LaneCipher<Cipher,
// BlockCipher64 or 128>>; a family that shares one implementation puts LaneCipher under its
// common base instead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/modes/block_ciphers.h"

namespace varkesh {

template <class Self, class Base>
class LaneCipher : public Base {
 protected:
  void EncryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const override;
  void DecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const override;
  void ChainBlocks(detail::ModeRun mode,
                   uint8_t* chain,
                   const uint8_t* in,
                   uint8_t* out,
                   size_t count) const override;
};

}  // namespace varkesh
