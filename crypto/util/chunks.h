// The 8192-byte chunk rule of the streams and the file format, written once: data moves in
// chunks of kStreamChunk bytes, the last one shorter, and the ciphers see one call per chunk
// (block ciphers would not mind longer calls; RC4 restarts its indices on each).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "crypto/util/wipe.h"
#include "varkesh/framework.h"

namespace varkesh::detail {

// Reads `size` bytes of `in` chunk by chunk and hands each read to use(bytes, count), which may
// change the bytes. The number of reads depends on the size alone, up to the end of the stream
// (a read of 0 bytes, which is handed on too); a short read hands on what it delivered. Returns
// how many bytes the reads delivered.
template <class Use>
uint64_t ReadInChunks(ByteReader& in, uint64_t size, Use&& use) {
  std::array<uint8_t, kStreamChunk> buffer;
  uint64_t total = 0;
  const auto step = [&](size_t want) {
    const size_t got = in.Read(buffer.data(), want);
    total += got;
    use(buffer.data(), got);
    return got != 0;
  };
  bool more = true;
  for (uint64_t chunk = 0; more && chunk < size / kStreamChunk; ++chunk) more = step(kStreamChunk);
  if (const auto rest = static_cast<size_t>(size % kStreamChunk); more && rest != 0)
    step(rest);
  SecureWipe(buffer.data(), buffer.size());
  return total;
}

// use(chunk, count) for each chunk of the bytes in memory.
template <class Use>
void ForEachChunk(uint8_t* bytes, size_t size, Use&& use) {
  for (size_t at = 0; at < size; at += kStreamChunk)
    use(bytes + at, std::min(kStreamChunk, size - at));
}

}  // namespace varkesh::detail
