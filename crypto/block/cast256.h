// CAST-256 (RFC 2612): 128-bit block, keys of up to 256 bits zero-padded to 256, 48 rounds.
// Blocks and keys are read as big-endian words. Not constant-time: the S-boxes are indexed with
// secret data.
#pragma once

#include <array>
#include <cstdint>

#include "crypto/modes/lane_cipher.h"

namespace varkesh {

class Cast256 final
    : public CipherImpl<Cast256, ids::kCast256, LaneCipher<Cast256, BlockCipher128>> {
 public:
  Cast256() { Cast256::Wipe(); }

  ~Cast256() override { Cast256::Wipe(); }

  static bool KnownAnswerTest();
  void Wipe() override;

 protected:
  void ExpandKey(const uint8_t* key, uint32_t key_bits) override;

 private:
  friend class LaneCipher<Cast256, BlockCipher128>;
  template <class F>
  void WithLanes(const F& f) const;

  // Four of each per quad-round; rotations keep their low 5 bits.
  std::array<uint32_t, 48> rotations_;
  std::array<uint32_t, 48> masks_;
};

// Instantiated in the cipher's source file, with its lanes.
extern template class LaneCipher<Cast256, BlockCipher128>;

}  // namespace varkesh
