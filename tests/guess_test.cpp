// The search behind `varkesh guess`, on strings and files that the plug-in encrypted through its
// exports: the settings that made them come first, and nothing wins on random bytes or with a
// wrong pass phrase.
#include "guess/guess.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#  include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "host/host.h"
#include "hostlink/host_text.h"
#include "tests/test_platform.h"
#include "varkesh/base64.h"
#include "varkesh/formats.h"
#include "varkesh/io.h"

namespace varkesh::test {
namespace {

namespace fs = std::filesystem;
using guess::Candidate;
using text::CodePage;

// The tests compare code pages by address (for example `ranked[0].plausibility.code_page` against
// `&Page("1251")`), so the returned reference is used as an identity, never copied.
const CodePage& Page(const char* name) { return text::CodePageByName(name); }

// Built once and shared, in the order 1251, 1252, utf-8; that order shows up in
// `variants[0].code_pages` and in which variant comes first in the pass-phrase tests.
const std::vector<const CodePage*>& DefaultPages() {
  static const std::vector<const CodePage*> pages = {&Page("1251"), &Page("1252"), &Page("utf-8")};
  return pages;
}

// Constructed on first use from the same three pages and shared by every test here, so all scores
// come from one model.
const guess::PlausibilityModel& Model() {
  static const guess::PlausibilityModel model(DefaultPages());
  return model;
}

// Passes `nullptr` for the list of pages that cannot spell the phrase, so that list is not
// collected here; the pass-phrase test passes `&missing` to see it.
std::vector<guess::PassPhraseVariant> Variants(const std::string& typed) {
  return guess::PassPhraseVariants(typed, DefaultPages(), nullptr);
}

// The same seed always yields the same bytes, so a failing case repeats exactly; each generator
// output is cut to its low byte by the cast to `char`.
std::string Random(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// A view into the string's own storage, valid only while that string lives unchanged, as
// `encrypted` and `random` do for the calls that use it.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Where the best candidate differs from the expected settings, if it does.
std::string Mismatch(const std::vector<Candidate>& ranked,
                     int cipher,
                     int key_hash,
                     const CodePage& page) {
  // `at(0)` throws on an empty ranking, so a search that returns nothing fails the test instead of
  // reading past the end.
  const Candidate& best = ranked.at(0);
  // One variant may stand for several code pages that give the same bytes, so the expected page
  // only has to be among them.
  const auto& pages = best.pass_phrase->code_pages;
  // An empty string means a match, which lets callers write `EXPECT_EQ(..., "")` and have the
  // description printed when it fails.
  if (best.cipher->index == cipher && best.key_hash->index == key_hash &&
      std::find(pages.begin(), pages.end(), &page) != pages.end())
    return {};
  // Only the variant's first code page is named, which is enough to tell which variant won.
  return "best: cipher " + std::to_string(best.cipher->index) + ", key hash " +
         std::to_string(best.key_hash->index) + ", code page " + std::string(pages[0]->Name()) +
         ", score " + std::to_string(best.plausibility.score);
}

// Each test gets a registered plug-in host and its own scratch folder, which `TearDown` deletes.
class Guess : public testing::Test {
 protected:
  // `Identify` and `Register` run here, so every `Exec` made by the helpers and tests comes after
  // them.
  void SetUp() override {
    host_.Identify();
    host_.Register();
    // The process id and test name keep concurrent runs and separate tests from sharing files.
    dir_ =
        fs::temp_directory_path() / ("varkesh-guess-" + std::to_string(ProcessId()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }

  // Removes everything the helpers and the command runs wrote, including plain, enc, stdin, stdout
  // and stderr.
  void TearDown() override { fs::remove_all(dir_); }

  // The plug-in's string action; the texts are host text already.
  std::string EncryptText(const std::string& text, const std::string& pass, int cipher, int hash) {
    // Action 2 takes the text, the pass phrase and the cipher and key-hash indices as strings,
    // along with "V" and "0" as they stand.
    const host::Outcome o =
        host_.Exec(2, {text, "V", pass, std::to_string(cipher), std::to_string(hash), "0"});
    EXPECT_TRUE(o.result) << o.error;
    // When the action fails and sets no variable, the failure is already recorded and "" is
    // returned, so the test goes on rather than indexing an empty vector.
    return o.variables.empty() ? "" : o.variables[0].second;
  }

  // The plug-in's file action.
  std::string EncryptFile(const std::string& plain, const std::string& pass, int cipher, int hash) {
    // The same two names are reused on every call, so each result is read back before the next
    // call overwrites it.
    WriteFile(dir_ / "plain", plain);
    const host::Outcome o = host_.Exec(1, {(dir_ / "plain").string(), (dir_ / "enc").string(), pass,
                                           std::to_string(cipher), std::to_string(hash), "0"});
    EXPECT_TRUE(o.result) << o.error;
    return ReadFile(dir_ / "enc");
  }

  host::Host host_{VARKESH_PLUGIN};
  fs::path dir_;
};

TEST_F(Guess, StringsRankTheSettingsThatMadeThemFirst) {
  struct Case {
    const char* text;  // UTF-8; the host has it in code page 1251
    int cipher, key_hash;
    const char* pass;  // UTF-8, in `page` for the plug-in
    const char* page;
    bool clear;  // long enough for a clear winner
  };

  // Cipher indices run 0 to 18 and key hashes 0 to 9, then wrap to 0; the pass phrases are in
  // 1251, 1252 or utf-8, so the search must find the variant for each page. "Call Anna" is too
  // short to be expected to win clearly.
  const Case cases[] = {
      {"Meet me at the station at half past six.", 0, 0, "correct horse", "1251", true},
      {"Встретимся на вокзале в половине седьмого.", 1, 1, "пароль", "1251", true},
      {"Ключ под ковриком", 2, 2, "secret", "1251", true},
      {"Call Anna", 3, 3, "Zugang", "1251", false},
      {"Номер счёта в зелёном блокноте, пароль у Петра.", 4, 4, "ключ", "utf-8", true},
      {"The spare key is under the third flower pot.", 5, 5, "Grüße", "1252", true},
      {"Позвони врачу", 6, 6, "doctor", "1251", true},
      {"Report for the second quarter: sales grew by 12 per cent.", 7, 7, "q2", "1251", true},
      {"Старые фотографии, письма и карта города.", 8, 8, "архив", "1251", true},
      {"Shopping: bread, milk, six eggs", 9, 9, "list", "1251", true},
      {"Пароль от общей папки опять поменяли", 10, 0, "Папка", "utf-8", true},
      {"Happy birthday, Helen!", 11, 1, "cake", "1251", true},
      {"Цены выше, чем договаривались.", 12, 2, "цена", "1251", true},
      {"We meet again on the 3rd of May at 9 a.m.", 13, 3, "may", "1251", true},
      {"Код сигнализации", 14, 4, "год", "1251", true},
      {"The alarm code is the year grandfather was born.", 15, 5, "alarm", "1251", true},
      {"До встречи в субботу!", 16, 6, "суббота", "1251", true},
      {"Back up your data first", 17, 7, "backup", "1251", true},
      {"Отопление починят в пятницу с девяти до часу.", 18, 8, "тепло", "1251", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The text goes to the plug-in as host text and the pass phrase as bytes in the case's page;
    // `Variants` gets the UTF-8 phrase and must produce a variant that covers that page.
    const std::string base64 =
        EncryptText(ToHostText(c.text), Page(c.page).FromUtf8(c.pass), c.cipher, c.key_hash);
    const std::vector<guess::PassPhraseVariant> variants = Variants(c.pass);
    const std::vector<Candidate> ranked = guess::GuessString(base64, variants, Model(), {});
    EXPECT_EQ(Mismatch(ranked, c.cipher, c.key_hash, Page(c.page)), "");
    EXPECT_EQ(ranked[0].start, ToHostText(c.text));
    // The plaintext is always host text, so its best page is 1251 even when the pass phrase was in
    // utf-8 or 1252.
    EXPECT_EQ(ranked[0].plausibility.code_page, &Page("1251"));
    // Checked only for texts marked `clear`; a short one may rank first without a clear margin.
    if (c.clear) {
      EXPECT_TRUE(guess::Judge(ranked).clear) << ranked[0].plausibility.score;
    }
  }
}

TEST_F(Guess, FilesRankTheSettingsThatMadeThemFirst) {
  std::string english, russian;
  // About 10000 bytes of English with CRLF line ends, and below about 3000 bytes of Russian host
  // text with LF.
  for (int i = 0; english.size() < 10000; ++i) {
    english += "Line " + std::to_string(i) +
               ": the meeting ended late, but we finally agreed on a plan for the spring.\r\n";
  }
  while (russian.size() < 3000)
    russian += ToHostText("Зима в тот год выдалась снежной и долгой. Мы расчищали дорожку.\n");
  // The PDF, PNG, ZIP and JPEG cases come from the sample folder and must be recognised by kind.
  const auto sample = [](const char* name) {
    return ReadFile(fs::path(VARKESH_SAMPLE_DIR) / name);
  };

  struct Case {
    std::string plain;
    int cipher, key_hash;
    const char* kind;
  };

  const Case cases[] = {
      {sample("sample.pdf"), 15, 6, "PDF document"},
      {sample("sample.png"), 0, 9, "PNG image"},
      {sample("sample.zip"), 12, 2, "ZIP archive"},
      {sample("sample.jpg"), 4, 0, "JPEG image"},
      {english, 18, 8, "text"},
      {russian, 7, 4, "text"},
  };
  // The file action gets this ASCII phrase unchanged, so below the winner's variant only needs
  // 1251 among its pages.
  const std::vector<guess::PassPhraseVariant> variants = Variants("Quarterly");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string encrypted = EncryptFile(c.plain, "Quarterly", c.cipher, c.key_hash);
    const std::vector<Candidate> ranked = guess::GuessFile(Bytes(encrypted), variants, Model(), {});
    EXPECT_EQ(Mismatch(ranked, c.cipher, c.key_hash, Page("1251")), "");
    EXPECT_EQ(ranked[0].plausibility.kind, c.kind);
    // `substr` clamps, so a plain shorter than `kStartBytes` is compared whole.
    EXPECT_EQ(ranked[0].start, c.plain.substr(0, guess::kStartBytes));
    EXPECT_TRUE(guess::Judge(ranked).clear) << ranked[0].plausibility.score;
  }
}

TEST_F(Guess, RandomBytesAndAWrongPassPhraseHaveNoClearWinner) {
  const std::vector<guess::PassPhraseVariant> variants = Variants("secret€");
  // Each size is also its seed, so every run scores the same random bytes; they are Base64-encoded
  // first because `GuessString` takes text.
  for (const size_t n : {9, 40, 300}) {
    const std::vector<Candidate> ranked = guess::GuessString(
        EncodeBase64Text(Random(n, static_cast<unsigned>(n))), variants, Model(), {});
    EXPECT_FALSE(guess::Judge(ranked).clear) << n << " bytes: " << ranked[0].plausibility.score;
  }
  for (const size_t n : {700, 70000}) {
    const std::string random = Random(n, static_cast<unsigned>(n));
    const std::vector<Candidate> ranked = guess::GuessFile(Bytes(random), variants, Model(), {});
    EXPECT_FALSE(guess::Judge(ranked).clear) << n << " bytes: " << ranked[0].plausibility.score;
  }
  // The variants differ from the real phrase only by a capital letter, so near-misses must not
  // produce a clear winner either.
  const std::vector<guess::PassPhraseVariant> wrong = Variants("Secret");
  const std::string text = EncryptText("Meet me at the station at half past six.", "secret", 15, 6);
  EXPECT_FALSE(guess::Judge(guess::GuessString(text, wrong, Model(), {})).clear);
  const std::string file =
      EncryptFile(ReadFile(fs::path(VARKESH_SAMPLE_DIR) / "sample.pdf"), "secret", 15, 6);
  EXPECT_FALSE(guess::Judge(guess::GuessFile(Bytes(file), wrong, Model(), {})).clear);
}

TEST_F(Guess, AnExpectedDigestConfirmsTheCandidateWhosePlaintextHasIt) {
  const std::vector<guess::PassPhraseVariant> variants = Variants("digest");
  // Only the `hash` member of each `Expectation` is used; the digests come from `HashSum` on the
  // plaintext.
  const guess::Expectation sha256{HashTable()[6].cls, ""};
  const guess::Expectation md5{HashTable()[2].cls, ""};

  const std::string text = "Too short to tell";
  // A 17-character text, where the digest rather than the score has to pick the candidate.
  const std::string base64 = EncryptText(text, "digest", 9, 9);
  const std::vector<Candidate> strings = guess::GuessString(base64, variants, Model(), {});
  const guess::Candidate* found =
      guess::ConfirmString(strings, base64, {sha256.hash, HashSum(*sha256.hash, text)}, {});
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->cipher->index, 9);
  EXPECT_EQ(found->key_hash->index, 9);
  // A digest of another text matches no candidate, so the result is `nullptr` rather than the
  // best-ranked one.
  EXPECT_EQ(
      guess::ConfirmString(strings, base64, {sha256.hash, HashSum(*sha256.hash, "other")}, {}),
      nullptr);

  // Longer than the part that is scored, so the digest covers what the scores did not see.
  const std::string plain = Random(70000, 3);
  const std::string encrypted = EncryptFile(plain, "digest", 12, 3);
  const std::vector<Candidate> files = guess::GuessFile(Bytes(encrypted), variants, Model(), {});
  // A factory rather than one reader, so each call starts a new reader at the beginning of the
  // encrypted bytes.
  const auto open = [&] { return std::make_unique<MemoryReader>(encrypted); };
  found = guess::ConfirmFile(files, open, {md5.hash, HashSum(*md5.hash, plain)}, {});
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->cipher->index, 12);
  EXPECT_EQ(found->key_hash->index, 3);
  // One extra byte in the plaintext changes the digest, so no candidate is confirmed.
  EXPECT_EQ(guess::ConfirmFile(files, open, {md5.hash, HashSum(*md5.hash, plain + "x")}, {}),
            nullptr);
}

TEST(GuessPassPhrase, CodePagesThatGiveTheSameBytesShareAVariant) {
  std::vector<const CodePage*> missing;
  const auto variants = guess::PassPhraseVariants("secret", DefaultPages(), &missing);
  // ASCII gives the same bytes in all three pages, so there is a single variant listing them in
  // `DefaultPages` order and none is missing.
  ASSERT_EQ(variants.size(), 1u);
  EXPECT_EQ(variants[0].code_pages, DefaultPages());
  EXPECT_TRUE(missing.empty());

  // `missing` was left empty by the first call, so afterwards it holds only what this call
  // reports: 1252, which has no Cyrillic letters. The two variants are the 1251 bytes and the
  // UTF-8 bytes of the source literal.
  const auto cyrillic = guess::PassPhraseVariants("пароль", DefaultPages(), &missing);
  ASSERT_EQ(cyrillic.size(), 2u);
  EXPECT_EQ(cyrillic[0].bytes, Page("1251").FromUtf8("пароль"));
  EXPECT_EQ(cyrillic[1].bytes, "пароль");
  EXPECT_EQ(missing, std::vector<const CodePage*>{&Page("1252")});

  // The euro sign has a byte in both 8-bit pages, and not the same one.
  EXPECT_EQ(guess::PassPhraseVariants("€100", DefaultPages(), nullptr).size(), 3u);
}

// The search keys every cipher from one digest per key hash; that must give the same key as
// the pass phrase itself.
TEST(GuessPassPhrase, ADigestKeysLikeItsPassPhrase) {
  for (const HashEntry& hash : HashTable()) {
    // One digest per key hash, reused for every cipher, as the search does.
    const PassPhraseDigest digest(*hash.cls, "пароль");
    for (const CipherEntry& cipher : CipherTable()) {
      PassPhraseCipher from_digest(*cipher.cls, digest);
      PassPhraseCipher from_phrase(*cipher.cls, *hash.cls, "пароль");
      // The 16-character input fills one 128-bit block or two 64-bit ones.
      EXPECT_EQ(from_digest.EncryptString("sixteen bytes..."),
                from_phrase.EncryptString("sixteen bytes..."))
          << cipher.class_name << " " << hash.class_name;
    }
  }
}

TEST(GuessPlausibility, TextReadsBestInItsOwnCodePage) {
  const std::string russian = "Встретимся на вокзале в половине седьмого";
  // Raw UTF-8 should score best as utf-8, and the same words converted to 1251 or 1252 should
  // score best in that page.
  EXPECT_EQ(Model().ScoreString(Bytes(russian)).code_page, &Page("utf-8"));
  EXPECT_EQ(Model().ScoreString(Bytes(Page("1251").FromUtf8(russian))).code_page, &Page("1251"));
  const std::string german = "Grüße aus München, bis nächste Woche";
  EXPECT_EQ(Model().ScoreString(Bytes(Page("1252").FromUtf8(german))).code_page, &Page("1252"));
  // Random bytes get an empty kind, that is, no recognised kind.
  EXPECT_EQ(Model().ScoreString(Bytes(Random(40, 1))).kind, "");
}

#ifndef _WIN32
// The command as users run it, on data the plug-in encrypted: the table, the verdict, the
// decrypt command for the winner and the exit status.
class GuessCommand : public Guess {
 protected:
  struct Result {
    // -1 when the shell did not exit normally, for instance when it was ended by a signal.
    int status;
    std::string out, err;
  };

  // Runs `varkesh guess` in the scratch folder with VARKESH_PASS holding `pass` and
  // --passphrase-env VARKESH_PASS in front of `args`; `input` is standard input.
  Result Run(const std::string& pass,
             const std::vector<std::string>& args,
             const std::string& input = "") {
    // Written even when empty, so the `<stdin` redirection always finds a file.
    WriteFile(dir_ / "stdin", input);
    // Every value is wrapped in single quotes, so the shell keeps spaces and parentheses such as
    // "report (2).pdf" inside one argument.
    std::string command = "cd '" + dir_.string() + "' && VARKESH_PASS='" + pass + "' '" +
                          VARKESH_CLI + "' guess --passphrase-env VARKESH_PASS";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " <stdin >stdout 2>stderr";
    // `std::system` returns a wait status, which `WIFEXITED` and `WEXITSTATUS` decode; they need
    // `sys/wait.h`, hence the `_WIN32` guard.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir_ / "stdout"),
            ReadFile(dir_ / "stderr")};
  }
};

TEST_F(GuessCommand, PrintsTheWinnerAndTheCommandThatDecryptsWithIt) {
  const std::string text = EncryptText("Meet me at the station at half past six.", "secret", 15, 6);
  const std::string pdf = ReadFile(fs::path(VARKESH_SAMPLE_DIR) / "sample.pdf");
  WriteFile(dir_ / "report.enc", EncryptFile(pdf, "secret", 2, 9));
  const std::string decrypt =
      "varkesh decrypt -c rijndael -k sha256 --code-page 1251 "
      "--passphrase-env VARKESH_PASS --text " +
      text + "\n";

  const Result r = Run("secret", {"--top", "3", "--text", text});
  EXPECT_EQ(r.status, 0) << r.err;
  // Exactly eight lines for `--top 3` on a text; a change in table layout shows up here first.
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 8) << r.out;
  EXPECT_NE(r.out.find("\n   1 "), std::string::npos);
  EXPECT_NE(r.out.find("Rijndael   Sha256     any         \"Meet me at the station at half past "
                       "six.\"\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\nCandidate 1 clearly wins"), std::string::npos) << r.out;
  EXPECT_TRUE(r.out.ends_with("Decrypt with:\n  " + decrypt)) << r.out;

