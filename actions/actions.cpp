#include "actions/actions.h"

#include "actions/table.h"
#include "files/files.h"
#include "files/streams.h"
#include "formats/action_hashes.h"
#include "hostlink/host_text.h"
#include "hostlink/integer_rule.h"
#include "varkesh/algorithms.h"
#include "varkesh/formats.h"

namespace varkesh {

namespace at = actions::at;

namespace {

// The three numbers of the cipher actions, converted in parameter order so that the first bad
// one is the one reported. Indices outside the tables are refused before anything is opened or
// created: run on the bare base classes they would copy a file unencrypted, or report success
// with nothing done.
struct CipherChoice {
  const CipherClass& cipher;
  const HashClass& key_hash;
  bool encrypt;
};

CipherChoice ReadCipherChoice(Parameters p) {
  const int32_t cipher = ToInteger(p[at::kCipher]);
  const int32_t key_hash = ToInteger(p[at::kKeyHash]);
  const int32_t way = ToInteger(p[at::kDirection]);
  return {CipherAt(cipher), HashAt(key_hash), way == 0};
}

// A file name from the host as the system takes it. Windows reads the host's text in its ANSI
// code page; elsewhere names are UTF-8, so the host's text is converted.
std::string SystemName(const std::string& host_text) {
#ifdef _WIN32
  return host_text;
#else
  return FromHostText(host_text);
#endif
}

// Runs a step that opens files named by the host. Elsewhere than on Windows a failure names the
// file in UTF-8; the host is given its own text back.
template <class Step>
auto WithSystemNames(const Step& step) {
#ifdef _WIN32
  return step();
#else
  try {
    return step();
  } catch (const files::FileError& failure) {
    throw Error(ToHostText(failure.what()));
  }
#endif
}

}  // namespace

bool RunFileCipher(Parameters p) {
  return WithSystemNames([&] {
    const std::string source = SystemName(p[at::kData]);
    const std::string destination = SystemName(p[at::kResult]);
    if (!files::IsExistingFile(source))
      return false;
    const CipherChoice choice = ReadCipherChoice(p);
    using files::Sharing;
    files::InputFile in = files::InputFile::Open(source, Sharing::kNothing);
    // The destination is replaced only when everything was written: a full disk or an
    // interrupted run leaves its old contents.
    files::OutputFile out = files::OutputFile::Create(destination, Sharing::kNothing, &in);
    PassPhraseCipher keyed(choice.cipher, choice.key_hash, p[at::kPassPhrase]);
    SourceStream reader(in);
    DestinationStream writer(out);
    if (choice.encrypt) {
      keyed.EncryptFileStream(reader, writer);
    } else {
      keyed.DecryptFileStream(reader, writer);
    }
    out.Commit();
    return true;
  });
}

bool RunStringCipher(Parameters p, const SetVariable& set_variable) {
  const CipherChoice choice = ReadCipherChoice(p);
  PassPhraseCipher keyed(choice.cipher, choice.key_hash, p[at::kPassPhrase]);
  const std::string& text = p[at::kData];
  const std::string result = choice.encrypt ? keyed.EncryptString(text) : keyed.DecryptString(text);
  set_variable(p[at::kResult], result);
  return true;
}

bool RunFileHashing(Parameters p, const SetVariable& set_variable) {
  const std::string sum = WithSystemNames([&] {
    // The file is opened first: a missing file is reported before a bad index.
    files::InputFile in =
        files::InputFile::Open(SystemName(p[at::kData]), files::Sharing::kNothing);
    const HashClass& hash = HashingActionHash(ToInteger(p[at::kHash]));
    SourceStream reader(in);
    return HashSum(hash, reader);
  });
  set_variable(p[at::kResult], sum);
  return true;
}

bool RunStringHashing(Parameters p, const SetVariable& set_variable) {
  set_variable(p[at::kResult], HashSum(HashingActionHash(ToInteger(p[at::kHash])), p[at::kData]));
  return true;
}

bool RunAction(int32_t id, Parameters p, const SetVariable& set_variable) {
  switch (id) {
    case actions::kFileCipher:
      return RunFileCipher(p);
    case actions::kStringCipher:
      return RunStringCipher(p, set_variable);
    case actions::kFileHashing:
      return RunFileHashing(p, set_variable);
    case actions::kStringHashing:
      return RunStringHashing(p, set_variable);
    default:
      return false;
  }
}

}  // namespace varkesh
