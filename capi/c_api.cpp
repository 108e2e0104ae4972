// The C functions of varkesh/varkesh.h over the formats unit. Every entry point catches what
// the C++ side throws and turns it into a status and a per-thread message.
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/util/bytes.h"
#include "crypto/util/wipe.h"
#include "files/files.h"
#include "files/streams.h"
#include "guess/guess.h"
#include "text/code_page.h"
#include "varkesh/algorithms.h"
#include "varkesh/base64.h"
#include "varkesh/formats.h"
#include "varkesh/hex.h"
#include "varkesh/io.h"
#include "varkesh/varkesh.h"
#include "varkesh/version.h"

namespace varkesh {
namespace {

// Holds the message of the last failing call made on this thread. Guarded clears it when each
// guarded call starts, so varkesh_last_error reports only the most recent call of the same thread,
// and its pointer stays valid until that thread's next guarded call.
thread_local std::string last_error;

// An error that already knows its status.
class StatusError : public Error {
 public:
  StatusError(varkesh_status status, const std::string& message)
      : Error(message), status_(status) {}

  varkesh_status status() const { return status_; }

 private:
  // The status Guarded returns for this error, in place of the VARKESH_ERROR_CRYPTO that other
  // exceptions get.
  varkesh_status status_;
};

// Turns any exception into a status, because nothing may leave a C entry point. StatusError is
// caught first so its own status wins. Memory failures get VARKESH_ERROR_MEMORY. Every other
// exception becomes VARKESH_ERROR_CRYPTO.
template <class Body>
varkesh_status Guarded(Body&& body) noexcept {
  try {
    // Cleared first, so a call that succeeds leaves an empty message behind it.
    last_error.clear();
    body();
    return VARKESH_OK;
  } catch (const StatusError& e) {
    last_error = e.what();
    return e.status();
  } catch (const std::bad_alloc&) {
    last_error = "Out of memory";
    return VARKESH_ERROR_MEMORY;
  } catch (const std::exception& e) {
    // The framework's own refusals; file errors are turned into StatusError where they arise.
    try {
      // Copying the message can itself throw. Such a throw is swallowed, because the function is
      // noexcept and an escaping exception would end the process. The message then stays empty,
      // but the status is still returned.
      last_error = e.what();
    } catch (...) {
    }
    return VARKESH_ERROR_CRYPTO;
  } catch (...) {
    last_error = "Unknown error";
    return VARKESH_ERROR_CRYPTO;
  }
}

// The text is copied into the exception when it is thrown. Callers can therefore pass c_str() of a
// temporary string, which lives until the end of their full expression. That message is built even
// when `ok` is true.
void Require(bool ok, const char* what) {
  if (!ok)
    throw StatusError(VARKESH_ERROR_ARGUMENT, what);
}

// A null pointer is refused only when a size comes with it. Any pointer with size 0 gives an empty
// view, so a zero-length buffer is never read. For example, (nullptr, 0) is accepted and (nullptr,
// 5) fails with `name`.
std::string_view View(const void* data, size_t size, const char* name) {
  Require(data != nullptr || size == 0, name);
  return size == 0 ? std::string_view() : std::string_view(static_cast<const char*>(data), size);
}

// A negative index is refused before the cast to size_t, where it would turn into a huge value.
// Index -1 gives "Invalid cipher index: -1" with VARKESH_ERROR_ARGUMENT.
const CipherEntry& CipherEntryAt(int index) {
  Require(index >= 0 && static_cast<size_t>(index) < CipherTable().size(),
          ("Invalid cipher index: " + std::to_string(index)).c_str());
  return CipherTable()[static_cast<size_t>(index)];
}

const HashEntry& HashEntryAt(int index) {
  Require(index >= 0 && static_cast<size_t>(index) < HashTable().size(),
          ("Invalid key hash index: " + std::to_string(index)).c_str());
  return HashTable()[static_cast<size_t>(index)];
}

// The cipher index is checked before the key hash, so a call with both wrong reports the cipher. A
// null pass phrase is accepted when its size is 0.
PassPhraseCipher Keyed(int cipher, int key_hash, const void* phrase, size_t phrase_size) {
  const CipherEntry& c = CipherEntryAt(cipher);
  const HashEntry& h = HashEntryAt(key_hash);
  return PassPhraseCipher(*c.cls, *h.cls, View(phrase, phrase_size, "pass phrase is null"));
}

// Checks that the caller's buffer holds `need` bytes; tells the size needed when not.
void CheckRoom(size_t need, const void* buffer, size_t* size) {
  // `size` is required even when a buffer is given, because it is both the capacity read and the
  // length written back.
  Require(size != nullptr, "size is null");
  // A null buffer acts as a size query. `*size` receives the bytes needed and the call returns
  // VARKESH_ERROR_BUFFER, so the caller can allocate and call again.
  if (buffer == nullptr || *size < need) {
    *size = need;
    throw StatusError(VARKESH_ERROR_BUFFER, "The output needs " + std::to_string(need) + " bytes");
  }
}

// Copies `out` (and a terminating zero when `terminate`) into the caller's buffer.
void Deliver(std::string_view out, bool terminate, void* buffer, size_t* size) {
  // The room asked for counts the terminating zero, but `*size` reports the length without it. For
  // example, a 64-character hex sum needs 65 bytes and sets `*size` to 64.
  CheckRoom(out.size() + (terminate ? 1 : 0), buffer, size);
  std::memcpy(buffer, out.data(), out.size());
  if (terminate)
    static_cast<char*>(buffer)[out.size()] = '\0';
  *size = out.size();
}

// Runs a file operation, reporting the files' errors as VARKESH_ERROR_FILE.
template <class Body>
void WithFiles(Body&& body) {
  // Only file errors are mapped here. Any other exception passes through unchanged to Guarded.
  try {
    body();
  } catch (const files::FileError& e) {
    throw StatusError(VARKESH_ERROR_FILE, e.what());
  }
}

varkesh_status TransformFile(bool encrypt,
                             int cipher,
                             int key_hash,
                             const void* phrase,
                             size_t phrase_size,
                             const char* source,
                             const char* destination) {
  return Guarded([&] {
    Require(source != nullptr && destination != nullptr, "file name is null");
    // The names and the cipher choice are checked before any file is touched, so a bad index never
    // creates or empties a destination.
    PassPhraseCipher keyed = Keyed(cipher, key_hash, phrase, phrase_size);
    // Creating the destination empties it: were it the source, the data would be lost.
    std::error_code ec;
    // The error_code form returns false when either path does not exist. A new destination
    // therefore passes, and only two existing names for the same file are refused.
    Require(!std::filesystem::equivalent(source, destination, ec),
            "The source and the destination are the same file");
    WithFiles([&] {
      // The destination takes the output's place only once all of it was written: after any
      // error an existing destination is as it was.
      files::InputFile in = files::InputFile::Open(source, files::Sharing::kReaders);
      files::OutputFile out = files::OutputFile::Create(destination, files::Sharing::kReaders, &in);
      SourceStream reader(in);
      DestinationStream writer(out);
      // A regular file is read and written on a second thread; a pipe goes in smaller steps.
      const auto io = in.Size() ? PassPhraseCipher::FileIo::kSecondThread
                                : PassPhraseCipher::FileIo::kThisThread;
      if (encrypt) {
        keyed.EncryptFileStream(reader, writer, io);
      } else {
        keyed.DecryptFileStream(reader, writer, io);
      }
      // Commit is the last step, after the whole stream was transformed. Any throw before it
      // leaves the destination as described above.
      out.Commit();
    });
  });
}

}  // namespace
}  // namespace varkesh

