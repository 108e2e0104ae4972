// The one rule by which a pass phrase becomes a key, for Cipher::InitFromPassPhrase and for the
// formats' PassPhraseDigest (computed once and shared by many ciphers in settings recovery).
#pragma once

#include <cstdint>
#include <string_view>

#include "varkesh/framework.h"

namespace varkesh::detail {

// The key is the key hash's whole digest of the pass phrase's bytes, as given (no terminator,
// no conversion). `digest` receives hash.hash_size / 8 bytes.
void DigestPassPhrase(const HashClass& hash, std::string_view pass_phrase, uint8_t* digest);

}  // namespace varkesh::detail
