// varkesh encrypt and varkesh decrypt: a text in the string format or a file in the file format.
#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "cli/passphrase.h"
#include "cli/process.h"
#include "cli/terminal.h"
#include "crypto/util/wipe.h"
#include "files/files.h"
#include "files/streams.h"
#include "guess/plausibility.h"
#include "varkesh/algorithms.h"
#include "varkesh/base64.h"
#include "varkesh/formats.h"
#include "varkesh/hex.h"

namespace varkesh::cli {

namespace {

using detail::SecretText;
using files::InputFile;
using files::OutputFile;
using files::Sharing;

// Base64 broken over lines (mail, terminals) reads as one piece. The plug-in never writes
// whitespace, so its texts decode as before.
std::string WithoutWhitespace(const std::string& text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
      kept.push_back(c);
  }
  return kept;
}

// The pass phrase as the host would hold it: in its code page.
SecretText PassPhrase(const CipherOptions& options, const text::CodePage& page, bool from_stdin) {
  const SecretText phrase = ReadPassPhrase(options, from_stdin);
  return SecretText(InCodePage(page, phrase.value(), "The pass phrase"));
}

// Damaged Base64 (cut short in a copy, a file name given as the text) is the one fault of the
// string format that can be seen; the plug-in decodes it anyway, and so do we on request.
// Positions count the characters left when spaces and line breaks are taken out.
void CheckBase64Text(const std::string& text, bool lenient) {
  try {
    CheckBase64(text);
  } catch (const Error& fault) {
    if (!lenient) {
      throw Error(std::string("The text is not Base64: ") + fault.what() +
                  ". --lenient decodes it the way the plug-in does");
    }
    ReportWarning(std::string("the text is not Base64 (") + fault.what() +
                  "); decoded the way the plug-in does");
  }
}

// What decryption produced, watched on its way out: its digest, when one is expected, and its
// first bytes, which tell text and known kinds of file from the random bytes that a wrong pass
// phrase, cipher or key hash gives.
class PlaintextWatch final : public ByteWriter {
 public:
  // `next` (if any) takes the bytes on.
  PlaintextWatch(ByteWriter* next, const CipherOptions& options)
      : next_(next), expected_(ExpectedDigest(options)) {
    if (expected_) {
      hash_ = expected_->hash->create();
      hash_->Init();
    }
  }

  void Write(const uint8_t* buffer, size_t count) override {
    if (hash_)
      hash_->Update(buffer, count);
    if (prefix_.value().size() < guess::kFilePrefix) {
      prefix_.Append(reinterpret_cast<const char*>(buffer),
                     std::min(count, guess::kFilePrefix - prefix_.value().size()));
    }
    if (next_ != nullptr)
      next_->Write(buffer, count);
  }

  // An error when the digest is not the expected one: before the output is committed, so that
  // an existing file keeps its contents.
  void CheckDigest() {
    if (!hash_)
      return;
    std::vector<uint8_t> digest(static_cast<size_t>(expected_->hash->hash_size) / 8);
    hash_->Final(digest.data());
    const std::string got = ToHex(digest.data(), digest.size());
    if (got != expected_->hex) {
      throw Error("The plaintext's " + std::string(expected_->hash->algorithm) + " digest is " +
                  got + ", not " + expected_->hex +
                  ": wrong pass phrase, cipher or key hash? 'varkesh guess' can find them");
    }
  }

  // Says so on standard error when the plaintext looks like random bytes.
  void WarnIfRandom(const text::CodePage& page, bool file) const {
    static constexpr size_t kTooShortToTell = 8;
    const auto bytes =
        std::span(reinterpret_cast<const uint8_t*>(prefix_.value().data()), prefix_.value().size());
    if (bytes.size() < kTooShortToTell)
      return;
    const guess::PlausibilityModel model({&page});
    const guess::Plausibility p = file ? model.ScoreFile(bytes) : model.ScoreString(bytes);
    if (p.kind.empty()) {
      ReportWarning(
          "the result looks like random bytes: wrong pass phrase, cipher or key hash? 'varkesh "
          "guess' can find them");
    }
  }

