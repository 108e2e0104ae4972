// The kernels and the instruction-set extensions each one uses, written once. The same string
// is the kernel's compile target (VARKESH_TARGET_BEGIN / VARKESH_KERNEL in its file) and, read
// against the feature names at compile time, the set its call site asks CpuHas for: the two
// cannot drift apart, and a name the feature table lacks does not compile.
#pragma once

#include "crypto/cpu/cpu.h"

#define VARKESH_IDEA_SSE2 "sse2"
#define VARKESH_IDEA_AVX2 "avx2"
#define VARKESH_RIJNDAEL_AESNI "aes,sse2"
#define VARKESH_RIJNDAEL_SSSE3 "ssse3"
#define VARKESH_RIJNDAEL_VAES "vaes,aes,avx2"
#define VARKESH_RIJNDAEL_VAES512 "vaes,aes,avx2,avx512f,avx512bw"
#define VARKESH_SERPENT_AVX2 "avx2"
#define VARKESH_SERPENT_AVX512 "avx512f"
#define VARKESH_SHA1_SHANI "sha,sse4.1,ssse3"
#define VARKESH_SHA256_SHANI "sha,sse4.1,ssse3"
#define VARKESH_SHA512_AVX2 "avx2,bmi,bmi2"
#define VARKESH_SHA512_AVX512 "avx2,bmi,bmi2,avx512f,avx512vl"

namespace varkesh::detail {

inline constexpr CpuFeatures kIdeaSse2 = TargetFeatures(VARKESH_IDEA_SSE2);
inline constexpr CpuFeatures kIdeaAvx2 = TargetFeatures(VARKESH_IDEA_AVX2);
inline constexpr CpuFeatures kRijndaelAesni = TargetFeatures(VARKESH_RIJNDAEL_AESNI);
inline constexpr CpuFeatures kRijndaelSsse3 = TargetFeatures(VARKESH_RIJNDAEL_SSSE3);
inline constexpr CpuFeatures kRijndaelVaes = TargetFeatures(VARKESH_RIJNDAEL_VAES);
inline constexpr CpuFeatures kRijndaelVaes512 = TargetFeatures(VARKESH_RIJNDAEL_VAES512);
inline constexpr CpuFeatures kSerpentAvx2 = TargetFeatures(VARKESH_SERPENT_AVX2);
inline constexpr CpuFeatures kSerpentAvx512 = TargetFeatures(VARKESH_SERPENT_AVX512);
inline constexpr CpuFeatures kSha1Shani = TargetFeatures(VARKESH_SHA1_SHANI);
inline constexpr CpuFeatures kSha256Shani = TargetFeatures(VARKESH_SHA256_SHANI);
inline constexpr CpuFeatures kSha512Avx2 = TargetFeatures(VARKESH_SHA512_AVX2);
inline constexpr CpuFeatures kSha512Avx512 = TargetFeatures(VARKESH_SHA512_AVX512);

}  // namespace varkesh::detail
