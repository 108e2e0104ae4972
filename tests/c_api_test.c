/* The C API from a C program: values from the format vectors (computed independently), the
   caller-buffer protocol, errors as codes and per-thread messages, files, and the lists. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "varkesh/varkesh.h"
#include "varkesh/version.h"

/* Totals over all checks; main prints them and exits with 1 if any check failed. */
static int failures = 0;
static int checks = 0;

/* Reports file, line and the condition's text and keeps going, so one run lists every failing
   check; the do-while makes it a single statement. */
#define CHECK(condition)                                                      \
  do {                                                                        \
    ++checks;                                                                 \
    if (!(condition)) {                                                       \
      ++failures;                                                             \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
    }                                                                         \
  } while (0)

/* Rijndael (15) keyed with MD5 (2) of the code-page 1251 word for "password". */
static const char kPhrase[] = "\xEF\xE0\xF0\xEE\xEB\xFC";
/* Seventeen bytes with a zero at index 4, so a decrypt must return a length rather than stop at a
   terminator. */
static const unsigned char kPlain[] = {0x22, 0x84, 0x06, 0xf2, 0x00, 0x89, 0x6f, 0xbd, 0xa0,
                                       0xc6, 0x23, 0x86, 0x82, 0xb1, 0x74, 0x15, 0x41};
/* 24 characters, since 4 * ((17 + 2) / 3) = 24; encrypting kPlain therefore needs 25 bytes with
   the terminating zero. */
static const char kBase64[] = "XdJfiCUo7yXZ4z9xJVCkzaM=";
static const unsigned char kFileOut[] = {0x9b, 0x11, 0x57, 0xd2, 0x0c, 0x31, 0xc7, 0x4e, 0x32,
                                         0xa4, 0x0d, 0x87, 0x32, 0x5b, 0xbb, 0xfb, 0x98};

static void Strings(void) {
  char text[64];
  unsigned char plain[64];
  size_t size = sizeof text;
  CHECK(varkesh_encrypt_string(15, 2, kPhrase, 6, kPlain, sizeof kPlain, text, &size) ==
        VARKESH_OK);
  CHECK(size == strlen(kBase64) && strcmp(text, kBase64) == 0);

  size = sizeof plain;
  CHECK(varkesh_decrypt_string(15, 2, kPhrase, 6, kBase64, strlen(kBase64), plain, &size) ==
        VARKESH_OK);
  CHECK(size == sizeof kPlain && memcmp(plain, kPlain, size) == 0); /* the zero byte included */

  /* Too small a buffer, or none: the size needed, nothing written. */
  memset(text, '#', sizeof text);
  /* One byte short: the call must fail, report 25 and leave the '#' fill untouched. */
  size = strlen(kBase64); /* no room for the terminating zero */
  CHECK(varkesh_encrypt_string(15, 2, kPhrase, 6, kPlain, sizeof kPlain, text, &size) ==
        VARKESH_ERROR_BUFFER);
  CHECK(size == strlen(kBase64) + 1 && text[0] == '#');
  /* A null buffer of capacity 0 asks only for the size, which comes back as exactly the 17 plain
     bytes. */
  size = 0;
  CHECK(varkesh_decrypt_string(15, 2, kPhrase, 6, kBase64, strlen(kBase64), NULL, &size) ==
        VARKESH_ERROR_BUFFER);
  CHECK(size == sizeof kPlain);

  /* The plug-in's text is well formed; one cut short is not, and the message says why. */
  CHECK(varkesh_check_base64(kBase64, strlen(kBase64)) == VARKESH_OK);
  CHECK(varkesh_check_base64(kBase64, strlen(kBase64) - 1) == VARKESH_ERROR_ARGUMENT);
  CHECK(strstr(varkesh_last_error(), "not a multiple of 4") != NULL);

  /* Empty input, empty pass phrase (a null pointer with size 0 is fine). */
  size = sizeof text;
  /* Null pointers pass only because their sizes are 0; the output is an empty string, still
     terminated. */
  CHECK(varkesh_encrypt_string(0, 0, NULL, 0, NULL, 0, text, &size) == VARKESH_OK);
  CHECK(size == 0 && text[0] == '\0');
}

