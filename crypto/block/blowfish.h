// Blowfish: 64-bit block, keys of 8 to 448 bits (whole bytes, used cyclically), 16 rounds.
// The S-boxes are key-dependent and indexed by secret bytes, so it is not constant-time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "crypto/modes/lane_cipher.h"

namespace varkesh {

class Blowfish final
    : public CipherImpl<Blowfish, ids::kBlowfish, LaneCipher<Blowfish, BlockCipher64>> {
 public:
  Blowfish() { Blowfish::Wipe(); }

  ~Blowfish() override { Blowfish::Wipe(); }

  static bool KnownAnswerTest();

  // The P-array and S-boxes are filled with 0xFF bytes.
  void Wipe() override;

 protected:
  void ExpandKey(const uint8_t* key, uint32_t key_bits) override;

 private:
  friend class LaneCipher<Blowfish, BlockCipher64>;
  template <class F>
  void WithLanes(const F& f) const;

  std::array<uint32_t, 18> p_;
  std::array<std::array<uint32_t, 256>, 4> s_;
};

// Instantiated in the cipher's source file, with its lanes.
extern template class LaneCipher<Blowfish, BlockCipher64>;

}  // namespace varkesh
