/* The library from C and from any language that can call C (Python's ctypes, PHP's FFI, ...):
   the plug-in's encrypted strings and files, hash sums and the algorithm lists.

   Conventions:
   - Every function that can fail returns a varkesh_status; VARKESH_OK is 0, errors are
     negative. No C++ exception leaves the library.
   - varkesh_last_error() gives the message of the last failed call on the calling thread
     (each thread has its own), so the functions can be called from several threads at once.
   - Ciphers and key hashes are chosen by the indices the plug-in stores in its actions
     (cipher 0-18, key hash 0-9); varkesh_cipher_index() and varkesh_hash_index() find them
     by name.
   - Pass phrases and data are byte buffers with a length; the pass phrase's bytes are taken
     as they are (the plug-in hands over the host's ANSI code page, e.g. 1251).
   - Output buffers belong to the caller: *size gives its capacity on entry and the number of
     bytes written on return. When it is too small, VARKESH_ERROR_BUFFER is returned, *size
     holds the size needed and nothing is written.

   The functions and values declared here stay as they are in later versions of the library;
   new ones may be added. */
#ifndef VARKESH_VARKESH_H
#define VARKESH_VARKESH_H

#include <stddef.h>

#include "varkesh/export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum varkesh_status {
  VARKESH_OK = 0,
  /** A null pointer with a nonzero length, an index or a name outside the lists. */
  VARKESH_ERROR_ARGUMENT = -1,
  /** The output buffer is too small; *size holds the size needed. */
  VARKESH_ERROR_BUFFER = -2,
  /** A file could not be opened, created, read or written. */
  VARKESH_ERROR_FILE = -3,
  /** The cryptographic framework refused (for example the key set-up). */
  VARKESH_ERROR_CRYPTO = -4,
  /** Out of memory. */
  VARKESH_ERROR_MEMORY = -5
} varkesh_status;

/** The version of the library linked at run time, e.g. "2.0.0". */
VARKESH_API const char* varkesh_version(void);
/** The same as numbers (2, 0, 0), for a caller that checks it against VARKESH_VERSION_MAJOR
    of the headers it was compiled with (varkesh/version.h); any pointer may be NULL. */
VARKESH_API void varkesh_version_numbers(int* major, int* minor, int* patch);

/** The message of the last failed call on this thread; "" when none failed. Valid until the
    thread's next call into the library. */
VARKESH_API const char* varkesh_last_error(void);

/** The number of ciphers (19) and of key hashes (10). */
VARKESH_API int varkesh_cipher_count(void);
VARKESH_API int varkesh_hash_count(void);

/** The class name of the cipher or hash at an index ("Blowfish", "Sha256"); NULL outside the
    list. The text is static. */
VARKESH_API const char* varkesh_cipher_name(int index);
VARKESH_API const char* varkesh_hash_name(int index);

/** The cipher's maximum key size and block size in bits (0 for the stream cipher), and the
    hash's digest size in bits; -1 outside the list. */
VARKESH_API int varkesh_cipher_max_key_bits(int index);
VARKESH_API int varkesh_cipher_block_bits(int index);
VARKESH_API int varkesh_hash_bits(int index);

/** The index of a cipher or hash given by its index as text ("15") or by name: the class name,
    the algorithm name or a common short name, ignoring case, spaces, '-' and '_' ("rijndael",
    "AES", "3des", "sha-256", "rmd160"). -1 with VARKESH_ERROR_ARGUMENT's message when none
    matches. */
VARKESH_API int varkesh_cipher_index(const char* name);
VARKESH_API int varkesh_hash_index(const char* name);

/** Encrypts `plain` into the string format: Base64 text of as many cipher bytes as `plain`
    has, written with a terminating zero. `base64` needs 4 * ((plain_size + 2) / 3) + 1 bytes;
    *base64_size returns the text's length without the zero. */
