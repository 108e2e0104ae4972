// The Cipher life cycle, key set-up, strings, streams and the five chaining modes, on a small
// counting block cipher whose block function is trivially invertible. What the modes must do is
// stated here in terms of that block function, so a fault in the mode code shows directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "crypto/bases.h"
#include "crypto/hash/md5.h"
#include "crypto/hash/sha256/sha256.h"
#include "crypto/hash/sha512/sha512.h"
#include "crypto/modes/block_ciphers.h"
#include "tests/test_streams.h"
#include "varkesh/base64.h"
#include "varkesh/hex.h"

namespace varkesh::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The base classes by themselves, as the library's descriptors of Hash and Cipher make them.
class BareHash final : public detail::HashBase {};

class BareCipher final : public detail::CipherBase {};

// Toy128's larger key limit is what lets a SHA-512 digest key it with 256 bits in the pass-phrase
// test, while Toy stops at 128; BlockSize() reports the last field, 64 and 128.
inline constexpr ids::CipherIdentity kToyIdentity{-2, "Toy", 128, 64};
inline constexpr ids::CipherIdentity kToy128Identity{-3, "Toy128", 256, 128};

// E(x)[i] = x[(i + 1) mod B] + k[i]: a byte rotation plus the key, easy to invert. Counts every
// block it transforms.
template <class Base, const ids::CipherIdentity& kIdentity>
class ToyCipher final : public CipherImpl<ToyCipher<Base, kIdentity>, kIdentity, Base> {
 public:
  // Block length in bytes: 8 for Toy and 16 for Toy128, which is why the tests slice Toy data in
  // 8-byte steps.
  static constexpr size_t B = Base::kBlock;

  // Always reports success, unlike Cipher::KnownAnswerTest, which the identity test expects to be
  // false.
  static bool KnownAnswerTest() { return true; }

  // Mutable because the block hooks are const; tests zero `encrypted` after keying so that only
  // the blocks of the call under test are counted.
  mutable int encrypted = 0;
  mutable int decrypted = 0;

  // Static so the helper E can compute expected blocks from kKey without a cipher object. For B =
  // 8, t[0] = in[1] + key[0] and t[7] = in[0] + key[7].
  static void Encrypt1(const uint8_t* key, const uint8_t* in, uint8_t* out) {
    std::array<uint8_t, B> t;
    for (size_t i = 0; i < B; ++i) t[i] = static_cast<uint8_t>(in[(i + 1) % B] + key[i]);
    std::copy(t.begin(), t.end(), out);
  }

  // Public so the pass-phrase test can compare the stored key and bit count with the digest.
  std::array<uint8_t, B> key{};
  uint32_t key_bits = 0;

 protected:
  // Zeroes the key first, so a key shorter than a block leaves zero bytes behind it. It copies
  // bits / 8 bytes, at most B: a 128-bit key keeps 8 bytes in Toy, and a 64-bit key fills half of
  // Toy128's 16.
  void ExpandKey(const uint8_t* k, uint32_t bits) override {
    key.fill(0);
    key_bits = bits;
    std::copy_n(k, std::min<size_t>(bits / 8, B), key.begin());
  }

  void EncryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const override {
    for (size_t b = 0; b < blocks; ++b) Encrypt1(key.data(), in + b * B, out + b * B);
    encrypted += static_cast<int>(blocks);
  }

  // Undoes Encrypt1 byte by byte. Encrypt1 wrote in[(i+1) % B] + key[i] to position i, so
  // subtracting key[i] and writing to position (i+1) % B restores the input.
  void DecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const override {
    for (size_t b = 0; b < blocks; ++b) {
      std::array<uint8_t, B> t;
      for (size_t i = 0; i < B; ++i) t[(i + 1) % B] = static_cast<uint8_t>(in[b * B + i] - key[i]);
      std::copy(t.begin(), t.end(), out + b * B);
    }
    decrypted += static_cast<int>(blocks);
  }
};

