/*
 * Hashes a list of files, one after another or across threads, and hands each result to a callback
 * in the order the files were named. HashOne turns any exception into error text. In the threaded
 * path a mutex guards the finished slots and the due index, so results are reported in order.
 */
#include "cli/hash_files.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "crypto/util/parallel.h"
#include "files/files.h"
#include "files/streams.h"
#include "varkesh/formats.h"

namespace varkesh::cli {

namespace {

FileSum HashOne(const HashClass& hash, const std::string& name) {
  // name points at the caller's string, so names must outlive the reports.
  FileSum result{&name, {}, {}};
  try {
    files::InputFile in = name == "-" ? files::InputFile::StandardInput()
                                      : files::InputFile::Open(name, files::Sharing::kReaders);
    SourceStream reader(in);
    result.sum = HashSum(hash, reader);
  } catch (const std::exception& e) {
    result.error = e.what();
  }
  return result;
}

}  // namespace

void HashFiles(const HashClass& hash,
               const std::vector<std::string>& names,
               unsigned jobs,
               const std::function<bool(const FileSum&)>& report) {
  const size_t count = names.size();
  // With one thread or at most one file, the files are hashed in order on this thread.
  if (std::min<size_t>(detail::ThreadCount(jobs), count) <= 1) {
    for (const std::string& name : names) {
      if (!report(HashOne(hash, name)))
        return;
    }
    return;
  }
  // Whoever completes the file that is due reports it and the finished ones after it, so
  // results wait only for the files named before them.
  std::mutex lock;
  std::vector<std::optional<FileSum>> finished(count);
  size_t due = 0;
  detail::ParallelFor(count, jobs, [&](size_t i) {
    FileSum sum = HashOne(hash, names[i]);
    const std::lock_guard<std::mutex> hold(lock);
    finished[i] = std::move(sum);
    for (; due < count && finished[due]; ++due) {
      const bool go_on = report(*finished[due]);
      // Slots are emptied once reported, so a finished sum is held only until its turn.
      finished[due].reset();
      if (!go_on) {
        // Moving due to the end keeps other threads from reporting after the callback asked to
        // stop.
        due = count;
        return true;
      }
    }
    return false;
  });
}

// On Windows, a name holding * or ? becomes its matches; a name with no match is kept as typed.
// Elsewhere the names are returned unchanged.
std::vector<std::string> ExpandWildcards(const std::vector<std::string>& names) {
#ifdef _WIN32
  std::vector<std::string> expanded;
  for (const std::string& name : names) {
    const std::vector<std::string> matches = name.find_first_of("*?") != std::string::npos
                                                 ? files::MatchingNames(name)
                                                 : std::vector<std::string>{};
    if (matches.empty()) {
      expanded.push_back(name);
    } else {
      expanded.insert(expanded.end(), matches.begin(), matches.end());
    }
  }
  return expanded;
#else
  return names;
#endif
}

}  // namespace varkesh::cli
