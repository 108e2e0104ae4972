// MD4 (RFC 1320): 128-bit digest, 64-byte blocks, little-endian words. Broken as a hash; kept
// because data keyed from it must stay readable.
#pragma once

#include <array>
#include <cstdint>

#include "crypto/hash/md_hash.h"
#include "crypto/tables/ripemd.h"

namespace varkesh {

class Md4 final : public detail::MdHash<Md4,
                                        ids::kMd4,
                                        std::array<uint32_t, 4>,
                                        detail::MdFormat{.order = detail::ByteOrder::kLittle}> {
 public:
  static bool KnownAnswerTest();

 private:
  friend MdHashCore;

  static constexpr auto& kInitialState = tables::MD_IV;

  void Compress(const uint8_t* blocks, size_t count);
};

}  // namespace varkesh
