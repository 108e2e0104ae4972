// Interrupts that end a program: the cleanup to run first.
#pragma once

namespace varkesh::platform {

// From now on, every signal whose default ends the process (except the program's own faults,
// and unless the caller has it ignored) runs `cleanup` and then ends the process as the signal
// would have; `cleanup` must be safe in a signal handler. SIGXFSZ is ignored, so that a file
// beyond the size limit is a write error ("File too large") like a full disk. On Windows, a
// console interrupt runs `cleanup` and the default handler then ends the process.
void CleanUpOnEndingSignals(void (*cleanup)());

}  // namespace varkesh::platform