static void Errors(void) {
  char text[64];
  size_t size = sizeof text;
  /* 19 is one past the last cipher index (0-18); the message must carry the rejected number
     exactly. */
  CHECK(varkesh_encrypt_string(19, 2, "x", 1, "a", 1, text, &size) == VARKESH_ERROR_ARGUMENT);
  CHECK(strcmp(varkesh_last_error(), "Invalid cipher index: 19") == 0);
  CHECK(varkesh_encrypt_string(0, -1, "x", 1, "a", 1, text, &size) == VARKESH_ERROR_ARGUMENT);
  CHECK(strcmp(varkesh_last_error(), "Invalid key hash index: -1") == 0);
  /* A null pass phrase with a nonzero length is refused, unlike the size-0 case in Strings; a null
     size pointer below is refused too. */
  CHECK(varkesh_encrypt_string(0, 0, NULL, 3, "a", 1, text, &size) == VARKESH_ERROR_ARGUMENT);
  CHECK(varkesh_hash(2, "abc", 3, text, NULL) == VARKESH_ERROR_ARGUMENT);
  /* A call that succeeds clears the message. */
  CHECK(varkesh_hash(2, "abc", 3, text, &size) == VARKESH_OK);
  CHECK(strcmp(varkesh_last_error(), "") == 0);
}

static void Hashes(void) {
  char hex[129];
  size_t size = sizeof hex;
  /* The index is found by name; the digest of "abc" must be the standard MD5 value in 32 uppercase
     digits. */
  CHECK(varkesh_hash(varkesh_hash_index("md5"), "abc", 3, hex, &size) == VARKESH_OK);
  CHECK(size == 32 && strcmp(hex, "900150983CD24FB0D6963F7D28E17F72") == 0);
  size = 64; /* SHA-512 needs 129 */
  /* Hash 8 needs 512 / 4 + 1 = 129 bytes, so a capacity of 64 fails and reports 129 even for empty
     input. */
  CHECK(varkesh_hash(8, "", 0, hex, &size) == VARKESH_ERROR_BUFFER && size == 129);
}

static void WriteBytes(const char* path, const void* bytes, size_t size) {
  FILE* f = fopen(path, "wb");
  CHECK(f != NULL);
  if (f != NULL) {
    CHECK(fwrite(bytes, 1, size, f) == size);
    fclose(f);
  }
}

/* Returns the bytes read, at most capacity, or 0 when the file cannot be opened; callers compare
   it with the size they expect. */
static size_t ReadBytes(const char* path, unsigned char* bytes, size_t capacity) {
  FILE* f = fopen(path, "rb");
  size_t n = 0;
  if (f != NULL) {
    n = fread(bytes, 1, capacity, f);
    fclose(f);
  }
  return n;
}

/* Paths sit under dir, the command-line folder or the current one; missing is never created, so
   opening it must fail. */
