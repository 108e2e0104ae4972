// What the library's hashes and ciphers derive from: the public base classes, which only these
// can construct, and the state and hooks that the public headers keep to themselves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "varkesh/framework.h"

namespace varkesh::detail {

class HashBase : public Hash {
 protected:
  HashBase() = default;

  void SetInitialized(bool initialized) { initialized_ = initialized; }
};

class CipherBase : public Cipher {
 protected:
  CipherBase() = default;
};

// The key schedule and the one-block transforms under BlockCipher's modes; BlockCipher64 and
// BlockCipher128 (crypto/modes/block_ciphers.h) build the modes on them.
class BlockCipherBase : public BlockCipher {
 public:
  void EncryptBlock(const uint8_t* in, uint8_t* out) final;
  void DecryptBlock(const uint8_t* in, uint8_t* out) final;

 protected:
  BlockCipherBase() = default;

  // The cipher's key schedule; called by Init after the size check, with the cipher already
  // marked initialized so that it may encrypt blocks.
  virtual void ExpandKey(const uint8_t* key, uint32_t key_bits) = 0;

  // `blocks` whole blocks from in to out, without the initialized check (the callers make it).
  // in and out are either the same memory or do not overlap. One virtual call covers a run of
  // blocks, so the modes pay no virtual call per byte.
  virtual void EncryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const = 0;
  virtual void DecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const = 0;

  // BlockCipherError "Cipher not initialized" while wiped.
  void CheckInitialized() const;
};

}  // namespace varkesh::detail
