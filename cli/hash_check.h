// Sum files in the formats of coreutils' md5sum and sha256sum: "HEX  NAME" or "HEX *NAME", and
// the tagged form "SHA256 (NAME) = HEX" (--tag); one file a line, and a name holding a newline
// or a backslash escaped with the line starting with '\'.
#pragma once

#include <string>
#include <vector>

#include "varkesh/framework.h"

namespace varkesh::cli {

struct CheckOptions {
  std::vector<std::string> sums;  // the sum files; "-" is standard input
  unsigned jobs = 0;
  bool quiet = false;           // no line for the files that match
  bool status = false;          // no output at all, only the exit status
  bool ignore_missing = false;  // files that do not exist are neither checked nor reported
  bool strict = false;          // a line that is not a sum line fails the check
};

// How the tool prints a file's sum: as coreutils prints it, or tagged; digits in upper case,
// the plug-in's form, or in lower case.
struct SumStyle {
  bool tag = false;
  bool lower = false;
};

// The line for a file's sum.
std::string SumLine(const HashClass& hash,
                    const std::string& sum,
                    const std::string& name,
                    SumStyle style);

// Hashes every file each sum file names and compares. `hash` null: the hash a tagged line
// names, else the one the digests' length names where only one hash has that length (SHA-256
// for 64 digits), else an error that lists the candidates. Returns 0 when every listed file
// was read and matched (and, with `strict`, every line was a sum line), 1 otherwise.
int CheckSums(const HashClass* hash, const CheckOptions& options);

}  // namespace varkesh::cli