static void Files(const char* dir) {
  char plain[512], encrypted[512], decrypted[512], missing[512];
  unsigned char bytes[64];
  char hex[129];
  size_t size = sizeof hex;
  snprintf(plain, sizeof plain, "%s/plain", dir);
  snprintf(encrypted, sizeof encrypted, "%s/encrypted", dir);
  snprintf(decrypted, sizeof decrypted, "%s/decrypted", dir);
  snprintf(missing, sizeof missing, "%s/missing", dir);
  WriteBytes(plain, kPlain, sizeof kPlain);

  CHECK(varkesh_encrypt_file(15, 2, kPhrase, 6, plain, encrypted) == VARKESH_OK);
  CHECK(ReadBytes(encrypted, bytes, sizeof bytes) == sizeof kFileOut &&
        memcmp(bytes, kFileOut, sizeof kFileOut) == 0);
  CHECK(varkesh_decrypt_file(15, 2, kPhrase, 6, encrypted, decrypted) == VARKESH_OK);
  CHECK(ReadBytes(decrypted, bytes, sizeof bytes) == sizeof kPlain &&
        memcmp(bytes, kPlain, sizeof kPlain) == 0);

  /* The file's sum must equal the sum of the same 17 bytes in memory; size is reset afterwards
     because this call left 32 in it. */
  CHECK(varkesh_hash_file(2, plain, hex, &size) == VARKESH_OK);
  size = sizeof hex;
  {
    char from_bytes[129];
    size_t n = sizeof from_bytes;
    CHECK(varkesh_hash(2, kPlain, sizeof kPlain, from_bytes, &n) == VARKESH_OK);
    CHECK(strcmp(hex, from_bytes) == 0);
  }

  /* Only the 16-character prefix is compared, since the rest of the message holds the path and the
     reason. */
  CHECK(varkesh_encrypt_file(15, 2, kPhrase, 6, missing, encrypted) == VARKESH_ERROR_FILE);
  CHECK(strncmp(varkesh_last_error(), "Cannot open file", 16) == 0);
  CHECK(varkesh_hash_file(2, missing, hex, &size) == VARKESH_ERROR_FILE);
  /* A source that fails while it is read leaves an existing destination as it was. */
  CHECK(varkesh_encrypt_file(15, 2, kPhrase, 6, "/proc/self/mem", decrypted) == VARKESH_ERROR_FILE);
  CHECK(strncmp(varkesh_last_error(), "Cannot read file", 16) == 0);
  CHECK(ReadBytes(decrypted, bytes, sizeof bytes) == sizeof kPlain &&
        memcmp(bytes, kPlain, sizeof kPlain) == 0);
  /* The same file on both sides would be emptied before it is read: refused, left alone. */
  CHECK(varkesh_encrypt_file(15, 2, kPhrase, 6, plain, plain) == VARKESH_ERROR_ARGUMENT);
  CHECK(ReadBytes(plain, bytes, sizeof bytes) == sizeof kPlain);
  remove(plain);
  remove(encrypted);
  remove(decrypted);
}

/* Block size 0 at index 12 marks the stream cipher; indices are found by class name, alias and
   plain number. */
static void Lists(void) {
  CHECK(varkesh_cipher_count() == 19 && varkesh_hash_count() == 10);
  CHECK(strcmp(varkesh_cipher_name(4), "TripleDes") == 0);
  CHECK(strcmp(varkesh_hash_name(9), "Tiger") == 0);
  CHECK(varkesh_cipher_name(19) == NULL && varkesh_hash_name(-1) == NULL);
  CHECK(varkesh_cipher_index("AES") == 15 && varkesh_cipher_index("3des") == 4);
  CHECK(varkesh_cipher_index("12") == 12 && varkesh_hash_index("sha-256") == 6);
  CHECK(varkesh_cipher_index("enigma") == -1);
  CHECK(strcmp(varkesh_last_error(), "Unknown cipher: enigma") == 0);
  CHECK(varkesh_cipher_block_bits(12) == 0 && varkesh_cipher_block_bits(2) == 128);
  CHECK(varkesh_cipher_max_key_bits(9) == 1248 && varkesh_hash_bits(0) == 256);
  CHECK(strcmp(varkesh_version(), VARKESH_VERSION_STRING) == 0);
  int major = -1, minor = -1, patch = -1;
  varkesh_version_numbers(&major, &minor, &patch);
  CHECK(major == VARKESH_VERSION_MAJOR && minor == VARKESH_VERSION_MINOR &&
        patch == VARKESH_VERSION_PATCH);
}

/* A Cyrillic pass phrase as the host holds it, and back; what the code page lacks is named. */
static void CodePages(void) {
  static const char kUtf8[] = "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C"; /* пароль */
  static const char k1251[] = "\xEF\xE0\xF0\xEE\xEB\xFC";
  char out[32];
  size_t size = sizeof out;
  /* A NULL code page means 1251, so the result must equal k1251 byte for byte; the reverse call
     must restore the UTF-8 bytes. */
  CHECK(varkesh_from_utf8(NULL, kUtf8, strlen(kUtf8), out, &size) == VARKESH_OK);
  CHECK(size == strlen(k1251) && memcmp(out, k1251, size) == 0);
  size = sizeof out;
  CHECK(varkesh_to_utf8("1251", k1251, strlen(k1251), out, &size) == VARKESH_OK);
  CHECK(size == strlen(kUtf8) && memcmp(out, kUtf8, size) == 0);
  size = sizeof out;
  /* Code page 1252 lacks the Cyrillic letters, so the call fails and its message must mention
     1252. */
  CHECK(varkesh_from_utf8("1252", kUtf8, strlen(kUtf8), out, &size) == VARKESH_ERROR_ARGUMENT);
  CHECK(strstr(varkesh_last_error(), "1252") != NULL);
  CHECK(varkesh_to_utf8("klingon", "x", 1, out, &size) == VARKESH_ERROR_ARGUMENT);
  CHECK(strcmp(varkesh_last_error(), "Unknown code page: klingon") == 0);
}

