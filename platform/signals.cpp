#include "platform/signals.h"

#include <csignal>
#include <initializer_list>

#ifdef _WIN32
#  include "platform/win32.h"
#endif

namespace varkesh::platform {

namespace {

void (*registered)() = nullptr;

#ifdef _WIN32

BOOL WINAPI OnConsoleEvent(DWORD) {
  registered();
  return FALSE;  // and the default handler ends the process
}

#else

void OnEndingSignal(int signal_number) {
  registered();
  raise(signal_number);  // the handler was reset on entry
}

#endif

}  // namespace

void CleanUpOnEndingSignals(void (*cleanup)()) {
  registered = cleanup;
#ifdef _WIN32
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  for (const int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR}) {
    struct sigaction current {};

    sigaction(signal_number, nullptr, &current);
    if (current.sa_handler == SIG_IGN)
      continue;  // nohup and the like: the caller wants it ignored

    struct sigaction action {};

    action.sa_handler = OnEndingSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace varkesh::platform
