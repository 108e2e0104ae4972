// The CPU-feature choice: reading VARKESH_CPU, what depends on what, and the kernel tiers.
#include "crypto/cpu/cpu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace varkesh::detail {
namespace {

// ORs every entry of kFeatures into one mask at compile time, so it describes a processor with
// each listed feature. Using it as the available set lets the parse cases test spelling and
// dependencies whatever machine runs them.
constexpr CpuFeatures kEverything = [] {
  CpuFeatures all = 0;
  for (const FeatureInfo& info : kFeatures) all |= info.feature;
  return all;
}();

// Each case pairs a spec with what ParseCpuFeatures must return against kEverything. std::nullopt
// marks a spec that must be rejected: an unknown name, a misspelled word, or a list that mixes
// plain names with "-" removals.
TEST(CpuFeatures, ReadsTheOverride) {
  const struct {
    const char* spec;
    std::optional<CpuFeatures> expected;
  } cases[] = {
      {"", kEverything},
      {"native", kEverything},
      {"portable", 0},
      {" none ", 0},
      {"-avx512f", kEverything & ~kCpuAvx512},
      // Without AVX there is no AVX2, AVX-512 or VAES either.
      {"no-avx",
       kCpuSse2 | kCpuSsse3 | kCpuSse41 | kCpuBmi | kCpuBmi2 | kCpuAes | kCpuPclmul | kCpuSha},
      {"-avx512, -sha", kEverything & ~(kCpuAvx512 | kCpuSha)},
      {"sse2,ssse3,sse4.1,aes", kCpuSse2 | kCpuSsse3 | kCpuSse41 | kCpuAes},
      // A feature without what it builds on is dropped.
      {"aes", 0},
      {"avx2", 0},
      {"-sse9", std::nullopt},
      {"aes,-sha", std::nullopt},
      {"portible", std::nullopt},
  };

  for (const auto& c : cases) {
    EXPECT_EQ(ParseCpuFeatures(c.spec, kEverything), c.expected) << '"' << c.spec << '"';
  }
  // Nothing beyond what the processor has.
  EXPECT_EQ(ParseCpuFeatures("sse2,ssse3,avx", kCpuSse2), kCpuSse2);
}

TEST(CpuFeatures, NamesEveryFeature) {
  EXPECT_EQ(CpuFeatureNames(0), "");
  EXPECT_EQ(CpuFeatureNames(kCpuSse2 | kCpuVaes), "sse2,vaes");
  // Round trip: the comma-joined names of every feature parse back to the same mask, so every
  // feature has a name the parser accepts.
  EXPECT_EQ(ParseCpuFeatures(CpuFeatureNames(kEverything), kEverything), kEverything);
}

TEST(CpuFeatures, TiersRiseFromPortableToEverythingDetected) {
  const auto paths = CpuPaths();
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths.front().features, 0u);
  EXPECT_EQ(paths.back().features, AvailableCpuFeatures());
  for (size_t i = 1; i < paths.size(); ++i) {
    // The later tier must hold every bit of the earlier one and add at least one. For example,
    // tiers {0, sse2, sse2|ssse3} pass, while a repeated or narrower tier fails.
    EXPECT_EQ(paths[i].features & paths[i - 1].features, paths[i - 1].features);
    EXPECT_NE(paths[i].features, paths[i - 1].features);
  }
}

// The scoped choice is clamped to what is available, so kEverything yields AvailableCpuFeatures.
// Each scope restores the choice it replaced, so nested scopes unwind innermost first.
TEST(CpuFeatures, ScopedChoiceStaysWithinWhatIsAvailableAndIsUndone) {
  const CpuFeatures before = ActiveCpuFeatures();
  {
    const ScopedCpuFeatures use(kEverything);
    EXPECT_EQ(ActiveCpuFeatures(), AvailableCpuFeatures());
    {
      const ScopedCpuFeatures portable(0);
      EXPECT_EQ(ActiveCpuFeatures(), 0u);
      EXPECT_FALSE(CpuHas(kCpuSse2));
      // An empty requirement holds even when nothing is active.
      EXPECT_TRUE(CpuHas(0));
    }
    EXPECT_EQ(ActiveCpuFeatures(), AvailableCpuFeatures());
  }
  EXPECT_EQ(ActiveCpuFeatures(), before);
}

// CI runs this suite once more with VARKESH_CPU=portable (see tests/CMakeLists.txt).
TEST(CpuFeatures, TheEnvironmentNarrowsTheProcess) {
  const char* spec = std::getenv("VARKESH_CPU");
  // With VARKESH_CPU unset the process keeps everything detected. A spec that fails to parse
  // counts as no features, through value_or(0).
  const CpuFeatures expected = spec == nullptr
                                   ? DetectedCpuFeatures()
                                   : ParseCpuFeatures(spec, DetectedCpuFeatures()).value_or(0);
  EXPECT_EQ(AvailableCpuFeatures(), expected);
  EXPECT_EQ(ActiveCpuFeatures(), expected);
  if (spec != nullptr && std::string(spec) == "portable") {
    EXPECT_EQ(CpuPaths().size(), 1u);
  }
}

}  // namespace
}  // namespace varkesh::detail