VARKESH_API varkesh_status varkesh_encrypt_string(int cipher,
                                                  int key_hash,
                                                  const void* pass_phrase,
                                                  size_t pass_phrase_size,
                                                  const void* plain,
                                                  size_t plain_size,
                                                  char* base64,
                                                  size_t* base64_size);

/** VARKESH_OK when `base64` is well-formed Base64; else VARKESH_ERROR_ARGUMENT, and the
    message says where the fault is (a character outside the alphabet, '=' before the end, a
    length that is not a multiple of 4). A caller that wants to hear of a damaged text rather
    than have it decoded anyway checks it before varkesh_decrypt_string. */
VARKESH_API varkesh_status varkesh_check_base64(const char* base64, size_t base64_size);

/** Decrypts a text in the string format. The Base64 text is read leniently, as the plug-in
    reads it (see varkesh_check_base64); `plain` needs at most base64_size bytes and receives
    no terminating zero (the plaintext may contain zero bytes). A wrong pass phrase, cipher or
    key hash is not an error: it gives other bytes. */
VARKESH_API varkesh_status varkesh_decrypt_string(int cipher,
                                                  int key_hash,
                                                  const void* pass_phrase,
                                                  size_t pass_phrase_size,
                                                  const char* base64,
                                                  size_t base64_size,
                                                  void* plain,
                                                  size_t* plain_size);

/** Encrypts or decrypts the file `source` into the file `destination` (created or replaced) in
    the file format: as many bytes as the source, no header. The two must be different files.
    The output is written to a temporary file beside the destination that takes its place only
    when all of it reached the disk: after any error an existing destination is as it was and
    nothing is left behind. Where a file beside it could not replace it as meant (a folder that
    takes no new files, a sticky folder, other hard links), the output is staged in the
    temporary folder and copied over the destination where it is. A destination that is the
    source, by any name, is refused before any work. */
VARKESH_API varkesh_status varkesh_encrypt_file(int cipher,
                                                int key_hash,
                                                const void* pass_phrase,
                                                size_t pass_phrase_size,
                                                const char* source,
                                                const char* destination);
VARKESH_API varkesh_status varkesh_decrypt_file(int cipher,
                                                int key_hash,
                                                const void* pass_phrase,
                                                size_t pass_phrase_size,
                                                const char* source,
                                                const char* destination);

/** UTF-8 text as a code page's bytes: what the tool does with pass phrases and texts, so that
    they are the bytes the plug-in's host holds. `code_page` by number or name: NULL is 1251,
    the host's; "1252", "866", "koi8-r", "utf-8", ... as the tool lists them. Invalid UTF-8 and
    a character the code page lacks are VARKESH_ERROR_ARGUMENT, with the character named.
    `out` receives no terminating zero. */
VARKESH_API varkesh_status varkesh_from_utf8(
    const char* code_page, const char* utf8, size_t utf8_size, char* out, size_t* out_size);
/** The reverse: a code page's bytes (a decrypted text, say) as UTF-8; every byte has a
    character, so only an unknown code page or a small buffer fails. */
VARKESH_API varkesh_status varkesh_to_utf8(
    const char* code_page, const char* bytes, size_t size, char* utf8, size_t* utf8_size);

/** The file format on memory: `size` bytes from `in` to `out` (the same buffer allowed), as
    varkesh_encrypt_file and varkesh_decrypt_file write a file of those bytes. */
VARKESH_API varkesh_status varkesh_encrypt_bytes(int cipher,
                                                 int key_hash,
                                                 const void* pass_phrase,
                                                 size_t pass_phrase_size,
                                                 const void* in,
                                                 size_t size,
                                                 void* out);
VARKESH_API varkesh_status varkesh_decrypt_bytes(int cipher,
                                                 int key_hash,
                                                 const void* pass_phrase,
                                                 size_t pass_phrase_size,
                                                 const void* in,
                                                 size_t size,
                                                 void* out);