/* The file format on memory and in pieces of any size gives the file's bytes; a hash in pieces
   gives the sum. */
static void Streams(const char* dir) {
  /* Static, so the four 30000-byte buffers are off the stack; i * 7 + i / 256 keeps data from
     repeating every 256 bytes. */
  static unsigned char data[30000], whole[sizeof data], pieces[sizeof data], file[sizeof data];
  /* Sizes around the 8192-byte chunk, each cut to what remains; the loop ends after six pieces: 1,
     100, 8191, 8193, 5000 and 8515. */
  static const size_t kPieces[] = {1, 100, 8191, 8193, 5000, 10000, 8192, 1000000};
  char path[512], encrypted[512], hex[129], expected[129];
  size_t i, at, done, size, round;
  varkesh_file_stream* stream = NULL;
  varkesh_hash_state* state = NULL;
  for (i = 0; i < sizeof data; ++i) data[i] = (unsigned char)(i * 7 + i / 256);
  snprintf(path, sizeof path, "%s/stream-plain", dir);
  snprintf(encrypted, sizeof encrypted, "%s/stream-encrypted", dir);
  WriteBytes(path, data, sizeof data);
  /* The file written here is the reference: encrypting in memory must match it, and decrypting a
     copy in place must restore data. */
  CHECK(varkesh_encrypt_file(2, 6, "pw", 2, path, encrypted) == VARKESH_OK);
  CHECK(ReadBytes(encrypted, file, sizeof file) == sizeof file);
  CHECK(varkesh_encrypt_bytes(2, 6, "pw", 2, data, sizeof data, whole) == VARKESH_OK);
  CHECK(memcmp(whole, file, sizeof file) == 0);
  memcpy(pieces, whole, sizeof whole); /* in place */
  CHECK(varkesh_decrypt_bytes(2, 6, "pw", 2, pieces, sizeof pieces, pieces) == VARKESH_OK);
  CHECK(memcmp(pieces, data, sizeof data) == 0);

  CHECK(varkesh_file_stream_begin(2, 6, "pw", 2, 0, &stream) == VARKESH_OK);
  for (round = 0; round < 2; ++round) { /* finish readies the stream for the next data */
    /* Zeroing first makes each round's output be checked afresh rather than left over from the
       round before. */
    memset(pieces, 0, sizeof pieces);
    for (i = 0, at = 0, done = 0; at < sizeof data; at += size, ++i) {
      size_t n = sizeof pieces - done;
      size = kPieces[i] < sizeof data - at ? kPieces[i] : sizeof data - at;
      /* Output comes only in whole chunks: after 1, 101, 8292, 16485, 21485 and 30000 bytes in,
         the totals are 0, 0, 8192, 16384, 16384 and 24576. */
      CHECK(varkesh_file_stream_update(stream, data + at, size, pieces + done, &n) == VARKESH_OK);
      CHECK(n % 8192 == 0);
      done += n;
    }
    size = sizeof pieces - done;
    /* Finish writes the remaining 30000 - 24576 = 5424 bytes, completing the same bytes as the
       whole-buffer result. */
    CHECK(varkesh_file_stream_finish(stream, pieces + done, &size) == VARKESH_OK);
    CHECK(done + size == sizeof data && memcmp(pieces, whole, sizeof whole) == 0);
  }
  /* An output buffer too small for the chunk that completes: the size needed, nothing taken. */
  size = 0;
  CHECK(varkesh_file_stream_update(stream, data, 8192, pieces, &size) == VARKESH_ERROR_BUFFER);
  CHECK(size == 8192);
  varkesh_file_stream_free(stream);

  size = sizeof expected;
  CHECK(varkesh_hash(6, data, sizeof data, expected, &size) == VARKESH_OK);
  CHECK(varkesh_hash_begin(6, &state) == VARKESH_OK);
  /* Four pieces of 7000 and a final 2000 must give the whole buffer's sum; 10 below is one past
     the last key hash. */
  for (at = 0; at < sizeof data; at += 7000)
    CHECK(varkesh_hash_update(state, data + at,
                              sizeof data - at < 7000 ? sizeof data - at : 7000) == VARKESH_OK);
  size = sizeof hex;
  CHECK(varkesh_hash_finish(state, hex, &size) == VARKESH_OK && strcmp(hex, expected) == 0);
  varkesh_hash_state_free(state);
  CHECK(varkesh_hash_begin(10, &state) == VARKESH_ERROR_ARGUMENT);
  remove(path);
  remove(encrypted);
}

