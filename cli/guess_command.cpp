// varkesh guess: the settings that decrypt a text or a file, ranked, with a verdict.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "cli/passphrase.h"
#include "cli/process.h"
#include "cli/terminal.h"
#include "crypto/util/wipe.h"
#include "files/files.h"
#include "guess/guess.h"
#include "varkesh/algorithms.h"
#include "varkesh/io.h"

namespace varkesh::cli {

namespace {

struct GuessOptions {
  CipherOptions data;  // the pass phrase and the text or input file; no cipher or key hash
  std::vector<std::string> code_pages;  // of the pass phrase; none: 1251, 1252 and UTF-8
  size_t top = 10;                      // candidates listed
  unsigned jobs = 0;                    // threads; 0: one per processor
};

using detail::SecretText;
using files::InputFile;
using files::Sharing;
using guess::Candidate;
using guess::Expectation;
using guess::PassPhraseVariant;
using guess::Plausibility;
using text::CodePage;

// An input file read from its start each time the digest of a candidate's plaintext is wanted.
class ReopenedFile final : public ByteReader {
 public:
  explicit ReopenedFile(const std::string& path)
      : file_(InputFile::Open(path, Sharing::kReaders)) {}

  size_t Read(uint8_t* buffer, size_t count) override { return file_.Read(buffer, count); }

 private:
  InputFile file_;
};

// "N of M candidates" on standard error while a search runs for longer than a moment.
class ProgressLine {
 public:
  ProgressLine() : active_(StderrIsTerminal()) {}

  ~ProgressLine() { Clear(); }

  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Show(const char* what, size_t done, size_t total) {
    if (!active_ || std::chrono::steady_clock::now() - start_ < std::chrono::milliseconds(300))
      return;
    std::fprintf(stderr, "\r%s: %zu of %zu candidates", what, done, total);
    std::fflush(stderr);
    drawn_ = true;
  }

  void Clear() {
    if (!drawn_)
      return;
    std::fprintf(stderr, "\r%50s\r", "");
    std::fflush(stderr);
    drawn_ = false;
  }

 private:
  bool active_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The pass phrase's code pages in the table: "any" when every page gives the same bytes.
std::string PagesColumn(const PassPhraseVariant& variant, size_t page_count) {
  if (page_count > 1 && variant.code_pages.size() == page_count)
    return "any";
  std::string names;
  for (const CodePage* page : variant.code_pages)
    names.append(names.empty() ? "" : ",").append(page->Name());
  return names;
}

// The start of the plaintext as one line of at most `width` characters: read in the code page
// it looks best in, control characters and undecodable bytes shown as dots.
std::string Preview(const Candidate& c, size_t width) {
  const CodePage* page = c.plausibility.code_page;
  const std::string utf8 = page != nullptr ? page->ToUtf8(c.start) : c.start;
  std::string shown = "\"";
  size_t characters = 0;
  for (size_t i = 0; i < utf8.size(); ++characters) {
    if (characters == width) {
      shown += "...";
      break;
    }
    const size_t from = i;
    const std::optional<char32_t> ch =
        page != nullptr ? text::NextUtf8Character(utf8, i) : std::nullopt;
    if (!ch) {
      const auto byte = static_cast<unsigned char>(utf8[i++]);
      shown.push_back(byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.');
    } else if (*ch == '\t' || *ch == '\n' || *ch == '\r') {
      shown.push_back(' ');
    } else if (*ch < 0x20 || (*ch >= 0x7F && *ch < 0xA0)) {
      shown.push_back('.');
    } else {
      shown.append(utf8, from, i - from);
    }
  }
  return shown + "\"";
}

std::string WhatColumn(const Candidate& c, bool file) {
  const Plausibility& p = c.plausibility;
  if (!file || p.kind == "text")
    return Preview(c, 40);
  return p.kind.empty() ? "random-looking bytes" : p.kind;
}

std::string Lowercase(std::string_view name) {
  std::string lower(name);
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower;
}

// One argument as a shell reads it back.
std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) ||
           std::string_view("-_./,:=+@").find(ch) != std::string_view::npos;
  });
  if (plain)
    return word;
#ifdef _WIN32
  return "\"" + word + "\"";
#else
  std::string quoted = "'";
  for (const char ch : word) {
    if (ch == '\'') {
      quoted += "'\\''";
    } else {
      quoted += ch;
    }
  }
  return quoted + "'";
#endif
}

