// The library's one way of spreading independent items over threads, for hashing many files and
// for settings recovery.
#pragma once

#include <cstddef>
#include <functional>

namespace varkesh::detail {

// `jobs`, or one per processor for 0.
unsigned ThreadCount(unsigned jobs);

// Runs work(i) for every i below count on ThreadCount(jobs) threads (never more than there are
// items), taking the items in order; once an item returns true, no further item starts. The
// first exception stops the rest and is thrown again here. The calling thread waits and, if
// given, calls progress(done, count) about ten times a second.
void ParallelFor(size_t count,
                 unsigned jobs,
                 const std::function<bool(size_t)>& work,
                 const std::function<void(size_t done, size_t total)>& progress = {});

}  // namespace varkesh::detail