/* Settings recovery finds the settings of a text and of a file, best first. */
static void Guess(void) {
  static const char kText[] = "Meet me at the station at half past six, by the old clock.";
  char base64[128];
  unsigned char file[sizeof kText];
  varkesh_guess_candidate best[3];
  size_t size = sizeof base64, count = 3;
  CHECK(varkesh_encrypt_string(15, 6, "secret", 6, kText, strlen(kText), base64, &size) ==
        VARKESH_OK);
  /* size is the text's length without the zero, 80 for these 58 bytes; a NULL list tries 1251,
     1252 and utf-8. */
  CHECK(varkesh_guess("secret", 6, NULL, base64, size, 0, best, &count) == VARKESH_OK);
  CHECK(count == 3 && best[0].cipher == 15 && best[0].key_hash == 6);
  CHECK(best[0].score >= 30 && best[0].score > best[1].score && strcmp(best[0].kind, "text") == 0);
  /* sizeof file counts kText's terminating zero, so 59 bytes go through the file format; only code
     page 1251 is tried on it. */
  CHECK(varkesh_encrypt_bytes(2, 9, "secret", 6, kText, sizeof file, file) == VARKESH_OK);
  count = 1;
  CHECK(varkesh_guess("secret", 6, "1251", file, sizeof file, 1, best, &count) == VARKESH_OK);
  CHECK(count == 1 && best[0].cipher == 2 && best[0].key_hash == 9);
  /* count is still 1 from the call before; an unknown code-page name fails the whole search. */
  CHECK(varkesh_guess("secret", 6, "klingon", base64, size, 0, best, &count) ==
        VARKESH_ERROR_ARGUMENT);
}

/* Each thread sees the message of its own last failure. */
static void* FailWith(void* name) {
  int i;
  /* Each round needs a failed lookup and then this thread's own name in the message; another
     thread's name would mean a shared message. NULL means all 1000 rounds passed. */
  for (i = 0; i < 1000; ++i) {
    if (varkesh_hash_index((const char*)name) != -1 ||
        strstr(varkesh_last_error(), (const char*)name) == NULL)
      return (void*)1;
  }
  return NULL;
}

/* One thread's share of the work: every kind of call, its results folded into one sum. */
enum { kWorkers = 8, kWorkSize = 20000 };

