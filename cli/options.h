// What the commands of the varkesh tool share: the options that name a cipher, a hash or a code
// page and their lookups, the pass phrase and data options, and how errors reach the user.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "guess/guess.h"
#include "text/code_page.h"
#include "varkesh/framework.h"

namespace varkesh::cli {

// A mistake in how the tool was called (exit status 2).
class UsageError : public Error {
 public:
  using Error::Error;
};

// The code page in which the plug-in's host keeps pass phrases and texts; ours arrive as UTF-8
// and are converted to it (and decrypted texts back), so that both give the same bytes.
inline constexpr const char* kDefaultCodePage = "1251";

struct CipherOptions {
  bool encrypt = true;
  std::string cipher = "0";
  std::string key_hash = "0";
  std::string code_page = kDefaultCodePage;
  std::string passphrase_env;
  std::string passphrase_file;  // "-": standard input, when the data does not come from there
  std::optional<int> passphrase_fd;
  bool empty_passphrase = false;  // an empty pass phrase is refused without it
  std::string text;  // the string format when has_text; "-" reads it from standard input
  bool has_text = false;
  bool lenient = false;       // decrypt --text: read damaged Base64 as the plug-in does
  std::string input = "-";    // the file format otherwise; "-" is standard input
  std::string output = "-";   // "-" is standard output
  std::string expect_sha256;  // hexadecimal digest of the whole plaintext, if known
  std::string expect_md5;
  bool quiet = false;       // decrypt: no warning when the result looks like random bytes
  bool no_clobber = false;  // an existing output file is an error
};

void ReportError(const std::string& message);
// "varkesh: warning: <message>" on standard error.
void ReportWarning(const std::string& message);

// For the options that name files: an empty name (an unset variable, say) is refused rather
// than read as a standard stream, which only "-" or leaving the name out means.
CLI::Validator FileName();

// The options of the commands that take them, declared once.
void AddCodePageOption(CLI::App& command, std::string& code_page);
void AddPassPhraseOptions(CLI::App& command, CipherOptions& options);
// --text or an input file; returns --text.
CLI::Option* AddDataOptions(CLI::App& command, CipherOptions& options);
// --expect-sha256 and --expect-md5; `sha256_help` says what the digest does.
void AddExpectOptions(CLI::App& command, CipherOptions& options, const std::string& sha256_help);
// The digest they ask for, if one; a malformed digest is a UsageError.
std::optional<guess::Expectation> ExpectedDigest(const CipherOptions& options);
// The names the help lists, from the identity tables: "blowfish cast128 ...".
std::string CipherNames();
std::string HashNames();

// What the options name; an unknown name or an index out of range is a UsageError. A hash
// given by number means the hashing actions' index (0 MD5, 1 RIPEMD-160, 2 SHA-256), as in
// the plug-in; a key hash by number, the cipher actions' key-hash index.
const text::CodePage& CodePageOption(const std::string& name);
// A list of code pages without repeats; none names 1251, 1252 and UTF-8.
std::vector<const text::CodePage*> CodePagesOption(const std::vector<std::string>& names);
const HashClass& HashOption(const std::string& name_or_index);
const HashClass& KeyHashOption(const std::string& name_or_index);
const CipherClass& CipherOption(const std::string& name_or_index);

// `utf8` in `page`. Invalid UTF-8 and characters the page lacks are errors that begin with
// `what` ("The pass phrase") and name the character.
std::string InCodePage(const text::CodePage& page, std::string_view utf8, std::string_view what);

}  // namespace varkesh::cli
