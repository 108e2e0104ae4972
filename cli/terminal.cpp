/*
 * Reads a pass phrase without echo from the controlling terminal, or from the console on Windows,
 * and draws a progress bar on standard error for large reads. While a prompt runs, the terminal's
 * previous settings sit in file-level variables guarded by an active flag. This lets
 * RestoreTerminal, called both by the prompt itself and from signal or console cleanup, put those
 * settings back. On POSIX, stop signals are caught for the prompt's lifetime so that a suspended
 * job leaves the shell a usable terminal. ProgressReader wraps another ByteReader, counting the
 * bytes that pass through and redrawing the bar at most every 100 ms.
 */
#include "cli/terminal.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "cli/options.h"
#include "cli/progress.h"

#ifdef _WIN32
#  include <io.h>

#  include "platform/win32.h"
#else
#  include <fcntl.h>
#  include <sys/ioctl.h>
#  include <termios.h>
#  include <unistd.h>

#  include <cerrno>
#endif

namespace varkesh::cli {

namespace {

// 4 << 20 is 4 MiB (4194304 bytes); smaller inputs get no progress bar.
constexpr uint64_t kProgressThreshold = uint64_t{4} << 20;

constexpr const char* kNoTerminal =
    "No terminal to ask for the pass phrase on; give it with --passphrase-env, "
    "--passphrase-file or --passphrase-fd";

// The width of the terminal on standard error, for the progress bar.
size_t StderrColumns() {
#ifdef _WIN32
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // The visible window spans Left to Right inclusive, hence the + 1: a window from 0 to 119 is 120
  // columns wide.
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info))
    return static_cast<size_t>(info.srWindow.Right - info.srWindow.Left + 1);
#else
  winsize size{};
  // The ioctl fails when standard error is not a terminal, and a reported width of zero is treated
  // as a failure too.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col != 0)
    return size.ws_col;
#endif
  // Used whenever the width cannot be learned.
  return 80;
}

#ifdef _WIN32

// The console as the prompt found it; a console control handler may put it back.
HANDLE prompt_input = INVALID_HANDLE_VALUE;
DWORD prompt_saved_mode = 0;
// Set and cleared only through InterlockedExchange, so the prompt and a console handler cannot
// both restore the mode.
volatile LONG prompt_active = 0;

// Opens the console by name, so the prompt works even when the standard handles are redirected.
// The handle is closed on scope exit and cannot be copied.
class ConsoleHandle {
 public:
  explicit ConsoleHandle(const wchar_t* name)
      : handle_(CreateFileW(name,
                            GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr,
                            OPEN_EXISTING,
                            0,
                            nullptr)) {}

  ~ConsoleHandle() {
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(handle_);
  }

