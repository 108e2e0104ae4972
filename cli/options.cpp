/*
 * Declares the options that several commands share on a CLI11 App, then turns their parsed strings
 * into the objects the commands work with. The Add functions bind options to fields of
 * CipherOptions, or to a string, and mark which options exclude each other. After parsing, the
 * lookup functions read those fields and throw UsageError for any bad value. A plain Error from
 * the cipher and hash tables is rewrapped as UsageError, so a wrong name or index counts as a
 * mistake in the call. InCodePage converts UTF-8 input into the chosen code page and, when that
 * fails, adds advice on which --code-page to try.
 */
#include "cli/options.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <vector>

#include "formats/action_hashes.h"
#include "guess/guess.h"
#include "varkesh/algorithms.h"

namespace varkesh::cli {

// Messages go to standard error behind the program's name, leaving standard output free for the
// data.
void ReportError(const std::string& message) { std::cerr << "varkesh: " << message << "\n"; }

void ReportWarning(const std::string& message) {
  std::cerr << "varkesh: warning: " << message << "\n";
}

CLI::Validator FileName() {
  return CLI::Validator(
      [](const std::string& name) -> std::string {
        // CLI11 reads an empty returned string as success, so only an empty name fails. "-" passes
        // here and is left for the callers to interpret.
        return name.empty() ? "the file name is empty (- names the standard stream)" : "";
      },
      "");
}

void AddCodePageOption(CLI::App& command, std::string& code_page) {
  // envname lets VARKESH_CODE_PAGE supply the value when the option is absent. capture_default_str
  // records the field's initial value so that the help can show it after "=".
  command
      .add_option("--code-page", code_page,
                  "Code page of the pass phrase and texts, by number or name: 1251 (the "
                  "host's), 1252, 866, koi8-r, ...; utf-8 or raw keeps the bytes. "
                  "VARKESH_CODE_PAGE sets the default")
      ->type_name("CP")
      ->envname("VARKESH_CODE_PAGE")
      ->capture_default_str();
}

void AddPassPhraseOptions(CLI::App& command, CipherOptions& options) {
  CLI::Option* env = command
                         .add_option("--passphrase-env", options.passphrase_env,
                                     "Take the pass phrase from this environment variable")
                         ->type_name("VAR");
  // Each later pass-phrase source excludes the earlier ones, so the environment variable, the file
  // and the descriptor cannot be combined.
  CLI::Option* file = command
                          .add_option("--passphrase-file", options.passphrase_file,
                                      "Take the pass phrase from the first line of this file "
                                      "(-: standard input, when the data comes from elsewhere)")
                          ->type_name("FILE")
                          ->check(FileName())
                          ->excludes(env);
  command
      .add_option("--passphrase-fd", options.passphrase_fd,
                  "Take the pass phrase from the first line read from this descriptor")
      ->type_name("FD")
      ->check(CLI::Validator(
          [](const std::string& number) -> std::string {
            // The check runs on the text before it becomes an int, so a negative number such as -1
            // is refused with this message.
            return number.starts_with('-') ? "a descriptor is a number from 0 up, not " + number
                                           : "";
          },
          ""))
      ->excludes(env)
      ->excludes(file);
  command.add_flag("--empty-passphrase", options.empty_passphrase, "Accept an empty pass phrase");
}

CLI::Option* AddDataOptions(CLI::App& command, CipherOptions& options) {
  CLI::Option* text =
      command
          .add_option("--text", options.text,
                      "Work on this text in the string format (Base64); - reads standard input")
          ->type_name("TEXT");
  // A positional argument. Giving it together with --text is refused, and leaving both out keeps
  // the field's "-", which is standard input.
  command
      .add_option("input", options.input,
                  "Input file in the file format; - or nothing: standard input")
      ->type_name("FILE")
      ->check(FileName())
      ->excludes(text);
  return text;
}

void AddExpectOptions(CLI::App& command, CipherOptions& options, const std::string& sha256_help) {
  CLI::Option* sha256 =
      command.add_option("--expect-sha256", options.expect_sha256, sha256_help)->type_name("HEX");
  command.add_option("--expect-md5", options.expect_md5, "The MD5 digest, likewise")
      ->type_name("HEX")
      ->excludes(sha256);
}

std::optional<guess::Expectation> ExpectedDigest(const CipherOptions& options) {
  // SHA-256 takes precedence when its field is set. The two options exclude each other, so after
  // parsing at most one of them holds text.
  const bool sha256 = !options.expect_sha256.empty();
  const std::string& hex = sha256 ? options.expect_sha256 : options.expect_md5;
  if (hex.empty())
    return std::nullopt;
  const HashClass& hash = HashByName(sha256 ? "sha256" : "md5");
  std::string upper;
  // Every character must be a hex digit. The digits are upper-cased, so the expectation holds the
  // same text whichever case was typed.
  for (const char c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      throw UsageError("Not a hexadecimal digest: " + hex);
    upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  // The check allows two hex digits per byte, with hash_size / 8 bytes. For example, a hash_size
  // of 256 needs 2 * 32 = 64 digits, which the message reports as 256 / 4.
  if (upper.size() != 2 * static_cast<size_t>(hash.hash_size / 8)) {
    throw UsageError("A " + std::string(sha256 ? "SHA-256" : "MD5") + " digest has " +
                     std::to_string(hash.hash_size / 4) + " hexadecimal digits: " + hex);
  }
  return guess::Expectation{&hash, upper};
}

namespace {

// As the lookups compare names: case, spaces, '-' and '_' aside.
std::string Normalized(std::string_view name) {
  // For example, "KOI8_R" becomes "koi8r".
  std::string out;
  for (const char c : name) {
    if (c != ' ' && c != '-' && c != '_')
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Each entry by the shorter of its class and algorithm names ("3des", "thinice").
template <class Entry>
std::string Names(std::span<const Entry> table) {
  std::string names;
  for (const Entry& entry : table) {
    const std::string by_class = Normalized(entry.class_name);
    const std::string by_algorithm = Normalized(entry.cls->algorithm);
    // The separating space goes only between entries, never before the first.
    names += names.empty() ? "" : " ";
    // When both names have the same length, the class name is kept.
    names += by_algorithm.size() < by_class.size() ? by_algorithm : by_class;
  }
  return names;
}

}  // namespace

std::string CipherNames() { return Names(CipherTable()); }

std::string HashNames() { return Names(HashTable()); }

const text::CodePage& CodePageOption(const std::string& name) {
  const text::CodePage* page = text::FindCodePage(name);
  if (page == nullptr) {
    std::string known;
    // Each known page is appended with a leading space, so the message reads "(known: a b ...)".
    for (const text::CodePage& p : text::CodePages()) known.append(" ").append(p.Name());
    throw UsageError("Unknown code page: " + name + " (known:" + known + ")");
  }
  return *page;
}

std::vector<const text::CodePage*> CodePagesOption(const std::vector<std::string>& names) {
  std::vector<const text::CodePage*> pages;
  for (const std::string& name :
       names.empty() ? text::CodePageNames(guess::kDefaultCodePages) : names) {
    const text::CodePage* page = &CodePageOption(name);
    // Pages are compared by address, so two names that look up the same CodePage keep only the
    // first. The order given is otherwise preserved.
    if (std::find(pages.begin(), pages.end(), page) == pages.end())
      pages.push_back(page);
  }
  return pages;
}

namespace {

// The lookup's error as a mistake in the call.
template <typename Lookup>
auto& AsUsage(const Lookup& lookup) {
  // The lookup's reference is returned unchanged, so the caller gets the table's own object.
  try {
    return lookup();
  } catch (const UsageError&) {
    throw;
  } catch (const Error& e) {
    throw UsageError(e.what());
  }
}

bool IsNumber(const std::string& text) {
  // Capping the input at nine digits keeps std::stoi in range where int has 32 bits, since
  // 999999999 is below its maximum. A longer digit string goes to the name lookup instead, where
  // it fails as an unknown name.
  return !text.empty() && text.size() < 10 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

const HashClass& HashOption(const std::string& name_or_index) {
  return AsUsage([&]() -> const HashClass& {
    return IsNumber(name_or_index) ? HashingActionHash(std::stoi(name_or_index))
                                   : HashByName(name_or_index);
  });
}

const HashClass& KeyHashOption(const std::string& name_or_index) {
  return AsUsage([&]() -> const HashClass& {
    // Unlike HashOption, a number here goes to HashAt rather than to HashingActionHash.
    return IsNumber(name_or_index) ? HashAt(std::stoi(name_or_index)) : HashByName(name_or_index);
  });
}

const CipherClass& CipherOption(const std::string& name_or_index) {
  return AsUsage([&]() -> const CipherClass& {
    return IsNumber(name_or_index) ? CipherAt(std::stoi(name_or_index))
                                   : CipherByName(name_or_index);
  });
}

std::string InCodePage(const text::CodePage& page, std::string_view utf8, std::string_view what) {
  try {
    return page.FromUtf8(utf8);
  } catch (const text::CodePageError& e) {
    // If the input is valid UTF-8, the failure means the page lacks a character, so another page
    // is suggested. Otherwise the bytes are not UTF-8 at all, so keeping them raw is suggested.
    const char* advice = text::IsValidUtf8(utf8)
                             ? "; --code-page chooses another code page"
                             : "; --code-page utf-8 takes the bytes as they are";
    throw Error(std::string(what) + ": " + e.what() + advice);
  }
}

}  // namespace varkesh::cli