// Where the decrypted file goes: the input's name without its last extension, with the
// extension of what it turned out to be ("report.enc" holding a PDF: "report.pdf") unless the
// name already ends in it ("report.pdf.enc": "report.pdf"). Never the input itself nor a file
// that exists: then "report (1).pdf", "report (2).pdf" and on.
std::string OutputName(const std::string& input, const std::string& extension) {
  std::string stem = "decrypted";
  std::string ext = extension;
  if (input != "-") {
    const size_t slash = input.find_last_of("/\\");
    const size_t dot = input.find_last_of('.');
    const bool has_extension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    stem = has_extension ? input.substr(0, dot) : input;
    if (ext.empty())
      ext = "decrypted";
  }
  const std::string suffix = ext.empty() ? "" : "." + ext;
  if (!suffix.empty() && stem.size() > suffix.size() &&
      Lowercase(stem.substr(stem.size() - suffix.size())) == Lowercase(suffix))
    stem.resize(stem.size() - suffix.size());
  for (int n = 0;; ++n) {
    const std::string name = stem + (n == 0 ? "" : " (" + std::to_string(n) + ")") + suffix;
    if (name != input && !files::IsExistingFile(name))
      return name;
  }
}

// The varkesh decrypt command that turns the input into the candidate's plaintext.
std::string DecryptCommand(const GuessOptions& options, const Candidate& c) {
  const CodePage& page = guess::PassPhraseCodePage(c);
  const CipherOptions& data = options.data;
  std::vector<std::string> words = {"varkesh",     "decrypt",
                                    "-c",          Lowercase(c.cipher->class_name),
                                    "-k",          Lowercase(c.key_hash->class_name),
                                    "--code-page", std::string(page.Name())};
  if (!data.passphrase_env.empty())
    words.insert(words.end(), {"--passphrase-env", data.passphrase_env});
  if (!data.passphrase_file.empty())
    words.insert(words.end(), {"--passphrase-file", data.passphrase_file});
  if (data.passphrase_fd)
    words.insert(words.end(), {"--passphrase-fd", std::to_string(*data.passphrase_fd)});
  if (data.empty_passphrase)
    words.emplace_back("--empty-passphrase");
  if (data.has_text) {
    words.insert(words.end(), {"--text", data.text});
  } else {
    // After "--", a name that starts with "-" is still a name.
    words.insert(words.end(), {"--", data.input, OutputName(data.input, c.plausibility.extension)});
  }
  std::string line;
  for (const std::string& word : words)
    line.append(line.empty() ? "" : " ").append(ShellWord(word));
  return line;
}

// The best `top` candidates, and the winner below them when a digest picked one there.
void PrintTable(const std::vector<Candidate>& ranked,
                size_t top,
                const Candidate* winner,
                size_t page_count,
                bool file) {
  std::printf("%4s %7s  %-10s %-10s %-11s %s\n", "rank", "score", "cipher", "key hash", "code page",
              file ? "plaintext" : "text");
  const size_t shown = std::min(top, ranked.size());
  for (size_t i = 0; i < ranked.size(); ++i) {
    const Candidate& c = ranked[i];
    if (i >= shown && &c != winner)
      continue;
    if (i > shown && &c == winner)
      std::printf("%4s\n", "...");
    std::printf("%4zu %7.1f  %-10.*s %-10.*s %-11s %s\n", i + 1, c.plausibility.score,
                static_cast<int>(c.cipher->class_name.size()), c.cipher->class_name.data(),
                static_cast<int>(c.key_hash->class_name.size()), c.key_hash->class_name.data(),
                PagesColumn(*c.pass_phrase, page_count).c_str(), WhatColumn(c, file).c_str());
  }
}