  ConsoleHandle(const ConsoleHandle&) = delete;
  ConsoleHandle& operator=(const ConsoleHandle&) = delete;

  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

void WriteConsoleText(HANDLE console, const wchar_t* text) {
  DWORD written = 0;
  WriteConsoleW(console, text, static_cast<DWORD>(wcslen(text)), &written, nullptr);
}

detail::SecretText ReadHiddenLine(const char* prompt) {
  const ConsoleHandle input(L"CONIN$");
  const ConsoleHandle output(L"CONOUT$");
  DWORD mode = 0;
  if (input.get() == INVALID_HANDLE_VALUE || output.get() == INVALID_HANDLE_VALUE ||
      !GetConsoleMode(input.get(), &mode)) {
    throw UsageError(kNoTerminal);
  }
  // The saved state is published before the mode changes, so an interruption after SetConsoleMode
  // finds something to restore.
  prompt_input = input.get();
  prompt_saved_mode = mode;
  InterlockedExchange(&prompt_active, 1);
  // Echo is turned off, while line input and processed input stay on, so the console still edits
  // the line and handles Ctrl-C itself.
  SetConsoleMode(input.get(), (mode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) &
                                  ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  // Each byte becomes one wide unit, which leaves ASCII prompts such as the ones used here
  // unchanged.
  const std::wstring wide_prompt(prompt, prompt + std::strlen(prompt));
  WriteConsoleText(output.get(), wide_prompt.c_str());
  detail::SecretText line;
  std::wstring units;
  units.reserve(1024);
  bool ended = false;
  for (;;) {
    wchar_t unit = 0;
    DWORD got = 0;
    // A failed read, or one that returns zero units, means the input has ended.
    if (!ReadConsoleW(input.get(), &unit, 1, &got, nullptr) || got == 0) {
      ended = true;
      break;
    }
    // The console hands over a line ending in CR LF: the LF ends it. Stopping at the CR would
    // leave the LF to end the next prompt at once (the confirmation of a new pass phrase).
    if (unit == L'\n')
      break;
    if (unit == L'\r')
      continue;
    if (units.size() == units.capacity()) {
      // Grown by hand, so that no copy of what was typed is left in memory given back.
      std::wstring larger;
      // The buffer doubles, for example from 1024 to 2048 units, and the old buffer is wiped
      // before the swap hands it to larger to be freed.
      larger.reserve(2 * units.capacity());
      larger.assign(units);
      detail::SecureWipe(units.data(), units.capacity() * sizeof(wchar_t));
      units.swap(larger);
    }
    units.push_back(unit);
  }
  // The mode is restored before the newline is written, because the user's Enter was not echoed.
  RestoreTerminal();
  WriteConsoleText(output.get(), L"\r\n");
  if (!units.empty()) {
    // The first call only measures: with no output buffer it returns the UTF-8 byte count n, which
    // the second call then fills.
    const int n = WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()),
                                      nullptr, 0, nullptr, nullptr);
    line.value().resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()),
                        line.value().data(), n, nullptr, nullptr);
  }
  detail::SecureWipe(units.data(), units.size() * sizeof(wchar_t));
  // If the input ended after some text was typed, that text is returned; only an empty ended input
  // is an error.
  if (ended && line.value().empty())
    throw Error("No pass phrase given");
  return line;
}

#else

// The terminal as the prompt found it, and the settings it reads with; signal handlers put
// the first back.
int prompt_tty = -1;
// prompt_saved is restored on exit and when the job stops; prompt_quiet is applied again when a
// stopped job continues.
termios prompt_saved{};
termios prompt_quiet{};
volatile sig_atomic_t prompt_active = 0;

// Retries after interrupted or partial writes. Any other error, or a write of zero bytes, simply
// stops, since there is nowhere to report it.
void WriteAll(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(fd, text, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

// Ctrl-Z at the prompt: the shell gets its terminal back as it was, and the prompt goes on
// without echo once the job continues.
void OnStop(int signal_number) {
  // The handler's own calls may change errno, and the interrupted code may be about to read it.
  const int saved_errno = errno;
  if (prompt_active != 0)
    tcsetattr(prompt_tty, TCSANOW, &prompt_saved);
  // With the default action back in place, raising the signal stops the process as usual; raise
  // returns only once the job continues.
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);
  // Continued.
  std::signal(signal_number, OnStop);
  // The handler reinstalls itself and turns echo off again before the interrupted read resumes.
  if (prompt_active != 0)
    tcsetattr(prompt_tty, TCSANOW, &prompt_quiet);
  errno = saved_errno;
}

class StopHandlers {
 public:
  StopHandlers() {
    struct sigaction action {};

    action.sa_handler = OnStop;
    // SA_NODEFER lets the raise inside OnStop deliver the same signal while its handler is still
    // running. SA_RESTART makes the interrupted read resume.
    action.sa_flags = SA_RESTART | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    // The previous handlers are saved and restored by the destructor, so they are replaced only
    // while a prompt is reading.
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &saved_[i]);
  }

  ~StopHandlers() {
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  }

  StopHandlers(const StopHandlers&) = delete;
  StopHandlers& operator=(const StopHandlers&) = delete;

 private:
  static constexpr int kSignals[3] = {SIGTSTP, SIGTTIN, SIGTTOU};
  struct sigaction saved_[3]{};
};