static void* Work(void* seed) {
  /* One result slot per worker index, returned to the caller; a later call with that index
     overwrites it, so callers copy it out. */
  static char sums[kWorkers][1024];
  const int n = (int)(size_t)seed;
  unsigned char data[kWorkSize], out[kWorkSize + 8192];
  char text[4 * kWorkSize / 3 + 8], hex[129], utf8[64];
  char* sum = sums[n];
  size_t size, piece, total = 0;
  int i;
  varkesh_file_stream* stream = NULL;
  varkesh_hash_state* state = NULL;
  for (i = 0; i < kWorkSize; ++i) data[i] = (unsigned char)(i * 7 + n);
  sum[0] = '\0';
  size = sizeof text;
  /* Cipher n * 2 and key hash n stay within 0-18 and 0-9 for n up to 7; only 999 bytes are
     encrypted, far less than text holds. */
  if (varkesh_encrypt_string(n * 2, n, kPhrase, 6, data, 999, text, &size) != VARKESH_OK ||
      varkesh_encrypt_bytes(n, n % 10, kPhrase, 6, data, kWorkSize, out) != VARKESH_OK)
    return NULL;
  size = sizeof hex;
  varkesh_hash(n, out, kWorkSize, hex, &size);
  strncat(sum, text + strlen(text) - 16, 16);
  strcat(sum, hex);
  /* The file format in pieces and a hash in pieces give the same as the whole. */
  varkesh_file_stream_begin(n, n % 10, kPhrase, 6, 0, &stream);
  varkesh_hash_begin(9 - n, &state);
  /* Pieces of 3000: six full ones and a final 2000, with chunked output appended at out + total. */
  for (i = 0; i < kWorkSize; i += 3000) {
    piece = kWorkSize - (size_t)i < 3000 ? kWorkSize - (size_t)i : 3000;
    size = sizeof out - total;
    varkesh_file_stream_update(stream, data + i, piece, out + total, &size);
    total += size;
    varkesh_hash_update(state, data + i, piece);
  }
  size = sizeof out - total;
  /* total reaches 20000: 16384 from the updates, in two chunks, plus the 3616 finish writes. */
  varkesh_file_stream_finish(stream, out + total, &size);
  total += size;
  size = sizeof hex;
  varkesh_hash(n, out, total, hex, &size);
  strcat(sum, hex);
  size = sizeof hex;
  varkesh_hash_finish(state, hex, &size);
  strcat(sum, hex);
  varkesh_file_stream_free(stream);
  varkesh_hash_state_free(state);
  size = sizeof utf8;
  /* Odd workers read the bytes as code page 866, even ones as the default; the result has no
     terminating zero, hence strncat with size. */
  varkesh_to_utf8(n % 2 ? "866" : NULL, kPhrase, 6, utf8, &size);
  strncat(sum, utf8, size);
  return sum;
}

/* Runs Work 21 times, copying the first result because each later call rewrites the same slot;
   returns NULL if any repeat differs. */
static void* WorkRepeatedly(void* seed) {
  char first[1024];
  void* sum = Work(seed);
  int i;
  strcpy(first, (const char*)sum);
  for (i = 0; i < 20; ++i) {
    if (strcmp(Work(seed), first) != 0)
      return NULL;
  }
  return sum;
}

static void Threads(void) {
  pthread_t a, b, workers[kWorkers];
  void* ra = (void*)1;
  void* rb = (void*)1;
  char alone[kWorkers][1024];
  size_t n;
  /* Two threads fail lookups at once; ra and rb start at 1, so a join that fails still counts as a
     failure. */
  CHECK(pthread_create(&a, NULL, FailWith, (void*)"whirlpool") == 0);
  CHECK(pthread_create(&b, NULL, FailWith, (void*)"snefru") == 0);
  pthread_join(a, &ra);
  pthread_join(b, &rb);
  CHECK(ra == NULL && rb == NULL);

  /* Eight threads at once compute what each computes alone. */
  for (n = 0; n < kWorkers; ++n) {
    /* Each index's result computed alone, copied because the concurrent runs below rewrite the
       same slots. */
    const char* sum = Work((void*)n);
    CHECK(sum != NULL && strlen(sum) > 100);
    strcpy(alone[n], sum != NULL ? sum : "");
  }
  for (n = 0; n < kWorkers; ++n)
    CHECK(pthread_create(&workers[n], NULL, WorkRepeatedly, (void*)n) == 0);
  for (n = 0; n < kWorkers; ++n) {
    void* sum = NULL;
    pthread_join(workers[n], &sum);
    CHECK(sum != NULL && strcmp((const char*)sum, alone[n]) == 0);
  }
}

int main(int argc, char** argv) {
  Strings();
  Errors();
  Hashes();
  /* The first argument names the folder for the test files; without one, the current folder is
     used. */
  Files(argc > 1 ? argv[1] : ".");
  Streams(argc > 1 ? argv[1] : ".");
  Guess();
  Lists();
  CodePages();
  Threads();
  printf("%d passed, %d failed\n", checks - failures, failures);
  return failures == 0 ? 0 : 1;
}