// The C API's streams: what a caller holds between its calls.
struct varkesh_file_stream {
  // Keyed once at begin. BeginFile restarts it at the start of each file.
  varkesh::PassPhraseCipher cipher;
  bool encrypt;
  // Between calls this holds fewer than kStreamChunk bytes, so update and finish never write past
  // its end.
  std::array<uint8_t, varkesh::kStreamChunk> pending{};  // input short of a whole chunk
  size_t pending_size = 0;

  // The pending bytes may be plain text, so they are wiped when the stream is freed.
  ~varkesh_file_stream() { varkesh::detail::SecureWipeObject(pending); }
};

struct varkesh_hash_state {
  // Owned by the state. Finish re-initializes it, so one state can hash several messages in turn.
  std::unique_ptr<varkesh::Hash> hash;
};

using namespace varkesh;

namespace {

// A null name selects the host's code page. An unknown name is an argument error that quotes the
// name.
const text::CodePage& PageNamed(const char* code_page) {
  if (code_page == nullptr)
    return text::HostCodePage();
  const text::CodePage* page = text::FindCodePage(code_page);
  if (page == nullptr)
    throw StatusError(VARKESH_ERROR_ARGUMENT, std::string("Unknown code page: ") + code_page);
  return *page;
}

// The input is copied to the output and transformed there. memmove is used because `in` and `out`
// may overlap, or be the same buffer. Keyed runs before the empty check, so a bad index is
// reported even for zero bytes. Each call begins a new file, so separate calls never continue one
// another.
void FileBytes(bool encrypt,
               int cipher,
               int key_hash,
               const void* phrase,
               size_t phrase_size,
               const void* in,
               size_t size,
               void* out) {
  Require((in != nullptr && out != nullptr) || size == 0, "buffer is null");
  PassPhraseCipher keyed = Keyed(cipher, key_hash, phrase, phrase_size);
  if (size == 0)
    return;
  std::memmove(out, in, size);
  keyed.BeginFile();
  keyed.ContinueFile(encrypt, static_cast<uint8_t*>(out), size);
}

}  // namespace

