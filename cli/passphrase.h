// Where the pass phrase comes from: an environment variable, the first line of a file or of an
// inherited descriptor, or the terminal; never the command line, never the data streams.
#pragma once

#include "cli/options.h"
#include "crypto/util/wipe.h"

namespace varkesh::cli {

// `data_on_stdin`: the data comes from standard input, so the pass phrase may not.
detail::SecretText ReadPassPhrase(const CipherOptions& options, bool data_on_stdin);

}  // namespace varkesh::cli
