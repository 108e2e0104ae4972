// TEA in this library's variant: 64-bit block, 128-bit key, 32 cycles, big-endian words. The
// round adds its terms instead of XOR-ing them, so it does not match published TEA output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "crypto/modes/lane_cipher.h"

namespace varkesh {

class Tea final : public CipherImpl<Tea, ids::kTea, LaneCipher<Tea, BlockCipher64>> {
 public:
  Tea() { Tea::Wipe(); }

  ~Tea() override { Tea::Wipe(); }

  static bool KnownAnswerTest();
  void Wipe() override;

 protected:
  void ExpandKey(const uint8_t* key, uint32_t key_bits) override;

 private:
  friend class LaneCipher<Tea, BlockCipher64>;
  template <class F>
  void WithLanes(const F& f) const;

  std::array<uint32_t, 4> k_;
};

// Instantiated in the cipher's source file, with its lanes.
extern template class LaneCipher<Tea, BlockCipher64>;

}  // namespace varkesh
