#include "crypto/util/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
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
  size_t running = std::min<size_t>(ThreadCount(jobs), std::max<size_t>(count, 1));
  std::exception_ptr failure;
  const auto worker = [&] {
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
    const std::lock_guard<std::mutex> hold(lock);
    --running;
    finished.notify_all();
  };
  std::vector<std::thread> threads;
  for (size_t t = running; t > 0; --t) threads.emplace_back(worker);
  {
    std::unique_lock<std::mutex> hold(lock);
    while (running != 0) {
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

}  // namespace varkesh::detail
