#include "cli/process.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/options.h"
#include "cli/terminal.h"
#include "files/files.h"
#include "platform/arguments.h"
#include "platform/signals.h"

#ifdef _WIN32
#  include "platform/win32.h"
#endif

namespace varkesh::cli {

namespace {

// Puts the terminal back and removes any temporary output file.
void CleanUp() {
  RestoreTerminal();
  files::RemoveTemporaryFiles();
}

#ifdef _WIN32

UINT saved_output_code_page = 0;

void RestoreConsole() {
  if (saved_output_code_page != 0)
    SetConsoleOutputCP(saved_output_code_page);
}

#endif

}  // namespace

std::vector<std::string> PrepareProcess(int argc, char** argv) {
  files::GuardStandardStreams();
#ifdef _WIN32
  files::UseUtf8Names();
  // Names and messages are UTF-8; the console shows them as such while we run.
  DWORD mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) ||
      GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode)) {
    saved_output_code_page = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    std::atexit(RestoreConsole);
  }
#endif
  platform::CleanUpOnEndingSignals(CleanUp);
  return platform::CommandLineArguments(argc, argv);
}

detail::SecretText ReadStandardInput() {
  files::InputFile in = files::InputFile::StandardInput();
  return ReadAll(in);
}

detail::SecretText ReadAll(files::InputFile& in) {
  detail::SecretText all;
  all.value().reserve(64 * 1024);
  char buffer[16 * 1024];
  while (const size_t got = in.Read(reinterpret_cast<uint8_t*>(buffer), sizeof(buffer)))
    all.Append(buffer, got);
  detail::SecureWipe(buffer, sizeof(buffer));
  return all;
}

bool StandardOutputFailed() { return std::ferror(stdout) != 0 || !std::cout; }

int FinishStandardOutput(int status) {
  // A write that failed earlier (std::endl flushes) left its reason in errno.
  const int earlier_error = StandardOutputFailed() ? errno : 0;
  errno = 0;
  std::cout.flush();
  const bool flushed = std::fflush(stdout) == 0;
  const int flush_error = errno;
  const bool failed = !flushed || StandardOutputFailed();
  // A closed descriptor also reports errors of writing that only the close can see.
  const bool closed = std::fclose(stdout) == 0;
  if (!failed && closed)
    return status;
  const int error = flush_error != 0     ? flush_error
                    : earlier_error != 0 ? earlier_error
                    : errno != 0         ? errno
                                         : EIO;
  ReportError(files::FileError(files::FileAction::kWrite, files::StandardStream::kOutput,
                               std::strerror(error))
                  .what());
  return status != 0 ? status : 1;
}

}  // namespace varkesh::cli