detail::SecretText ReadHiddenLine(const char* prompt) {
  // O_NOCTTY keeps the opened device from becoming a controlling terminal, and O_CLOEXEC keeps the
  // descriptor out of programs started later.
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0)
    throw UsageError(kNoTerminal);
  termios saved{};
  if (tcgetattr(tty, &saved) != 0) {
    close(tty);
    throw UsageError(kNoTerminal);
  }
  const StopHandlers stop_handlers;
  prompt_tty = tty;
  prompt_saved = saved;
  prompt_quiet = saved;
  // Only the echo flags are cleared; canonical mode stays on, so reads return only after the user
  // ends the line.
  prompt_quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
  prompt_active = 1;
  // TCSAFLUSH discards anything typed before the prompt appeared, so it cannot become part of the
  // phrase.
  tcsetattr(tty, TCSAFLUSH, &prompt_quiet);
  WriteAll(tty, prompt);
  detail::SecretText line;
  line.value().reserve(256);
  bool ended = false;
  for (;;) {
    char c = 0;
    // Reading one byte at a time means nothing after the line is consumed from the terminal.
    const ssize_t n = read(tty, &c, 1);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      ended = true;
      break;
    }
    if (c == '\n' || c == '\r')
      break;
    line.Append(&c, 1);
  }
  // The settings are restored first and then a newline is written, since the user's Enter was not
  // echoed while ECHONL was off.
  RestoreTerminal();
  WriteAll(tty, "\n");
  close(tty);
  if (ended && line.value().empty())
    throw Error("No pass phrase given");
  return line;
}

#endif

}  // namespace

detail::SecretText PromptHidden(const char* prompt) { return ReadHiddenLine(prompt); }

bool StderrIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

void RestoreTerminal() noexcept {
#ifdef _WIN32
  // The exchange reads and clears the flag in a single step, so only the first caller restores the
  // mode.
  if (InterlockedExchange(&prompt_active, 0) != 0)
    SetConsoleMode(prompt_input, prompt_saved_mode);
#else
  if (prompt_active != 0) {
    prompt_active = 0;
    // TCSAFLUSH also discards input left unread after the prompt.
    tcsetattr(prompt_tty, TCSAFLUSH, &prompt_saved);
  }
#endif
}

// Whether to draw is decided once, here: only for at least 4 MiB and only when standard error is a
// terminal.
ProgressReader::ProgressReader(ByteReader& source, uint64_t size, std::string label)
    : source_(source),
      size_(size),
      label_(std::move(label)),
      active_(size >= kProgressThreshold && StderrIsTerminal()),
      start_(std::chrono::steady_clock::now()) {}

size_t ProgressReader::Read(uint8_t* buffer, size_t count) {
  const size_t got = source_.Read(buffer, count);
  done_ += got;
  if (active_) {
    const auto now = std::chrono::steady_clock::now();
    // last_draw_ starts at the clock's zero point, so the first read draws unless the clock began
    // less than 100 ms earlier. After that, redraws are at least 100 ms apart, whatever the read
    // size.
    if (now - last_draw_ > std::chrono::milliseconds(100)) {
      last_draw_ = now;
      Draw();
    }
  }
  return got;
}

void ProgressReader::Draw() {
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
  std::string line = ProgressLine(label_, done_, size_, elapsed.count(), StderrColumns());
  // "\r" only returns to column 0 and does not clear the old text. So after a 60-column line, a
  // 57-column line gets 3 trailing spaces.
  const size_t columns = Columns(line);
  if (columns < drawn_)
    line.append(drawn_ - columns, ' ');  // over what a longer line left
  drawn_ = columns;
  std::fprintf(stderr, "\r%s", line.c_str());
  std::fflush(stderr);
}

void ProgressReader::Finish() {
  if (!active_)
    return;
  // Draws the final count, then ends the line and clears active_, so later reads and a second
  // Finish draw nothing.
  Draw();
  std::fputc('\n', stderr);
  active_ = false;
}

}  // namespace varkesh::cli
