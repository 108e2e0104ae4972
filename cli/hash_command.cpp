// varkesh hash: the hash sum of a text, of files, or a check of a sum file.
#include <cctype>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/hash_check.h"
#include "cli/hash_files.h"
#include "cli/options.h"
#include "cli/process.h"
#include "varkesh/formats.h"

namespace varkesh::cli {

namespace {

// Hashes a text, hashes files, or checks sum files, depending on the options given.
class Hash final : public Command {
 public:
  CLI::App* Declare(CLI::App& app) override {
    CLI::App* command = app.add_subcommand("hash", "Print the hash sum of a text or of files");
    algorithm_option_ =
        command
            ->add_option("-a,--algorithm", algorithm_,
                         "Hash by the hashing actions' index (0 MD5, 1 RIPEMD-160, 2 SHA-256) or "
                         "name: " +
                             HashNames() +
                             ". With --check, by default the hash a tagged line names or the "
                             "one the digests' length names")
            ->type_name("HASH")
            ->capture_default_str();
    AddCodePageOption(*command, code_page_);
    text_option_ = command->add_option("--text", text_, "Hash this text; - reads standard input")
                       ->type_name("TEXT");
    // Options are cross-checked by the parser: --check excludes --text, and --tag excludes
    // --check.
    check_option_ = command
                        ->add_flag("-c,--check", check_flag_,
                                   "Read sums from the FILEs (as md5sum and sha256sum write "
                                   "them, tagged or not) and check them")
                        ->excludes(text_option_);
    command
        ->add_option("files", files_,
                     "Files to hash, or with --check the sum files; - or none: standard input")
        ->type_name("FILE")
        ->check(FileName())
        ->excludes(text_option_);
    command->add_flag("--tag", style_.tag, "Write tagged lines: SHA256 (FILE) = DIGEST")
        ->excludes(check_option_);
    command->add_flag("--lower", style_.lower,
                      "Digits in lower case (the plug-in shows upper case)");
    // The check-only flags use needs, so the parser rejects them without --check.
    command->add_flag("--quiet", check_.quiet, "With --check: no line for a file that matches")
        ->needs(check_option_);
    command->add_flag("--status", check_.status, "With --check: no output, only the exit status")
        ->needs(check_option_);
    command
        ->add_flag("--ignore-missing", check_.ignore_missing,
                   "With --check: skip the files that do not exist")
        ->needs(check_option_);
    command->add_flag("--strict", check_.strict, "With --check: fail on a line that is not a sum")
        ->needs(check_option_);
    command
        ->add_option("-j,--jobs", check_.jobs,
                     "Files hashed at once (default: one per processor); the output keeps "
                     "the order of the files")
        ->type_name("N");
    return command;
  }

  int Run() override {
    // The hash is resolved in every mode, so a bad -a is reported even with --check.
    const HashClass& hash = HashOption(algorithm_);
    if (text_option_->count() != 0) {
      const text::CodePage& page = CodePageOption(code_page_);
      const std::string text = text_ == "-" ? ReadStandardInput().value() : text_;
      std::string sum = HashSum(hash, InCodePage(page, text, "The text"));
      if (style_.lower) {
        for (char& c : sum) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      std::cout << sum << "\n";
      return 0;
    }
    // algorithm_ defaults to "sha256". The hash is passed only when -a was given, so CheckSums can
    // otherwise take it from the lines.
    if (check_flag_) {
      check_.sums = files_.empty() ? std::vector<std::string>{"-"} : files_;
      return CheckSums(algorithm_option_->count() != 0 ? &hash : nullptr, check_);
    }
    return HashEach(hash);
  }

 private:
  // A file that cannot be read sets the status to 1 but hashing goes on. Only a failed standard
  // output stops it.
  int HashEach(const HashClass& hash) const {
    int status = 0;
    // Wildcards are expanded only for named files; no name means standard input.
    const std::vector<std::string> files =
        files_.empty() ? std::vector<std::string>{"-"} : ExpandWildcards(files_);
    HashFiles(hash, files, check_.jobs, [&](const FileSum& file) {
      if (!file.error.empty()) {
        std::cout.flush();
        ReportError(file.error);
        status = 1;
        return true;
      }
      std::cout << SumLine(hash, file.sum, *file.name, style_) << "\n";
      return !StandardOutputFailed();
    });
    return status;
  }

  std::string algorithm_ = "sha256";
  std::string code_page_ = kDefaultCodePage;
  std::string text_;  // hashed instead of files; "-" reads standard input
  CLI::Option* text_option_ = nullptr;
  CLI::Option* algorithm_option_ = nullptr;
  std::vector<std::string> files_;  // "-" is standard input; none means standard input
  bool check_flag_ = false;         // files_ are sum files
  CheckOptions check_;              // how to check them; jobs for files too
  CLI::Option* check_option_ = nullptr;
  SumStyle style_;
};

}  // namespace

std::unique_ptr<Command> HashCommand() { return std::make_unique<Hash>(); }

}  // namespace varkesh::cli