 private:
  ByteWriter* next_;
  std::optional<guess::Expectation> expected_;
  std::unique_ptr<varkesh::Hash> hash_;
  SecretText prefix_;
};

// Bytes that would work a terminal rather than show on it: control characters other than tab
// and line ends (escape sequences among them), as random bytes from wrong settings hold.
bool HasControls(const uint8_t* bytes, size_t count) {
  return std::any_of(bytes, bytes + count, [](uint8_t b) {
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F;
  });
}

constexpr const char* kNotText =
    "The decrypted data is not text and is not written to a terminal; name an output file or "
    "redirect the output";

// Decrypted bytes on their way to a terminal: refused from the first one that is not text.
class TerminalGate final : public ByteWriter {
 public:
  explicit TerminalGate(ByteWriter& next) : next_(next) {}

  void Write(const uint8_t* buffer, size_t count) override {
    if (HasControls(buffer, count))
      throw Error(kNotText);
    next_.Write(buffer, count);
  }

 private:
  ByteWriter& next_;
};

void Write(OutputFile& out, const std::string& bytes) {
  out.Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

int CipherText(const CipherOptions& options) {
  const CipherClass& cipher_class = CipherOption(options.cipher);
  const HashClass& key_hash = KeyHashOption(options.key_hash);
  const text::CodePage& page = CodePageOption(options.code_page);
  const bool from_stdin = options.text == "-";
  SecretText text = from_stdin ? ReadStandardInput() : SecretText(options.text);
  if (options.encrypt)
    text = SecretText(InCodePage(page, text.value(), "The text"));
  OutputFile out = OutputFile::StandardOutput();
  PassPhraseCipher cipher(cipher_class, key_hash, PassPhrase(options, page, from_stdin).value());
  if (options.encrypt) {
    Write(out, cipher.EncryptString(text.value()) + "\n");
  } else {
    const std::string base64 = WithoutWhitespace(text.value());
    CheckBase64Text(base64, options.lenient);
    const SecretText plain(cipher.DecryptString(base64));
    PlaintextWatch watch(nullptr, options);
    watch.Write(reinterpret_cast<const uint8_t*>(plain.value().data()), plain.value().size());
    watch.CheckDigest();
    if (!options.quiet)
      watch.WarnIfRandom(page, false);
    SecretText shown(page.ToUtf8(plain.value()));
    // On a terminal the prompt should not run on after the text; elsewhere the bytes stay
    // exactly the text's.
    if (out.IsTerminal()) {
      if (HasControls(reinterpret_cast<const uint8_t*>(shown.value().data()), shown.value().size()))
        throw Error(kNotText);
      if (!shown.value().ends_with('\n'))
        shown.Append("\n", 1);
    }
    Write(out, shown.value());
  }
  out.Commit();
  return 0;
}

int CipherFile(const CipherOptions& options) {
  const CipherClass& cipher_class = CipherOption(options.cipher);
  const HashClass& key_hash = KeyHashOption(options.key_hash);
  const text::CodePage& page = CodePageOption(options.code_page);
  const bool from_stdin = options.input == "-";
  const bool to_stdout = options.output == "-";
  // Input and output first: a mistake there is reported before the pass phrase is asked for
  // and before any work is done.
  if (options.no_clobber && !to_stdout && files::IsExistingFile(options.output)) {
    throw files::FileError(files::FileAction::kCreate, options.output,
                           "It exists, and --no-clobber keeps it.");
  }
  InputFile in =
      from_stdin ? InputFile::StandardInput() : InputFile::Open(options.input, Sharing::kReaders);
  OutputFile out = to_stdout ? OutputFile::StandardOutput(&in)
                             : OutputFile::Create(options.output, Sharing::kReaders, &in);
  if (options.encrypt && out.IsTerminal()) {
    throw Error(
        "Encrypted data is not written to a terminal; name an output file or redirect the "
        "output");
  }
  PassPhraseCipher cipher(cipher_class, key_hash, PassPhrase(options, page, from_stdin).value());
  SourceStream reader(in);
  DestinationStream writer(out);
  ProgressReader progress(reader, in.Size().value_or(0),
                          to_stdout ? options.input : options.output);
  // A file is read and written on a second thread (which draws the progress bar; nothing else
  // draws meanwhile); what comes through a pipe goes out in the smaller steps of one thread.
  const auto io =
      in.Size() ? PassPhraseCipher::FileIo::kSecondThread : PassPhraseCipher::FileIo::kThisThread;
  if (options.encrypt) {
    cipher.EncryptFileStream(progress, writer, io);
    out.Commit();
    progress.Finish();
    return 0;
  }
  TerminalGate gate(writer);
  PlaintextWatch watch(out.IsTerminal() ? static_cast<ByteWriter*>(&gate) : &writer, options);
  cipher.DecryptFileStream(progress, watch, io);
  watch.CheckDigest();
  out.Commit();
  progress.Finish();
  if (!options.quiet)
    watch.WarnIfRandom(page, true);
  return 0;
}

class Cipher final : public Command {
 public:
  explicit Cipher(bool encrypt) { options_.encrypt = encrypt; }

  CLI::App* Declare(CLI::App& app) override {
    CLI::App* command = app.add_subcommand(
        options_.encrypt ? "encrypt" : "decrypt",
        options_.encrypt ? "Encrypt a text or a file" : "Decrypt a text or a file");
    command
        ->add_option("-c,--cipher", options_.cipher,
                     "Cipher by index (0-18) or name: " + CipherNames())
        ->type_name("CIPHER")
        ->capture_default_str();
    command
        ->add_option(
            "-k,--key-hash", options_.key_hash,
            "Hash that turns the pass phrase into the key, by index (0-9) or name: " + HashNames())
        ->type_name("HASH")
        ->capture_default_str();
    AddPassPhraseOptions(*command, options_);
    AddCodePageOption(*command, options_.code_page);
    text_option_ = AddDataOptions(*command, options_);
    if (!options_.encrypt) {
      AddExpectOptions(*command, options_,
                       "The SHA-256 digest of the whole plaintext: another one is an error, and "
                       "an existing output file is kept");
      command->add_flag("-q,--quiet", options_.quiet,
                        "No warning when the result looks like random bytes");
      command
          ->add_flag("--lenient", options_.lenient,
                     "Decode a damaged Base64 text the way the plug-in does, with a warning, "
                     "instead of refusing it")
          ->needs(text_option_);
    }
    command->add_flag("-n,--no-clobber", options_.no_clobber,
                      "Refuse an output file that exists instead of replacing it");
    command->add_option("output", options_.output, "Output file; - or nothing: standard output")
        ->type_name("FILE")
        ->check(FileName())
        ->excludes(text_option_);
    command->footer(
        "Without a pass phrase option, the pass phrase is asked for on the terminal\n"
        "without echo. The pass phrase and texts are converted from UTF-8 to the code\n"
        "page; file contents are bytes and stay as they are. The formats carry no check\n"
        "value: a wrong pass phrase, cipher or key hash gives other bytes, not an error.\n\n"
        "The formats are for exchanging data with the plug-in, not for protecting new data:\n"
        "no salt, a key from one fast hash, the same output for the same input, and no\n"
        "check against changes. For new data use age or gpg -c.");
    return command;
  }

  int Run() override {
    options_.has_text = text_option_->count() != 0;
    return options_.has_text ? CipherText(options_) : CipherFile(options_);
  }

 private:
  CipherOptions options_;
  CLI::Option* text_option_ = nullptr;
};

}  // namespace

std::unique_ptr<Command> CipherCommand(bool encrypt) { return std::make_unique<Cipher>(encrypt); }

}  // namespace varkesh::cli
