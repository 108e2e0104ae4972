// RC6-32/20/b: 128-bit block, keys of 8 to 2048 bits, 20 rounds, little-endian words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "crypto/modes/lane_cipher.h"

namespace varkesh {

class Rc6 final : public CipherImpl<Rc6, ids::kRc6, LaneCipher<Rc6, BlockCipher128>> {
 public:
  Rc6() { Rc6::Wipe(); }

  ~Rc6() override { Rc6::Wipe(); }

  static bool KnownAnswerTest();
  void Wipe() override;

 protected:
  void ExpandKey(const uint8_t* key, uint32_t key_bits) override;

 private:
  friend class LaneCipher<Rc6, BlockCipher128>;
  template <class F>
  void WithLanes(const F& f) const;

  static constexpr int kRounds = 20;

  std::array<uint32_t, 2 * kRounds + 4> s_;
};

// Instantiated in the cipher's source file, with its lanes.
extern template class LaneCipher<Rc6, BlockCipher128>;

}  // namespace varkesh