extern "C" {

const char* varkesh_version(void) { return Version(); }

// Null pointers are skipped, so a caller can ask for only the parts it needs.
void varkesh_version_numbers(int* major, int* minor, int* patch) {
  // The macros this library was compiled with are the version of the library that runs.
  if (major != nullptr)
    *major = VARKESH_VERSION_MAJOR;
  if (minor != nullptr)
    *minor = VARKESH_VERSION_MINOR;
  if (patch != nullptr)
    *patch = VARKESH_VERSION_PATCH;
}

// Per thread. After a success on this thread it is the empty string.
const char* varkesh_last_error(void) { return last_error.c_str(); }

int varkesh_cipher_count(void) { return static_cast<int>(CipherTable().size()); }

int varkesh_hash_count(void) { return static_cast<int>(HashTable().size()); }

// The class names are string literals, so their views end at a terminating zero.
const char* varkesh_cipher_name(int index) {
  // An index out of range gives null rather than a status, and it leaves last_error untouched. The
  // same holds for the other lookups by index below, which return -1 instead.
  return index >= 0 && index < varkesh_cipher_count()
             ? CipherTable()[static_cast<size_t>(index)].class_name.data()
             : nullptr;
}

const char* varkesh_hash_name(int index) {
  return index >= 0 && index < varkesh_hash_count()
             ? HashTable()[static_cast<size_t>(index)].class_name.data()
             : nullptr;
}

int varkesh_cipher_max_key_bits(int index) {
  return index >= 0 && index < varkesh_cipher_count()
             ? CipherTable()[static_cast<size_t>(index)].cls->max_key_size
             : -1;
}

int varkesh_cipher_block_bits(int index) {
  if (index < 0 || index >= varkesh_cipher_count())
    return -1;
  // A block size that is not positive is reported as 0. This keeps -1 for an index out of range
  // alone.
  const int bits = CipherTable()[static_cast<size_t>(index)].cls->block_size;
  return bits > 0 ? bits : 0;
}

int varkesh_hash_bits(int index) {
  return index >= 0 && index < varkesh_hash_count()
             ? HashTable()[static_cast<size_t>(index)].cls->hash_size
             : -1;
}

// Guarded's status is dropped. A failure shows only as -1, with the reason in varkesh_last_error.
int varkesh_cipher_index(const char* name) {
  int index = -1;
  Guarded([&] {
    Require(name != nullptr, "name is null");
    const CipherEntry* entry = FindCipher(name);
    Require(entry != nullptr, ("Unknown cipher: " + std::string(name)).c_str());
    index = entry->index;
  });
  return index;
}

int varkesh_hash_index(const char* name) {
  int index = -1;
  Guarded([&] {
    Require(name != nullptr, "name is null");
    const HashEntry* entry = FindHash(name);
    Require(entry != nullptr, ("Unknown hash: " + std::string(name)).c_str());
    index = entry->index;
  });
  return index;
}

varkesh_status varkesh_encrypt_string(int cipher,
                                      int key_hash,
                                      const void* pass_phrase,
                                      size_t pass_phrase_size,
                                      const void* plain,
                                      size_t plain_size,
                                      char* base64,
                                      size_t* base64_size) {
  return Guarded([&] {
    const std::string_view text = View(plain, plain_size, "input is null");
    // A Base64 text of n bytes has 4 * ceil(n / 3) characters. For example, 10 bytes give 4 * 4 =
    // 16 characters, plus 1 for the zero, which is 17. Checking this first lets a size query
    // return without deriving a key. Deliver checks the room again for the real output.
    CheckRoom(4 * ((plain_size + 2) / 3) + 1, base64, base64_size);  // known before any work
    PassPhraseCipher keyed = Keyed(cipher, key_hash, pass_phrase, pass_phrase_size);
    Deliver(keyed.EncryptString(text), true, base64, base64_size);
  });
}

varkesh_status varkesh_from_utf8(
    const char* code_page, const char* utf8, size_t utf8_size, char* out, size_t* out_size) {
  return Guarded([&] {
    // A code page that cannot hold a character throws CodePageError, which becomes an argument
    // error. The result is not zero-terminated, since the bytes may contain zeros.
    const text::CodePage& page = PageNamed(code_page);
    const std::string_view text = View(utf8, utf8_size, "input is null");
    std::string bytes;
    try {
      bytes = page.FromUtf8(text);
    } catch (const text::CodePageError& e) {
      throw StatusError(VARKESH_ERROR_ARGUMENT, e.what());
    }
    Deliver(bytes, false, out, out_size);
  });
}

varkesh_status varkesh_to_utf8(
    const char* code_page, const char* bytes, size_t size, char* utf8, size_t* utf8_size) {
  return Guarded([&] {
    const text::CodePage& page = PageNamed(code_page);
    Deliver(page.ToUtf8(View(bytes, size, "input is null")), false, utf8, utf8_size);
  });
}

varkesh_status varkesh_check_base64(const char* base64, size_t base64_size) {
  return Guarded([&] {
    const std::string_view text = View(base64, base64_size, "input is null");
    try {
      // A malformed Base64 text is reported as VARKESH_ERROR_ARGUMENT rather than the crypto
      // status that Guarded would give it.
      CheckBase64(text);
    } catch (const Error& fault) {
      throw StatusError(VARKESH_ERROR_ARGUMENT, fault.what());
    }
  });
}

varkesh_status varkesh_decrypt_string(int cipher,
                                      int key_hash,
                                      const void* pass_phrase,
                                      size_t pass_phrase_size,
                                      const char* base64,
                                      size_t base64_size,
                                      void* plain,
                                      size_t* plain_size) {
  return Guarded([&] {
    const std::string_view text = View(base64, base64_size, "input is null");
    PassPhraseCipher keyed = Keyed(cipher, key_hash, pass_phrase, pass_phrase_size);
    // The plain length is known only after decryption. A size query therefore costs a whole
    // decryption, and the needed size is returned through Deliver.
    std::string out = keyed.DecryptString(text);
    try {
      Deliver(out, false, plain, plain_size);
    } catch (...) {
      // The plain text is wiped whether delivery fails or succeeds. A failure here is usually a
      // buffer that is too small, after which `*plain_size` already holds the size needed.
      detail::SecureWipe(out.data(), out.size());
      throw;
    }
    detail::SecureWipe(out.data(), out.size());
  });
}

varkesh_status varkesh_encrypt_file(int cipher,
                                    int key_hash,
                                    const void* pass_phrase,
                                    size_t pass_phrase_size,
                                    const char* source,
                                    const char* destination) {
  return TransformFile(true, cipher, key_hash, pass_phrase, pass_phrase_size, source, destination);
}

varkesh_status varkesh_decrypt_file(int cipher,
                                    int key_hash,
                                    const void* pass_phrase,
                                    size_t pass_phrase_size,
                                    const char* source,
                                    const char* destination) {
  return TransformFile(false, cipher, key_hash, pass_phrase, pass_phrase_size, source, destination);
}

varkesh_status varkesh_encrypt_bytes(int cipher,
                                     int key_hash,
                                     const void* pass_phrase,
                                     size_t pass_phrase_size,
                                     const void* in,
                                     size_t size,
                                     void* out) {
  return Guarded(
      [&] { FileBytes(true, cipher, key_hash, pass_phrase, pass_phrase_size, in, size, out); });
}

varkesh_status varkesh_decrypt_bytes(int cipher,
                                     int key_hash,
                                     const void* pass_phrase,
                                     size_t pass_phrase_size,
                                     const void* in,
                                     size_t size,
                                     void* out) {
  return Guarded(
      [&] { FileBytes(false, cipher, key_hash, pass_phrase, pass_phrase_size, in, size, out); });
}

varkesh_status varkesh_file_stream_begin(int cipher,
                                         int key_hash,
                                         const void* pass_phrase,
                                         size_t pass_phrase_size,
                                         int decrypt,
                                         varkesh_file_stream** stream) {
  return Guarded([&] {
    Require(stream != nullptr, "stream is null");
    *stream = new varkesh_file_stream{Keyed(cipher, key_hash, pass_phrase, pass_phrase_size),
                                      decrypt == 0};
    (*stream)->cipher.BeginFile();
  });
}

varkesh_status varkesh_file_stream_update(
    varkesh_file_stream* stream, const void* in, size_t size, void* out, size_t* out_size) {
  return Guarded([&] {
    Require(stream != nullptr, "stream is null");
    const std::string_view input = View(in, size, "input is null");
    // Only whole chunks go out. For example, with 10 bytes pending and exactly kStreamChunk new
    // bytes, `whole` is one chunk: the 10 pending bytes plus kStreamChunk - 10 input bytes. The
    // last 10 input bytes stay pending.
    const size_t whole = (stream->pending_size + size) / kStreamChunk * kStreamChunk;
    // When nothing whole is ready, no output buffer is needed and `out` may be null. `*out_size`
    // is still set, to 0.
    if (whole == 0) {
      Require(out_size != nullptr, "size is null");
    } else {
      CheckRoom(whole, out, out_size);
    }
    // The pending bytes first, then the rest of the whole chunks straight from the input.
    auto* to = static_cast<uint8_t*>(out);
    size_t from = 0;
    if (whole != 0) {
      std::memcpy(to, stream->pending.data(), stream->pending_size);
      from = whole - stream->pending_size;
      std::memcpy(to + stream->pending_size, input.data(), from);
      // `whole` is a multiple of kStreamChunk, so the cipher sees only whole chunks until finish.
      stream->cipher.ContinueFile(stream->encrypt, to, whole);
      stream->pending_size = 0;
    }
    // What remains is less than one chunk in every case: when `whole` is 0 the pending bytes plus
    // the input fall short of kStreamChunk, and otherwise pending was emptied. The array therefore
    // holds it.
    std::memcpy(stream->pending.data() + stream->pending_size, input.data() + from, size - from);
    stream->pending_size += size - from;
    *out_size = whole;
  });
}

varkesh_status varkesh_file_stream_finish(varkesh_file_stream* stream,
                                          void* out,
                                          size_t* out_size) {
  return Guarded([&] {
    Require(stream != nullptr, "stream is null");
    // The tail, shorter than a chunk, is transformed as the file's last piece. With nothing
    // pending, `out` may be null.
    const size_t rest = stream->pending_size;
    if (rest == 0) {
      Require(out_size != nullptr, "size is null");
    } else {
      CheckRoom(rest, out, out_size);
      std::memcpy(out, stream->pending.data(), rest);
      stream->cipher.ContinueFile(stream->encrypt, static_cast<uint8_t*>(out), rest);
    }
    *out_size = rest;
    stream->pending_size = 0;
    detail::SecureWipeObject(stream->pending);
    // Clearing, wiping and restarting the cipher lets the same stream go on to a new file.
    stream->cipher.BeginFile();
  });
}

// Deleting null does nothing. The destructor wipes the pending bytes.
void varkesh_file_stream_free(varkesh_file_stream* stream) { delete stream; }

varkesh_status varkesh_hash_begin(int hash, varkesh_hash_state** state) {
  return Guarded([&] {
    Require(state != nullptr, "state is null");
    // Held in a unique_ptr until it is ready, so a throw from create or Init frees it. `*state` is
    // set only on success.
    auto made = std::make_unique<varkesh_hash_state>();
    made->hash = HashEntryAt(hash).cls->create();
    made->hash->Init();
    *state = made.release();
  });
}

varkesh_status varkesh_hash_update(varkesh_hash_state* state, const void* data, size_t size) {
  return Guarded([&] {
    Require(state != nullptr, "state is null");
    state->hash->Update(View(data, size, "input is null"));
  });
}

varkesh_status varkesh_hash_finish(varkesh_hash_state* state, char* hex, size_t* hex_size) {
  return Guarded([&] {
    Require(state != nullptr, "state is null");
    // The room is checked before Final. A buffer that is too small therefore leaves the running
    // hash intact, and the caller can retry with a larger one.
    CheckRoom(state->hash->DigestBytes() * 2 + 1, hex, hex_size);
    std::vector<uint8_t> digest(state->hash->DigestBytes());
    state->hash->Final(digest.data());
    // Re-initialized after Final, so the state is ready for a new message.
    state->hash->Init();
    Deliver(ToHex(digest), true, hex, hex_size);
  });
}

void varkesh_hash_state_free(varkesh_hash_state* state) { delete state; }

varkesh_status varkesh_guess(const char* pass_phrase,
                             size_t pass_phrase_size,
                             const char* code_pages,
                             const void* data,
                             size_t size,
                             int file,
                             varkesh_guess_candidate* candidates,
                             size_t* count) {
  return Guarded([&] {
    // `*count` is the capacity of `candidates` going in and the number written coming out.
    Require(count != nullptr, "count is null");
    // A null array is allowed with a capacity of 0. The search still runs, and `*count` comes back
    // 0.
    Require(candidates != nullptr || *count == 0, "candidates is null");
    const std::string_view typed = View(pass_phrase, pass_phrase_size, "pass phrase is null");
    const std::string_view input = View(data, size, "input is null");
    // Empty data is refused, since the search has nothing to judge.
    Require(!input.empty(), "The data is empty: nothing to go by");
    std::vector<const text::CodePage*> pages;
    for (const std::string& name :
         text::CodePageNames(code_pages != nullptr ? code_pages : guess::kDefaultCodePages)) {
      const text::CodePage* page = text::FindCodePage(name);
      Require(page != nullptr, ("Unknown code page: " + name).c_str());
      if (std::find(pages.begin(), pages.end(), page) == pages.end())
        pages.push_back(page);
    }
    const std::vector<guess::PassPhraseVariant> variants =
        guess::PassPhraseVariants(typed, pages, nullptr);
    // Refused when no listed code page can encode the typed pass phrase, since no candidate key
    // could be made.
    Require(!variants.empty(), "No code page holds every character of the pass phrase");
    const guess::PlausibilityModel model(pages);
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    const std::vector<guess::Candidate> ranked =
        file != 0 ? guess::GuessFile(bytes.first(std::min(bytes.size(), guess::kFilePrefix)),
                                     variants, model, {})
                  : guess::GuessString(input, variants, model, {});
    const size_t n = std::min(*count, ranked.size());
    for (size_t i = 0; i < n; ++i) {
      const guess::Candidate& c = ranked[i];
      varkesh_guess_candidate& out = candidates[i];
      // Each record is zeroed first, and the copies below stop one byte short of the fields'
      // sizes. The code page and kind texts therefore always end in a zero, cut short when too
      // long.
      out = {};
      out.cipher = c.cipher->index;
      out.key_hash = c.key_hash->index;
      const std::string_view page = guess::PassPhraseCodePage(c).Name();
      page.copy(out.code_page, std::min(page.size(), sizeof(out.code_page) - 1));
      out.score = c.plausibility.score;
      c.plausibility.kind.copy(out.kind,
                               std::min(c.plausibility.kind.size(), sizeof(out.kind) - 1));
    }
    *count = n;
  });
}

varkesh_status varkesh_hash(
    int hash, const void* data, size_t data_size, char* hex, size_t* hex_size) {
  return Guarded([&] {
    // The hash index is checked before the input pointer.
    const HashEntry& entry = HashEntryAt(hash);
    Deliver(HashSum(*entry.cls, View(data, data_size, "input is null")), true, hex, hex_size);
  });
}

varkesh_status varkesh_hash_file(int hash, const char* path, char* hex, size_t* hex_size) {
  return Guarded([&] {
    const HashEntry& entry = HashEntryAt(hash);
    Require(path != nullptr, "file name is null");
    std::string sum;
    WithFiles([&] {
      // The path is passed as the caller gave it, and file errors come back as VARKESH_ERROR_FILE.
      FileReader in(path);
      sum = HashSum(*entry.cls, in);
    });
    Deliver(sum, true, hex, hex_size);
  });
}

}  // extern "C"
