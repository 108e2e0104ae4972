// The library's threads: ParallelFor spreads independent items (hashing many files, settings
// recovery); Worker runs one job beside the caller (the file format reads and writes while it
// transforms).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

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

// A second thread that runs one job at a time, handed over by Start; Wait returns the job's
// result or throws what it threw.
class Worker {
 public:
  Worker();
  ~Worker();

  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void Start(std::function<size_t()> job);
  size_t Wait();

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<size_t()> job_;
  size_t result_ = 0;
  std::exception_ptr error_;
  bool done_ = true;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace varkesh::detail
