#include "cli/passphrase.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "cli/terminal.h"
#include "files/files.h"
#include "platform/arguments.h"

namespace varkesh::cli {

namespace {

using detail::SecretText;
using files::InputFile;

// A pass phrase longer than this is a file given by mistake (or /dev/zero), not a phrase.
constexpr size_t kLongestLine = 64 * 1024;

// The first line, without its end (LF or CR LF) and without a leading byte-order mark, which
// editors put in front of UTF-8. A file we opened is read in blocks; a stream that others share
// a byte at a time, so that nothing after the line is taken from it.
SecretText FirstLine(InputFile& in, bool ours) {
  SecretText line;
  line.value().reserve(256);
  char block[4096];
  const size_t step = ours ? sizeof(block) : 1;
  for (;;) {
    const size_t got = in.Read(reinterpret_cast<uint8_t*>(block), step);
    const char* end = std::find(block, block + got, '\n');
    line.Append(block, static_cast<size_t>(end - block));
    if (line.value().size() > kLongestLine) {
      detail::SecureWipe(block, sizeof(block));
      throw Error("The pass phrase line is too long (more than 64 KiB)");
    }
    if (end != block + got || got < step)
      break;
  }
  detail::SecureWipe(block, sizeof(block));
  std::string& text = line.value();
  if (!text.empty() && text.back() == '\r')
    text.pop_back();
  if (text.starts_with("\xEF\xBB\xBF"))
    text.erase(0, 3);
  return line;
}

SecretText FromSource(const CipherOptions& options, bool data_on_stdin) {
  if (!options.passphrase_env.empty()) {
    std::optional<std::string> value = platform::EnvironmentVariable(options.passphrase_env);
    if (!value)
      throw Error("Environment variable not set: " + options.passphrase_env);
    return SecretText(std::move(*value));
  }
  if (!options.passphrase_file.empty() || options.passphrase_fd) {
    const bool from_stdin = options.passphrase_file == "-" || options.passphrase_fd == 0;
    if (from_stdin && data_on_stdin) {
      throw UsageError(
          "The data comes from standard input, so the pass phrase cannot; give it another way");
    }
    const bool by_name = !options.passphrase_fd && !from_stdin;
    InputFile in = options.passphrase_fd ? InputFile::Descriptor(*options.passphrase_fd)
                   : from_stdin
                       ? InputFile::StandardInput()
                       : InputFile::Open(options.passphrase_file, files::Sharing::kReaders);
    return FirstLine(in, by_name);
  }
  SecretText phrase = PromptHidden("Pass phrase: ");
  if (options.encrypt && (!phrase.value().empty() || options.empty_passphrase)) {
    if (PromptHidden("Pass phrase again: ").value() != phrase.value())
      throw Error("The pass phrases do not match");
  }
  return phrase;
}

}  // namespace

SecretText ReadPassPhrase(const CipherOptions& options, bool data_on_stdin) {
  SecretText phrase = FromSource(options, data_on_stdin);
  if (phrase.value().empty() && !options.empty_passphrase)
    throw Error("The pass phrase is empty; give --empty-passphrase to use it all the same");
  return phrase;
}

}  // namespace varkesh::cli
