/*
 * Shared behaviour of the Hash, Cipher and BlockCipher bases: descriptors, key-size checks, keys
 * from pass phrases, Base64 text helpers, chunked streaming and the dispatch of block-cipher
 * modes. A pass phrase becomes a key along InitFromPassPhrase, DigestPassPhrase, InitFromDigest
 * and Init, with the digest overwritten on every exit. Block calls are refused until Init has
 * accepted a key size.
 */
#include "varkesh/framework.h"

#include <algorithm>
#include <array>
#include <vector>

#include "crypto/bases.h"
#include "crypto/pass_phrase_key.h"
#include "crypto/util/bytes.h"
#include "crypto/util/chunks.h"
#include "crypto/util/wipe.h"
#include "varkesh/base64.h"

namespace varkesh {
namespace {

// The base classes by themselves, for the descriptors of Hash and Cipher (what the framework
// makes of a class that overrides nothing).
class BareHash final : public detail::HashBase {};

// These give the base descriptors' create functions an instance that overrides nothing.
class BareCipher final : public detail::CipherBase {};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Hash

const HashClass& Hash::Class() const {
  // A function-local static, built on the first call and reused afterwards.
  static const HashClass kClass{
      ClassId(), ClassAlgorithm(), ClassHashSize(), &KnownAnswerTest,
      []() -> std::unique_ptr<Hash> { return std::make_unique<BareHash>(); }};
  return kClass;
}

size_t Hash::DigestBytes() const {
  // HashSize is in bits: 256 gives 32 bytes, and a size of zero or below gives 0.
  return HashSize() > 0 ? static_cast<size_t>(HashSize()) / 8 : 0;
}

void Hash::UpdateFromStream(ByteReader& stream, uint64_t size) {
  detail::ReadInChunks(stream, size,
                       [&](const uint8_t* bytes, size_t count) { Update(bytes, count); });
}

// ---------------------------------------------------------------------------------------------
// Cipher

const CipherClass& Cipher::Class() const {
  static const CipherClass kClass{ClassId(),
                                  ClassAlgorithm(),
                                  ClassMaxKeySize(),
                                  ClassBlockSize(),
                                  &KnownAnswerTest,
                                  []() -> std::unique_ptr<Cipher> {
                                    return std::make_unique<BareCipher>(); }};
  return kClass;
}

// The base only checks the size and ignores key and iv; an earlier key is wiped first.
void Cipher::Init(const uint8_t* /*key*/, uint32_t key_bits, const uint8_t* /*iv*/) {
  if (initialized_)
    Wipe();
  // Sizes are compared unsigned, so a maximum of -1 (the bare base class) admits nothing.
  // A 4-bit key would leave the schedule without a single key byte, so it is refused too.
  const auto max_bits = static_cast<uint32_t>(MaxKeySize());
  // 8 and 12 bits pass, 10 fails the multiple-of-4 rule, and 4 fails the minimum.
  if (key_bits < 8 || key_bits % 4 != 0 || key_bits > max_bits) {
    throw CipherError(std::string(kInvalidKeySize));
  }
  // Set only after the size check, so a refused size does not mark the cipher initialized here.
  initialized_ = true;
}

void detail::DigestPassPhrase(const HashClass& hash,
                              std::string_view pass_phrase,
                              uint8_t* digest) {
  const std::unique_ptr<Hash> hasher = hash.create();
  hasher->Init();
  hasher->UpdateText(pass_phrase);
  hasher->Final(digest);
}

void Cipher::InitFromPassPhrase(std::string_view pass_phrase, const HashClass& hash) {
  if (initialized_)
    Wipe();
  std::vector<uint8_t> digest;
  try {
    const int32_t digest_bits = hash.hash_size;
    // A negative hash size yields an empty digest rather than a huge allocation.
    digest.resize(static_cast<size_t>(std::max(digest_bits, 0)) / 8);
    detail::DigestPassPhrase(hash, pass_phrase, digest.data());
    InitFromDigest(digest.data(), digest_bits);
  } catch (...) {
    detail::SecureWipe(digest.data(), digest.size(), 0xFF);
    throw CipherError(std::string(kDigestAllocationFailed));
  }
  detail::SecureWipe(digest.data(), digest.size(), 0xFF);
}

void Cipher::InitFromDigest(const uint8_t* digest, int32_t digest_bits) {
  const int32_t max_bits = MaxKeySize();
  // The key is the digest cut to the cipher's maximum: a 256-bit digest and a 128-bit maximum give
  // 128 bits. A maximum of -1 becomes a huge unsigned size, which Init refuses.
  const int32_t key_bits = max_bits < digest_bits ? max_bits : digest_bits;
  try {
    Init(digest, static_cast<uint32_t>(key_bits));
  } catch (...) {
    throw CipherError(std::string(kDigestAllocationFailed));
  }
}

std::string Cipher::EncryptText(std::string_view plain) {
  // The ciphertext has exactly the plain text's length before Base64 encoding.
  std::string bytes(plain.size(), '\0');
  Encrypt(reinterpret_cast<const uint8_t*>(plain.data()), reinterpret_cast<uint8_t*>(bytes.data()),
          bytes.size());
  return EncodeBase64Text(bytes);
}

std::string Cipher::DecryptText(std::string_view base64) {
  std::string bytes = DecodeBase64Text(base64);
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  // Decrypts in place in the decoded buffer, which is then returned as the text.
  Decrypt(data, data, bytes.size());
  return bytes;
}

template <bool kEncrypt>
uint64_t Cipher::Stream(ByteReader& in, ByteWriter& out, uint64_t size) {
  // A short read still leads to a transform and a write of what it delivered.
  return detail::ReadInChunks(in, size, [&](uint8_t* bytes, size_t count) {
    if constexpr (kEncrypt) {
      Encrypt(bytes, bytes, count);
    } else {
      Decrypt(bytes, bytes, count);
    }
    out.Write(bytes, count);
  });
}

uint64_t Cipher::StreamEncrypt(ByteReader& in, ByteWriter& out, uint64_t size) {
  return Stream<true>(in, out, size);
}

uint64_t Cipher::StreamDecrypt(ByteReader& in, ByteWriter& out, uint64_t size) {
  return Stream<false>(in, out, size);
}

// ---------------------------------------------------------------------------------------------
// BlockCipher

void detail::BlockCipherBase::CheckInitialized() const {
  // Every single-block call goes through this check before any key material is used.
  if (!Initialized())
    throw BlockCipherError(std::string(kCipherNotInitialized));
}

void detail::BlockCipherBase::EncryptBlock(const uint8_t* in, uint8_t* out) {
  CheckInitialized();
  // A single block uses the bulk routine with a count of 1.
  EncryptBlocks(in, out, 1);
}

void detail::BlockCipherBase::DecryptBlock(const uint8_t* in, uint8_t* out) {
  CheckInitialized();
  DecryptBlocks(in, out, 1);
}

void BlockCipher::Encrypt(const uint8_t* in, uint8_t* out, size_t size) {
  switch (cipher_mode_) {
    case cmCBC:
      return CbcEncrypt(in, out, size);
    case cmCFB8bit:
      return Cfb8Encrypt(in, out, size);
    case cmCFBblock:
      return CfbBlockEncrypt(in, out, size);
    case cmOFB:
      return OfbEncrypt(in, out, size);
    case cmCTR:
      return CtrEncrypt(in, out, size);
  }
}

void BlockCipher::Decrypt(const uint8_t* in, uint8_t* out, size_t size) {
  switch (cipher_mode_) {
    case cmCBC:
      return CbcDecrypt(in, out, size);
    case cmCFB8bit:
      return Cfb8Decrypt(in, out, size);
    case cmCFBblock:
      return CfbBlockDecrypt(in, out, size);
    case cmOFB:
      return OfbDecrypt(in, out, size);
    case cmCTR:
      return CtrDecrypt(in, out, size);
  }
}

// The text helpers use 8-bit CFB whatever cipher_mode_ says, so any length works without padding
// and the output keeps the input's length.
std::string BlockCipher::EncryptText(std::string_view plain) {
  std::string bytes(plain.size(), '\0');
  Cfb8Encrypt(reinterpret_cast<const uint8_t*>(plain.data()),
              reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  return EncodeBase64Text(bytes);
}

std::string BlockCipher::DecryptText(std::string_view base64) {
  std::string bytes = DecodeBase64Text(base64);
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  // Must use the same 8-bit CFB as EncryptText to recover the text.
  Cfb8Decrypt(data, data, bytes.size());
  return bytes;
}

}  // namespace varkesh
