// The life cycle of every hash in the identity table: refusals while idle (a refused Final
// writes nothing), Final ending a run, Wipe and a second Init leaving nothing of a discarded
// message behind, and Final writing exactly the digest size into the caller's buffer.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "varkesh/algorithms.h"

namespace varkesh::test {
namespace {

class HashLifeCycle : public testing::TestWithParam<HashEntry> {
 protected:
  std::unique_ptr<Hash> Create() const { return GetParam().cls->create(); }

  static std::vector<uint8_t> Finish(Hash& hash) {
    std::vector<uint8_t> digest(hash.DigestBytes());
    hash.Final(digest.data());
    return digest;
  }

  // Update and Final are refused, and the refused Final leaves the buffer alone.
  static void ExpectRefused(Hash& hash, const char* when) {
    std::vector<uint8_t> digest(hash.DigestBytes(), 0xA5);
    const uint8_t byte = 0;
    for (const bool final : {false, true}) {
      try {
        if (final)
          hash.Final(digest.data());
        else
          hash.Update(&byte, 0);
        ADD_FAILURE() << (final ? "Final" : "Update") << " was accepted " << when;
      } catch (const HashError& e) {
        EXPECT_STREQ(e.what(), "Hash not initialized") << when;
      }
    }
    EXPECT_EQ(digest, std::vector<uint8_t>(digest.size(), 0xA5))
        << "a refused Final wrote " << when;
  }
};

TEST_P(HashLifeCycle, RefusesWhileIdleAndForgetsDiscardedData) {
  const std::unique_ptr<Hash> hash = Create();
  ASSERT_EQ(hash->DigestBytes() * 8, static_cast<size_t>(GetParam().cls->hash_size));
  EXPECT_FALSE(hash->Initialized());
  ExpectRefused(*hash, "on a new object");

  hash->Init();
  hash->UpdateText("abc");
  const std::vector<uint8_t> abc = Finish(*hash);
  EXPECT_FALSE(hash->Initialized());
  ExpectRefused(*hash, "after Final");

  // A whole block and a part of one, then Wipe: refused until Init, and then none of it counts.
  const std::string junk(200, 'x');
  hash->Init();
  hash->UpdateText(junk);
  hash->Wipe();
  ExpectRefused(*hash, "after Wipe");
  hash->Init();
  hash->UpdateText("abc");
  EXPECT_EQ(Finish(*hash), abc) << "after Wipe";

  // Init in the middle of a message starts afresh.
  hash->Init();
  hash->UpdateText(junk);
  hash->Init();
  hash->UpdateText("abc");
  EXPECT_EQ(Finish(*hash), abc) << "after a second Init";
}

TEST_P(HashLifeCycle, FinalWritesExactlyTheDigest) {
  const std::unique_ptr<Hash> hash = Create();
  const size_t size = hash->DigestBytes();
  std::vector<uint8_t> buffer(size + 16, 0xA5);
  hash->Init();
  hash->UpdateText("abc");
  hash->Final(buffer.data());
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + static_cast<ptrdiff_t>(size), buffer.end()),
            std::vector<uint8_t>(16, 0xA5));
}

std::string ClassName(const testing::TestParamInfo<HashEntry>& info) {
  std::string name;
  for (const char c : info.param.class_name)
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Hashes, HashLifeCycle, testing::ValuesIn(HashTable()), ClassName);

}  // namespace
}  // namespace varkesh::test