using Toy = ToyCipher<BlockCipher64, kToyIdentity>;
using Toy128 = ToyCipher<BlockCipher128, kToy128Identity>;

// Eight bytes, so Key() gives Toy exactly one block of key, all of which ExpandKey keeps.
const Bytes kKey = FromHex("0123456789ABCDEF");

// Deterministic: the same seed always gives the same bytes, keeping the expected values
// reproducible. Each byte is the low byte of one generator output.
Bytes Random(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

// One Toy block transform under kKey; it matches a cipher keyed by Key(). `block` must hold 8
// bytes, since Encrypt1 reads B bytes whatever the vector's size.
Bytes E(const Bytes& block) {
  Bytes out(block.size());
  Toy::Encrypt1(kKey.data(), block.data(), out.data());
  return out;
}

// XORs only the first n bytes; both inputs must hold at least n bytes.
Bytes Xor(const Bytes& a, const Bytes& b, size_t n) {
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = a[i] ^ b[i];
  return out;
}

Bytes Slice(const Bytes& v, size_t from, size_t n) {
  return Bytes(v.begin() + from, v.begin() + from + n);
}

// Keys with all 64 bits of kKey. A null `iv` lets Init pick the IV itself, which the IV test shows
// to be E(zero block).
template <class T = Toy>
void Key(T& cipher, const Bytes* iv = nullptr) {
  cipher.Init(kKey.data(), 64, iv != nullptr ? iv->data() : nullptr);
}

constexpr ChainingMode kModes[] = {cmCBC, cmCFB8bit, cmCFBblock, cmOFB, cmCTR};

// A fresh cipher per call, so every run starts from the same IV and processes the whole input in
// one call.
Bytes RunMode(ChainingMode mode, bool encrypt, const Bytes& in) {
  Toy cipher;
  Key(cipher);
  cipher.SetCipherMode(mode);
  Bytes out(in.size());
  if (encrypt) {
    cipher.Encrypt(in.data(), out.data(), in.size());
  } else {
    cipher.Decrypt(in.data(), out.data(), in.size());
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Key set-up

TEST(CipherKeySetup, KeySizeRule) {
  struct Case {
    uint32_t bits;
    bool ok;
  };

  // The accepted sizes fit "at least 8, at most the maximum of 128, a multiple of 4": 4 is too
  // small, 6 and 126 are not multiples of 4, and 132 and 0xFFFFFFFC are too large. The 32-byte key
  // buffer covers the largest size accepted.
  for (const Case c :
       {Case{0, false}, Case{4, false}, Case{6, false}, Case{8, true}, Case{12, true},
        Case{126, false}, Case{128, true}, Case{132, false}, Case{0xFFFFFFFC, false}}) {
    Toy cipher;
    const Bytes key(32, 0x11);
    if (c.ok) {
      EXPECT_NO_THROW(cipher.Init(key.data(), c.bits)) << c.bits;
      EXPECT_TRUE(cipher.Initialized());
    } else {
      try {
        cipher.Init(key.data(), c.bits);
        ADD_FAILURE() << c.bits << " accepted";
      } catch (const CipherError& e) {
        EXPECT_STREQ(e.what(), "Invalid key size");
      }
      EXPECT_FALSE(cipher.Initialized()) << c.bits;
    }
  }
}

// A failed Init on an already keyed cipher leaves it unkeyed, so Reset then fails exactly as on a
// cipher that was never keyed.
TEST(CipherKeySetup, FailedInitLeavesAKeyedCipherWiped) {
  Toy cipher;
  Key(cipher);
  EXPECT_THROW(cipher.Init(kKey.data(), 4), CipherError);
  EXPECT_FALSE(cipher.Initialized());
  EXPECT_THROW(cipher.Reset(), BlockCipherError);
}

// Without an IV, the chain starts as the encryption of an all-zero block under the new key; a
// given IV is used as it is.
TEST(CipherKeySetup, IvIsTheEncryptedZeroBlockUnlessGiven) {
  Toy cipher;
  Key(cipher);
  Bytes chain(8);
  cipher.ReadChain(chain.data());
  EXPECT_EQ(chain, E(Bytes(8, 0)));

  const Bytes iv = Random(8, 1);
  Key(cipher, &iv);
  cipher.ReadChain(chain.data());
  EXPECT_EQ(chain, iv);
}

// Digest of `text`, sized by DigestBytes and filled by Final after Init and UpdateText.
template <class H>
Bytes DigestOf(std::string_view text) {
  H hash;
  hash.Init();
  hash.UpdateText(text);
  Bytes digest(hash.DigestBytes());
  hash.Final(digest.data());
  return digest;
}

TEST(CipherKeySetup, PassPhraseDigestIsCutToTheMaximumKeySize) {
  // Toy takes at most 128 bits, Toy128 256. A longer digest gives its leading bytes, a shorter
  // one is used whole; the IV follows from that key.
  const auto check = [](auto& cipher, const HashClass& hash, const Bytes& digest, uint32_t bits) {
    SCOPED_TRACE(testing::Message() << digest.size() * 8 << "-bit digest, " << bits << " bits");
    cipher.InitFromPassPhrase("secret", hash);
    EXPECT_EQ(cipher.key_bits, bits);
    // Compares only the bytes the cipher's key array can hold. For Toy with SHA-256, bits is 128
    // but the key array has 8 bytes, so kept is 8; for Toy128 with MD5, kept is 16.
    const size_t kept = std::min<size_t>(bits / 8, cipher.key.size());
    EXPECT_EQ(Slice(Bytes(cipher.key.begin(), cipher.key.end()), 0, kept), Slice(digest, 0, kept));

    // A second cipher of the same type keyed directly with the digest must reach the same chain,
    // so the pass-phrase route derives the IV from the key just as Init does.
    std::remove_reference_t<decltype(cipher)> from_key;
    from_key.Init(digest.data(), bits);
    Bytes a(cipher.key.size()), b(cipher.key.size());
    cipher.ReadChain(a.data());
    from_key.ReadChain(b.data());
    EXPECT_EQ(a, b);
  };
  const Bytes md5 = DigestOf<Md5>("secret");
  const Bytes sha256 = DigestOf<Sha256>("secret");
  const Bytes sha512 = DigestOf<Sha512>("secret");
  Toy toy;
  // The 128-bit MD5 digest is used whole. SHA-256 is cut to Toy's 128 bits, and on the next lines
  // SHA-512 is cut to Toy128's 256.
  check(toy, HashClassOf<Md5>(), md5, 128);
  check(toy, HashClassOf<Sha256>(), sha256, 128);
  Toy128 toy128;
  check(toy128, HashClassOf<Md5>(), md5, 128);
  check(toy128, HashClassOf<Sha512>(), sha512, 256);

  // Empty pass phrase: the digest of the empty message.
  Toy empty;
  EXPECT_NO_THROW(empty.InitFromPassPhrase("", HashClassOf<Md5>()));
  EXPECT_EQ(ToHex(empty.key.data(), 8), "D41D8CD98F00B204");
}

TEST(CipherKeySetup, PassPhraseFailuresBecomeTheDigestMessage) {
  // Whatever the cause, the failure must surface as this one message and leave the cipher unkeyed.
  const auto expect_digest_error = [](Cipher& cipher, const HashClass& hash) {
    try {
      cipher.InitFromPassPhrase("x", hash);
      ADD_FAILURE() << "accepted";
    } catch (const CipherError& e) {
      EXPECT_STREQ(e.what(), "Unable to allocate sufficient memory for hash digest");
    }
    EXPECT_FALSE(cipher.Initialized());
  };
  BareCipher bare;  // maximum key size -1: Init sees 2^32 - 1 bits
  expect_digest_error(bare, HashClassOf<Md5>());
  Toy toy;
  expect_digest_error(toy, BareHash().Class());  // the bare hash has no digest
}

// A caller cannot make a Cipher or BlockCipher of its own, which would do nothing.
static_assert(!std::is_default_constructible_v<Cipher>);
// Only derived classes, such as BareCipher or the toy, can be made.
static_assert(!std::is_default_constructible_v<BlockCipher>);

// The bare base reports id -1, an empty name and a maximum key size of -1, and so does the object
// its class creates. The toy shows the defaults: CBC mode and the identity's block size.
TEST(CipherKeySetup, BareCipherAndBlockCipherIdentity) {
  BareCipher cipher;
  EXPECT_EQ(cipher.Class().create()->Id(), -1);
  EXPECT_EQ(cipher.Id(), -1);
  EXPECT_EQ(cipher.Algorithm(), "");
  EXPECT_EQ(cipher.MaxKeySize(), -1);
  EXPECT_FALSE(Cipher::KnownAnswerTest());
  Toy toy;
  EXPECT_EQ(toy.BlockSize(), 64);
  EXPECT_EQ(toy.CipherMode(), cmCBC);
  EXPECT_EQ(Toy128().BlockSize(), 128);
}

// ---------------------------------------------------------------------------------------------
// Wiped ciphers refuse every data operation, size 0 included

TEST(CipherWiped, EveryDataOperationRefuses) {
  // Never keyed; every call below must throw before touching the buffer.
  Toy cipher;
  uint8_t buf[16] = {};
  const auto refuses = [&](auto&& call, const char* what) {
    try {
      call();
      ADD_FAILURE() << what << " accepted";
    } catch (const BlockCipherError& e) {
      EXPECT_STREQ(e.what(), "Cipher not initialized") << what;
    }
  };
  // A length of 0 is still refused in every mode; the state is checked before the length.
  for (const ChainingMode mode : kModes) {
    cipher.SetCipherMode(mode);
    refuses([&] { cipher.Encrypt(buf, buf, 0); }, "Encrypt");
    refuses([&] { cipher.Decrypt(buf, buf, 0); }, "Decrypt");
  }
  refuses([&] { cipher.EncryptText(""); }, "EncryptText");
  refuses([&] { cipher.DecryptText(""); }, "DecryptText");
  refuses([&] { cipher.Reset(); }, "Reset");
  refuses([&] { cipher.LoadIV(buf); }, "LoadIV");
  refuses([&] { cipher.ReadChain(buf); }, "ReadChain");
  refuses([&] { cipher.EncryptBlock(buf, buf); }, "EncryptBlock");
  // Keying and then wiping must return the cipher to the refusing state.
  Key(cipher);
  cipher.Wipe();
  refuses([&] { cipher.CtrEncrypt(buf, buf, 16); }, "CtrEncrypt after Wipe");
}

// ---------------------------------------------------------------------------------------------
// Modes

TEST(CipherModes, CbcFollowsTheDefinitionIncludingThePartialTail) {
  // 29 bytes: three whole blocks and a 5-byte tail.
  const Bytes in = Random(8 * 3 + 5, 2);
  Toy cipher;
  Key(cipher);
  Bytes out(in.size());
  cipher.CbcEncrypt(in.data(), out.data(), in.size());

  Bytes chain = E(Bytes(8, 0));  // IV
  for (size_t b = 0; b < 3; ++b) {
    chain = E(Xor(Slice(in, 8 * b, 8), chain, 8));
    EXPECT_EQ(Slice(out, 8 * b, 8), chain) << "block " << b;
  }
  // The tail is not padded. The last ciphertext block is encrypted again and XORed with the 5
  // remaining bytes.
  EXPECT_EQ(Slice(out, 24, 5), Xor(Slice(in, 24, 5), E(chain), 5)) << "tail";

  // Fewer bytes than a block on a fresh cipher: input XOR E(IV).
  const Bytes short_in = Random(5, 3);
  // On a fresh cipher the chain is the IV, E(zero block), so a 5-byte input is XORed with E(E(zero
  // block)).
  EXPECT_EQ(RunMode(cmCBC, true, short_in), Xor(short_in, E(E(Bytes(8, 0))), 5));
}

// 19 bytes: DecryptBlocks handles the two whole blocks, and the 3-byte tail needs one forward
// block encryption, hence the counts 2 and 1.
TEST(CipherModes, CbcDecryptsThePartialTailWithTheBlockEncryption) {
  const Bytes in = Random(8 * 2 + 3, 4);
  const Bytes enc = RunMode(cmCBC, true, in);
  Toy cipher;
  Key(cipher);
  // Clears whatever Init counted while deriving the IV, leaving only the decrypt call's
  // encryptions.
  cipher.encrypted = 0;
  Bytes out(in.size());
  cipher.CbcDecrypt(enc.data(), out.data(), enc.size());
  EXPECT_EQ(out, in);
  EXPECT_EQ(cipher.decrypted, 2);
  EXPECT_EQ(cipher.encrypted, 1);
}

// Sizes include 0, sizes below a block and sizes not a multiple of 8; each byte costs one block
// encryption.
TEST(CipherModes, Cfb8EncryptsOneBlockPerByte) {
  for (const size_t n : {0, 1, 7, 8, 9, 33}) {
    const Bytes in = Random(n, 5);
    Toy cipher;
    Key(cipher);
    cipher.encrypted = 0;
    Bytes out(n);
    cipher.Cfb8Encrypt(in.data(), out.data(), n);
    EXPECT_EQ(cipher.encrypted, static_cast<int>(n));
    // Definition: c = p XOR E(chain)[0]; chain shifts left by one byte and takes c.
    Bytes chain = E(Bytes(8, 0));
    for (size_t i = 0; i < n; ++i) {
      const uint8_t c = in[i] ^ E(chain)[0];
      ASSERT_EQ(out[i], c) << "byte " << i << " of " << n;
      chain.erase(chain.begin());
      chain.push_back(c);
    }
  }
}

// 19 bytes: two whole blocks and a 3-byte tail for each of CFB, OFB and CTR.
TEST(CipherModes, CfbOfbCtrFollowTheirDefinitions) {
  const Bytes in = Random(8 * 2 + 3, 6);
  const Bytes iv = E(Bytes(8, 0));
  // Block CFB: C = P XOR E(chain), chain = C; tail with E(chain).
  Bytes cfb = RunMode(cmCFBblock, true, in);
  Bytes chain = iv;
  for (size_t b = 0; b < 2; ++b) {
    chain = Xor(Slice(in, 8 * b, 8), E(chain), 8);
    EXPECT_EQ(Slice(cfb, 8 * b, 8), chain);
  }
  EXPECT_EQ(Slice(cfb, 16, 3), Xor(Slice(in, 16, 3), E(chain), 3));
  // OFB: chain = E(chain), output = input XOR chain.
  const Bytes ofb = RunMode(cmOFB, true, in);
  chain = iv;
  for (size_t b = 0; b < 3; ++b) {
    chain = E(chain);
    // Bytes in block b: 8, 8, then 19 - 16 = 3.
    const size_t n = std::min<size_t>(8, in.size() - 8 * b);
    EXPECT_EQ(Slice(ofb, 8 * b, n), Xor(Slice(in, 8 * b, n), chain, n));
  }
  // CTR: keystream E(IV), E(IV + 1), ... with the counter big-endian.
  const Bytes ctr = RunMode(cmCTR, true, in);
  Bytes counter = iv;
  for (size_t b = 0; b < 3; ++b) {
    const size_t n = std::min<size_t>(8, in.size() - 8 * b);
    EXPECT_EQ(Slice(ctr, 8 * b, n), Xor(Slice(in, 8 * b, n), E(counter), n));
    // Big-endian increment: adds 1 to the last byte and carries leftward while a byte wraps to 0;
    // for example ...00 FF becomes ...01 00.
    for (size_t i = 8; i-- > 0 && ++counter[i] == 0;) {
    }
  }
}

// An all-0xFF counter must wrap to all zeros after one block, the carry running through every
// byte, for both 8- and 16-byte blocks.
TEST(CipherModes, CtrCounterWrapsFromAllOnesToZero) {
  for (const size_t B : {8, 16}) {
    const Bytes ones(B, 0xFF);
    Bytes chain(B);
    const Bytes data(B, 0);
    Bytes out(B);
    if (B == 8) {
      Toy cipher;
      Key(cipher, &ones);
      cipher.CtrEncrypt(data.data(), out.data(), B);
      cipher.ReadChain(chain.data());
    } else {
      Toy128 cipher;
      // Toy128 is keyed with 64 bits, which the size rule accepts; ExpandKey zero-fills the other
      // 8 key bytes.
      cipher.Init(kKey.data(), 64, ones.data());
      cipher.CtrEncrypt(data.data(), out.data(), B);
      cipher.ReadChain(chain.data());
    }
    EXPECT_EQ(chain, Bytes(B, 0)) << B;
  }
}

// Sizes 0, 5, 8, 64 and 563 (70 blocks plus 3), each with a seed that differs per mode.
TEST(CipherModes, EveryModeDecryptsWhatItEncryptsInPlaceAndInSplitCalls) {
  for (const ChainingMode mode : kModes) {
    for (const size_t n : {0, 5, 8, 64, 8 * 70 + 3}) {
      const Bytes in = Random(n, static_cast<uint32_t>(n + mode));
      const Bytes enc = RunMode(mode, true, in);
      EXPECT_EQ(RunMode(mode, false, enc), in) << "mode " << int{mode} << " n " << n;

      for (const bool encrypt : {true, false}) {
        const Bytes& src = encrypt ? in : enc;
        const Bytes& want = encrypt ? enc : in;
        Toy cipher;
        Key(cipher);
        cipher.SetCipherMode(mode);
        Bytes buf = src;
        // In place, in two calls; the first covers whole blocks.
        const size_t first = (n / 2) / 8 * 8;
        if (encrypt) {
          cipher.Encrypt(buf.data(), buf.data(), first);
          cipher.Encrypt(buf.data() + first, buf.data() + first, n - first);
        } else {
          cipher.Decrypt(buf.data(), buf.data(), first);
          cipher.Decrypt(buf.data() + first, buf.data() + first, n - first);
        }
        EXPECT_EQ(buf, want) << "mode " << int{mode} << " n " << n << " encrypt " << encrypt;
      }
    }
  }
}

// Both ciphers run in the default CBC mode.
TEST(CipherModes, ChainStateResetLoadIvAndReadChain) {
  const Bytes in = Random(24, 7);
  const Bytes iv = Random(8, 8);
  Toy a, b;
  Key(a);
  a.LoadIV(iv.data());
  Key(b, &iv);
  Bytes out_a(24), out_b(24), chain(8);
  a.Encrypt(in.data(), out_a.data(), 24);
  b.Encrypt(in.data(), out_b.data(), 24);
  EXPECT_EQ(out_a, out_b) << "LoadIV equals Init with the IV";

  a.ReadChain(chain.data());
  // In CBC the chain after 24 bytes is the third ciphertext block.
  EXPECT_EQ(chain, Slice(out_a, 16, 8)) << "ReadChain gives the chain reached, not the IV";
  a.Reset();
  a.ReadChain(chain.data());
  // Reset returns to the IV last loaded, not to the derived E(zero block).
  EXPECT_EQ(chain, iv);
}

// ---------------------------------------------------------------------------------------------
// Strings and streams

TEST(CipherText, EightBitCfbWhateverTheModeAndContinuingTheChain) {
  // CTR is set only to show that the text functions ignore it.
  Toy cipher;
  Key(cipher);
  cipher.SetCipherMode(cmCTR);
  EXPECT_EQ(cipher.EncryptText(""), "");
  EXPECT_EQ(cipher.DecryptText(""), "");

  // Two calls continue one chain: their decoded bytes together equal a single 8-bit CFB run over
  // all 12 characters.
  const std::string first = cipher.EncryptText("Hello, ");
  const std::string second = cipher.EncryptText("world");
  const Bytes whole =
      RunMode(cmCFB8bit, true, {'H', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd'});
  EXPECT_EQ(DecodeBase64Text(first) + DecodeBase64Text(second),
            std::string(whole.begin(), whole.end()));
  EXPECT_EQ(first.size(), 12u);  // 4 * ceil(7 / 3)

  // Reset restores the IV, so the first text encrypts to the same Base64 again.
  cipher.Reset();
  EXPECT_EQ(cipher.EncryptText("Hello, "), first);
}

TEST(CipherText, RoundTripKeepsEveryByteValue) {
  std::string binary(256, '\0');
  // Bytes 0 to 255 in order, NUL included.
  std::iota(binary.begin(), binary.end(), '\0');
  Toy enc, dec;
  Key(enc);
  Key(dec);
  EXPECT_EQ(dec.DecryptText(enc.EncryptText(binary)), binary);
}

TEST(CipherStream, ChunksOf8192WithTheReadCountFixedBySize) {
  const Bytes data = Random(20000, 9);

  struct Case {
    uint64_t size;
    size_t max_read;
    uint64_t result;
    int reads;
  };

  // With reads of up to 8192 bytes, 20000 bytes take 8192, 8192 and 3616, so 3 reads. Asking for
  // 30000 or for everything adds one read that returns 0, making 4. 16384 ends exactly after 2
  // reads.
  for (const Case c : {Case{20000, 8192, 20000, 3}, Case{0, 8192, 0, 0},
                       Case{30000, 8192, 20000, 4},  // the input ends early
                       Case{16384, 8192, 16384, 2},
                       Case{UINT64_MAX, 8192, 20000, 4}}) {  // to the end of the stream
    Toy cipher;
    Key(cipher);
    MemoryReader reader(data, c.max_read);
    MemoryWriter writer;
    EXPECT_EQ(cipher.StreamEncrypt(reader, writer, c.size), c.result) << c.size;
    EXPECT_EQ(reader.reads, c.reads) << c.size;
    EXPECT_EQ(writer.writes, c.reads) << c.size;  // a read of 0 still writes 0 bytes
    // The chunked output equals one CBC call over the same bytes, so the chain runs on across
    // chunks.
    EXPECT_EQ(writer.data, RunMode(cmCBC, true, Slice(data, 0, c.result))) << c.size;

    Toy decipher;
    Key(decipher);
    MemoryReader back(writer.data, 8192);
    MemoryWriter plain;
    decipher.StreamDecrypt(back, plain, writer.data.size());
    EXPECT_EQ(plain.data, Slice(data, 0, c.result)) << c.size;
  }
}

TEST(CipherStream, AShortReadEndsTheChunkInAPartialBlock) {
  // Reads of 1000 bytes: each chunk is 1000 bytes, i.e. 125 blocks, then the next chunk goes on
  // from the chain the previous one left. Same as encrypting 1000-byte pieces one by one.
  const Bytes data = Random(20000, 10);
  Toy cipher, pieces;
  Key(cipher);
  Key(pieces);
  // 1003 = 125 * 8 + 3, so every read ends in a 3-byte tail.
  MemoryReader reader(data, 1003);
  MemoryWriter writer;
  EXPECT_EQ(cipher.StreamEncrypt(reader, writer, 20000), 3009u);
  Bytes expected(3009);
  // The expected output is three separate 1003-byte Encrypt calls on a cipher keyed the same way,
  // matching the 3009 bytes the stream call returned.
  for (size_t off = 0; off < 3009; off += 1003) {
    pieces.Encrypt(data.data() + off, expected.data() + off, 1003);
  }
  EXPECT_EQ(writer.data, expected);
}

}  // namespace
}  // namespace varkesh::test