/** The file format on data that arrives in pieces. begin makes a stream (`decrypt` 0 or 1);
    each update takes `size` bytes and writes the output they complete: the format works in
    chunks of 8192 bytes, so that is a multiple of 8192, at most size + 8191 bytes; finish writes
    the rest (less than 8192 bytes) and readies the stream for new data under the same key. The
    output of all the calls is the file format of all the input. When `out` is too small,
    VARKESH_ERROR_BUFFER tells the size needed in *out_size and the call takes nothing. A stream
    is used by one thread at a time; free it with varkesh_file_stream_free (NULL is fine). */
typedef struct varkesh_file_stream varkesh_file_stream;
VARKESH_API varkesh_status varkesh_file_stream_begin(int cipher,
                                                     int key_hash,
                                                     const void* pass_phrase,
                                                     size_t pass_phrase_size,
                                                     int decrypt,
                                                     varkesh_file_stream** stream);
VARKESH_API varkesh_status varkesh_file_stream_update(
    varkesh_file_stream* stream, const void* in, size_t size, void* out, size_t* out_size);
VARKESH_API varkesh_status varkesh_file_stream_finish(varkesh_file_stream* stream,
                                                      void* out,
                                                      size_t* out_size);
VARKESH_API void varkesh_file_stream_free(varkesh_file_stream* stream);

/** A hash sum of data that arrives in pieces, with the hash at `hash` (0-9): begin, any number
    of updates, then finish writes the sum as varkesh_hash does and starts the state over. Free
    it with varkesh_hash_state_free (NULL is fine). */
typedef struct varkesh_hash_state varkesh_hash_state;
VARKESH_API varkesh_status varkesh_hash_begin(int hash, varkesh_hash_state** state);
VARKESH_API varkesh_status varkesh_hash_update(varkesh_hash_state* state,
                                               const void* data,
                                               size_t size);
VARKESH_API varkesh_status varkesh_hash_finish(varkesh_hash_state* state,
                                               char* hex,
                                               size_t* hex_size);
VARKESH_API void varkesh_hash_state_free(varkesh_hash_state* state);

/** One candidate of settings recovery: the settings, and how plausible the plaintext they give
    is, in bits of evidence that it is text or a file of a known kind rather than random bytes
    (30 and more: random bytes reach that about once in a billion tries). */
typedef struct varkesh_guess_candidate {
  int cipher;         /**< 0-18 */
  int key_hash;       /**< 0-9 */
  char code_page[16]; /**< the code page the pass phrase was typed in, e.g. "1251" */
  double score;
  char kind[48]; /**< what the plaintext looks like ("text", "PDF document"); "" when random */
} varkesh_guess_candidate;

/** Settings recovery, as `varkesh guess` does it: every cipher and key hash is tried with the
    pass phrase (UTF-8) in each of the code pages (names separated by commas; NULL is
    "1251,1252,utf-8"), on a text in the string format (`file` 0) or on the start of a file in
    the file format (`file` 1; its first 64 KiB are enough). The best *count candidates are
    written, best first, in the order the tool lists them; *count returns how many. A code page
    that lacks a character of the pass phrase is left out; none that holds it all is
    VARKESH_ERROR_ARGUMENT. */
VARKESH_API varkesh_status varkesh_guess(const char* pass_phrase,
                                         size_t pass_phrase_size,
                                         const char* code_pages,
                                         const void* data,
                                         size_t size,
                                         int file,
                                         varkesh_guess_candidate* candidates,
                                         size_t* count);

/** The hash sum of bytes or of a file's contents with the hash at `hash` (the key-hash list,
    0-9): two uppercase hexadecimal digits per digest byte and a terminating zero. `hex` needs
    hash bits / 4 + 1 bytes (129 suffice for every hash); *hex_size returns the length without
    the zero. */
VARKESH_API varkesh_status
varkesh_hash(int hash, const void* data, size_t data_size, char* hex, size_t* hex_size);
VARKESH_API varkesh_status varkesh_hash_file(int hash,
                                             const char* path,
                                             char* hex,
                                             size_t* hex_size);

#ifdef __cplusplus
}
#endif

#endif