  // The text from standard input, broken over lines.
  std::string broken = text;
  // A line break and a space inside the Base64 text; the command must skip them, and its
  // suggestion reads `--text -` again.
  broken.insert(8, "\n ");
  const Result piped = Run("secret", {"--text", "-"}, broken);
  EXPECT_EQ(piped.status, 0) << piped.out;
  EXPECT_TRUE(piped.out.ends_with(" --passphrase-env VARKESH_PASS --text -\n")) << piped.out;

  // A file, named or from standard input: the output is named for what it turned out to be,
  // and never for a file that exists.
  const Result file = Run("secret", {"report.enc"});
  EXPECT_EQ(file.status, 0) << file.err;
  EXPECT_NE(file.out.find("  PDF document\n"), std::string::npos) << file.out;
  EXPECT_TRUE(
      file.out.ends_with(" -c cast256 -k tiger --code-page 1251 --passphrase-env "
                         "VARKESH_PASS -- report.enc report.pdf\n"))
      << file.out;

  struct Case {
    std::string input;
    std::vector<std::string> existing;
    std::string names;  // how the suggested command ends
  };

  // Standard input becomes "decrypted.pdf", a trailing ".enc" is dropped, taken names are skipped
  // to "(2)" and shell-quoted, and a name starting with "-" still follows "--".
  const std::vector<Case> cases = {
      {"-", {}, "-- - decrypted.pdf"},
      {"report.pdf.enc", {}, "-- report.pdf.enc report.pdf"},
      {"report.enc", {"report.pdf", "report (1).pdf"}, "-- report.enc 'report (2).pdf'"},
      {"-x.enc", {}, "-- -x.enc -x.pdf"},
  };
  for (const Case& c : cases) {
    // Files from earlier cases remain in the folder; every existing name must still read "keep"
    // afterwards.
    for (const std::string& name : c.existing) WriteFile(dir_ / name, "keep");
    if (c.input != "-")
      WriteFile(dir_ / c.input, ReadFile(dir_ / "report.enc"));
    // `--` goes before the input so a name like "-x.enc" is not taken as an option.
    const Result named = c.input == "-" ? Run("secret", {"-"}, ReadFile(dir_ / "report.enc"))
                                        : Run("secret", {"--", c.input});
    EXPECT_TRUE(named.out.ends_with(" VARKESH_PASS " + c.names + "\n")) << named.out << named.err;
    for (const std::string& name : c.existing) EXPECT_EQ(ReadFile(dir_ / name), "keep");
  }
}

TEST_F(GuessCommand, ExitStatus) {
  const std::string shortText = EncryptText("Call Anna", "digest", 9, 9);
  const std::string md5 = HashSum(*HashTable()[2].cls, "Call Anna");
  const std::string sha256 = HashSum(*HashTable()[6].cls, "Call Anna");
  WriteFile(dir_ / "random", Random(5000, 7));
  // A lower-case copy of the digest, so the sha256 option must accept either case.
  std::string lower = sha256;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

  struct Case {
    const char* what;
    std::string pass;
    std::vector<std::string> args;
    int status;
    std::string message;  // found in standard output or standard error
  };

  // Status 0 means a clear winner or a confirmed digest, 1 means no clear winner, no matching
  // digest or an unreadable file, and 2 means bad options. The cases with "x" give 2 although no
  // file "x" exists, so the options are rejected before the input is opened.
  const Case cases[] = {
      {"random bytes", "digest", {"random"}, 1, "No candidate clearly wins"},
      {"wrong pass phrase",
       "Digest",
       {"--text", EncryptText("Meet me at the station at half past six.", "digest", 4, 4)},
       1,
       "The best candidate decrypts with:"},
      {"a digest decides a short text",
       "digest",
       {"--expect-md5", md5, "--text", shortText},
       0,
       "-c mars -k tiger"},
      {"in lower case",
       "digest",
       {"--expect-sha256", lower, "--text", shortText},
       0,
       "has the expected digest"},
      {"no plaintext has the digest",
       "digest",
       {"--expect-md5", std::string(32, '0'), "--text", shortText},
       1,
       "No candidate's plaintext has the expected digest."},
      {"unknown code page",
       "digest",
       {"--code-page", "1251,cp9999", "x"},
       2,
       "varkesh: Unknown code page: cp9999 (known: 1251"},
      {"digest too short", "digest", {"--expect-md5", "00", "x"}, 2, "32 hexadecimal digits"},
      {"digest not hexadecimal",
       "digest",
       {"--expect-sha256", std::string(64, 'g'), "x"},
       2,
       "Not a hexadecimal digest"},
      {"missing file", "digest", {"missing"}, 1, "Cannot open file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Run(c.pass, c.args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    // The message may appear in either stream, so both are searched together.
    EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
  }
}
#endif

}  // namespace
}  // namespace varkesh::test
