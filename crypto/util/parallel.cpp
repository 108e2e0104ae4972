/*
 * ParallelFor lets its threads claim indices from a shared atomic counter, while the calling
 * thread waits on a condition variable and reports progress. Worker keeps one thread that sleeps
 * until Start hands it a job, runs the job without holding the mutex, and stores the result or
 * exception for Wait.
 */
#include "crypto/util/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace varkesh::detail {

unsigned ThreadCount(unsigned jobs) {
  return jobs != 0 ? jobs : std::max(1u, std::thread::hardware_concurrency());
}

void ParallelFor(size_t count,
                 unsigned jobs,
                 const std::function<bool(size_t)>& work,
                 const std::function<void(size_t done, size_t total)>& progress) {
  std::atomic<size_t> next{0};
  std::atomic<size_t> done{0};
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::condition_variable finished;
  // Never fewer than one thread, even for zero items; that thread finds no work and exits. With
  // jobs 8 and count 3, three threads start.
  size_t running = std::min<size_t>(ThreadCount(jobs), std::max<size_t>(count, 1));
  std::exception_ptr failure;
  const auto worker = [&] {
    // stop is checked before each claim, so items already running still finish. done also counts
    // items that threw.
    for (size_t i = next++; i < count && !stop; i = next++) {
      try {
        if (work(i))
          stop = true;
      } catch (...) {
        const std::lock_guard<std::mutex> hold(lock);
        if (!failure)
          failure = std::current_exception();
        stop = true;
      }
      ++done;
    }
    // running drops under the lock so the waiting thread cannot miss the notify.
    const std::lock_guard<std::mutex> hold(lock);
    --running;
    finished.notify_all();
  };
  std::vector<std::thread> threads;
  for (size_t t = running; t > 0; --t) threads.emplace_back(worker);
  {
    std::unique_lock<std::mutex> hold(lock);
    while (running != 0) {
      // The 100 ms timeout sets the progress rate. The lock is released around progress so workers
      // can finish meanwhile.
      finished.wait_for(hold, std::chrono::milliseconds(100));
      if (progress && running != 0) {
        hold.unlock();
        progress(done, count);
        hold.lock();
      }
    }
  }
  for (std::thread& thread : threads) thread.join();
  if (failure)
    std::rethrow_exception(failure);
}

Worker::Worker() : thread_([this] { Serve(); }) {}

Worker::~Worker() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

// Clearing done_ makes Wait block until Serve has run this job. done_ starts true, so a Wait
// before any Start returns at once.
void Worker::Start(std::function<size_t()> job) {
  {
    const std::lock_guard lock(mutex_);
    job_ = std::move(job);
    done_ = false;
  }
  changed_.notify_all();
}

size_t Worker::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return done_; });
  if (error_)
    std::rethrow_exception(std::exchange(error_, nullptr));
  return result_;
}

void Worker::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // A pending job still runs after stopping_ is set; Serve returns only once no job is waiting.
    changed_.wait(lock, [this] { return stopping_ || job_; });
    if (!job_)
      return;
    const std::function<size_t()> job = std::exchange(job_, nullptr);
    lock.unlock();
    size_t result = 0;
    std::exception_ptr error;
    try {
      result = job();
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    result_ = result;
    error_ = error;
    done_ = true;
    changed_.notify_all();
  }
}

}  // namespace varkesh::detail