// What the search goes by: the string, or the first bytes of the file.
struct Data {
  bool on_stdin = false;
  SecretText text;              // the string, or all of a file from standard input
  std::vector<uint8_t> prefix;  // of a file read from its name
  std::span<const uint8_t> file_prefix;
};

Data ReadData(const CipherOptions& data) {
  Data read;
  read.on_stdin = data.has_text ? data.text == "-" : data.input == "-";
  if (data.has_text) {
    read.text = read.on_stdin ? ReadStandardInput() : SecretText(data.text);
    // Base64 broken over lines reads as one piece, as decrypt reads it.
    std::erase_if(read.text.value(),
                  [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  } else if (read.on_stdin) {
    read.text = ReadStandardInput();
  } else {
    InputFile in = InputFile::Open(data.input, Sharing::kReaders);
    read.prefix.resize(guess::kFilePrefix);
    read.prefix.resize(in.Read(read.prefix.data(), read.prefix.size()));
  }
  read.file_prefix = read.on_stdin ? std::span<const uint8_t>(
                                         reinterpret_cast<const uint8_t*>(read.text.value().data()),
                                         std::min(read.text.value().size(), guess::kFilePrefix))
                                   : std::span<const uint8_t>(read.prefix);
  if (data.has_text ? read.text.value().empty() : read.file_prefix.empty())
    throw Error(std::string(data.has_text ? "The text" : "The file") +
                " is empty: nothing to go by");
  return read;
}

// The pass phrase in every code page that holds it; the pages left out are reported.
std::vector<PassPhraseVariant> Variants(const CipherOptions& data,
                                        bool data_on_stdin,
                                        const std::vector<const CodePage*>& pages) {
  CipherOptions pass_options = data;
  pass_options.encrypt = false;
  std::vector<const CodePage*> missing;
  const SecretText typed = ReadPassPhrase(pass_options, data_on_stdin);
  std::vector<PassPhraseVariant> variants =
      guess::PassPhraseVariants(typed.value(), pages, &missing);
  if (!missing.empty() && !text::IsValidUtf8(typed.value())) {
    ReportError("The pass phrase is not UTF-8; only its bytes as they are (utf-8) are tried");
  } else {
    for (const CodePage* page : missing) {
      ReportError("Code page " + std::string(page->Name()) +
                  " lacks a character of the pass phrase; it is not tried");
    }
  }
  if (variants.empty())
    throw Error("No code page holds every character of the pass phrase");
  return variants;
}

// The winner, if there is one, and the sentence that says why.
struct Decision {
  const Candidate* winner = nullptr;
  std::string verdict;
};

Decision Decide(const std::vector<Candidate>& ranked,
                const GuessOptions& options,
                const Data& read,
                guess::SearchSettings& settings,
                ProgressLine& progress) {
  Decision decision;
  const CipherOptions& data = options.data;
  if (const std::optional<Expectation> expected = ExpectedDigest(options.data)) {
    settings.progress = [&](size_t done, size_t total) { progress.Show("Hashing", done, total); };
    if (data.has_text) {
      decision.winner = guess::ConfirmString(ranked, read.text.value(), *expected, settings);
    } else if (read.on_stdin) {
      decision.winner = guess::ConfirmFile(
          ranked, [&] { return std::make_unique<MemoryReader>(read.text.value()); }, *expected,
          settings);
    } else {
      decision.winner = guess::ConfirmFile(
          ranked, [&] { return std::make_unique<ReopenedFile>(data.input); }, *expected, settings);
    }
    progress.Clear();
    decision.verdict = decision.winner != nullptr
                           ? "The plaintext of candidate " +
                                 std::to_string(decision.winner - ranked.data() + 1) +
                                 " has the expected digest."
                           : "No candidate's plaintext has the expected digest.";
    return decision;
  }
  const guess::Verdict judged = guess::Judge(ranked);
  char figures[160];
  std::snprintf(figures, sizeof(figures), "scores %.1f bits, %.1f more than the next",
                ranked[0].plausibility.score,
                ranked[0].plausibility.score - ranked[1].plausibility.score);
  if (judged.clear) {
    decision.winner = &ranked[0];
    decision.verdict = std::string("Candidate 1 clearly wins: it ") + figures + ".";
  } else {
    decision.verdict = std::string("No candidate clearly wins: the best ") + figures +
                       " (a clear winner scores at least " +
                       std::to_string(static_cast<int>(guess::kClearScore)) + " and " +
                       std::to_string(static_cast<int>(guess::kClearLead)) + " more).";
  }
  return decision;
}

int RunGuess(const GuessOptions& options) {
  const CipherOptions& data = options.data;
  const std::vector<const CodePage*> pages = CodePagesOption(options.code_pages);
  ExpectedDigest(options.data);  // a malformed digest is reported before any work

  // The data first: a missing file is reported before the pass phrase is asked for.
  const Data read = ReadData(data);
  const std::vector<PassPhraseVariant> variants = Variants(data, read.on_stdin, pages);

  const bool file = !data.has_text;
  const guess::PlausibilityModel model(pages);
  ProgressLine progress;
  guess::SearchSettings settings;
  settings.jobs = options.jobs;
  settings.progress = [&](size_t done, size_t total) { progress.Show("Trying", done, total); };
  const std::vector<Candidate> ranked =
      file ? guess::GuessFile(read.file_prefix, variants, model, settings)
           : guess::GuessString(read.text.value(), variants, model, settings);
  progress.Clear();

  const Decision decision = Decide(ranked, options, read, settings, progress);
  PrintTable(ranked, options.top, decision.winner, pages.size(), file);
  std::printf("\n%s\n", decision.verdict.c_str());
  std::printf(
      "%s\n  %s\n",
      decision.winner != nullptr ? "Decrypt with:" : "The best candidate decrypts with:",
      DecryptCommand(options, decision.winner != nullptr ? *decision.winner : ranked[0]).c_str());
  return decision.winner != nullptr ? 0 : 1;
}

class Guess final : public Command {
 public:
  Guess() { options_.data.encrypt = false; }

  CLI::App* Declare(CLI::App& app) override {
    CLI::App* command = app.add_subcommand(
        "guess",
        "Find the cipher, key hash and pass-phrase code page that decrypt a text or a file");
    AddPassPhraseOptions(*command, options_.data);
    text_option_ = AddDataOptions(*command, options_.data);
    command
        ->add_option("--code-page", options_.code_pages,
                     "Code pages the pass phrase may have been typed in, separated by commas "
                     "(default: " +
                         std::string(guess::kDefaultCodePages) + ")")
        ->type_name("CP,...")
        ->delimiter(',');
    command->add_option("--top", options_.top, "List this many candidates (1 to 1000000)")
        ->type_name("N")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000000).description(""));
    command->add_option("-j,--jobs", options_.jobs, "Threads (default: one per processor)")
        ->type_name("N");
    AddExpectOptions(*command, options_.data,
                     "The SHA-256 digest of the whole plaintext: the first candidate whose "
                     "plaintext has it wins");
    command->footer(
        "Every cipher and key hash is tried with the pass phrase in every code page (570 "
        "candidates by default), and each plaintext is scored in bits of evidence that it is "
        "text or a file of a known kind rather than random bytes; a file is judged by its first "
        "64 KiB.\n"
        "Exit status: 0 when one candidate clearly wins: it scores at least 30 bits (random "
        "bytes reach that about once in a billion tries) and at least 10 bits more than any "
        "other; with --expect-sha256 or --expect-md5, 0 when a candidate's plaintext has that "
        "digest. 1 when no candidate wins, 2 for usage errors.");
    return command;
  }

  int Run() override {
    options_.data.has_text = text_option_->count() != 0;
    return RunGuess(options_);
  }

 private:
  GuessOptions options_;
  CLI::Option* text_option_ = nullptr;
};

}  // namespace

std::unique_ptr<Command> GuessCommand() { return std::make_unique<Guess>(); }

}  // namespace varkesh::cli
