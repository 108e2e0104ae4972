/*
 * Lists the library's hashes and ciphers in two fixed tables and turns a caller's choice into one
 * of their class descriptors. A choice is either a decimal index or a name. Names are compared
 * after dropping spaces, hyphens and underscores and lowercasing. They are checked against a few
 * aliases, then each entry's class name and algorithm name. FindHash and FindCipher return null on
 * no match, while the ByName and At functions throw Error instead.
 */
#include "varkesh/algorithms.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>

#include "crypto/block/blowfish.h"
#include "crypto/block/cast128.h"
#include "crypto/block/cast256.h"
#include "crypto/block/des.h"
#include "crypto/block/ice.h"
#include "crypto/block/idea/idea.h"
#include "crypto/block/mars.h"
#include "crypto/block/misty1.h"
#include "crypto/block/rc2.h"
#include "crypto/block/rc5.h"
#include "crypto/block/rc6.h"
#include "crypto/block/rijndael/rijndael.h"
#include "crypto/block/serpent/serpent.h"
#include "crypto/block/tea.h"
#include "crypto/block/twofish.h"
#include "crypto/hash/haval.h"
#include "crypto/hash/md4.h"
#include "crypto/hash/md5.h"
#include "crypto/hash/ripemd128.h"
#include "crypto/hash/ripemd160.h"
#include "crypto/hash/sha1/sha1.h"
#include "crypto/hash/sha256/sha256.h"
#include "crypto/hash/sha512/sha512.h"
#include "crypto/hash/tiger.h"
#include "crypto/stream/rc4.h"

namespace varkesh {

std::span<const HashEntry> HashTable() {
  // Lookups by number index the array by position, so each entry's first field must equal its
  // position. The alias lists in FindHash and FindCipher also hard-code positions.
  static const std::array<HashEntry, 10> kTable{{
      {0, "Haval", &HashClassOf<Haval>()},
      {1, "Md4", &HashClassOf<Md4>()},
      {2, "Md5", &HashClassOf<Md5>()},
      {3, "Ripemd128", &HashClassOf<Ripemd128>()},
      {4, "Ripemd160", &HashClassOf<Ripemd160>()},
      {5, "Sha1", &HashClassOf<Sha1>()},
      {6, "Sha256", &HashClassOf<Sha256>()},
      {7, "Sha384", &HashClassOf<Sha384>()},
      {8, "Sha512", &HashClassOf<Sha512>()},
      {9, "Tiger", &HashClassOf<Tiger>()},
  }};
  return kTable;
}

std::span<const CipherEntry> CipherTable() {
  static const std::array<CipherEntry, 19> kTable{{
      {0, "Blowfish", &CipherClassOf<Blowfish>()},
      {1, "Cast128", &CipherClassOf<Cast128>()},
      {2, "Cast256", &CipherClassOf<Cast256>()},
      {3, "Des", &CipherClassOf<Des>()},
      {4, "TripleDes", &CipherClassOf<TripleDes>()},
      {5, "Ice", &CipherClassOf<Ice>()},
      {6, "ThinIce", &CipherClassOf<ThinIce>()},
      {7, "Ice2", &CipherClassOf<Ice2>()},
      {8, "Idea", &CipherClassOf<Idea>()},
      {9, "Mars", &CipherClassOf<Mars>()},
      {10, "Misty1", &CipherClassOf<Misty1>()},
      {11, "Rc2", &CipherClassOf<Rc2>()},
      {12, "Rc4", &CipherClassOf<Rc4>()},
      {13, "Rc5", &CipherClassOf<Rc5>()},
      {14, "Rc6", &CipherClassOf<Rc6>()},
      {15, "Rijndael", &CipherClassOf<Rijndael>()},
      {16, "Serpent", &CipherClassOf<Serpent>()},
      {17, "Tea", &CipherClassOf<Tea>()},
      {18, "Twofish", &CipherClassOf<Twofish>()},
  }};
  return kTable;
}

namespace {

// Example: "SHA-256", "sha_256" and "Sha 256" all become "sha256".
std::string Normalized(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c == ' ' || c == '-' || c == '_')
      continue;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Index, class name, algorithm name, or one of the extra aliases.
template <class Entry>
const Entry* Find(std::span<const Entry> table,
                  std::string_view index_or_name,
                  std::initializer_list<std::pair<std::string_view, int>> aliases) {
  int index = -1;
  const char* end = index_or_name.data() + index_or_name.size();
  // The number must use the whole string. "5" picks entry 5, while "5x", " 5", "+5" or an
  // overflowing number fall through to name matching. "-1" parses, so it returns null without
  // trying names.
  if (auto [p, ec] = std::from_chars(index_or_name.data(), end, index);
      ec == std::errc() && p == end) {
    return index >= 0 && static_cast<size_t>(index) < table.size() ? &table[index] : nullptr;
  }
  const std::string key = Normalized(index_or_name);
  // A string of only separators, such as "--", ends here rather than being compared as an empty
  // name.
  if (key.empty())
    return nullptr;
  // Aliases win over table names and are compared with the normalized key, so they must be
  // lowercase with no separators.
  for (const auto& [alias, alias_index] : aliases) {
    if (key == alias)
      return &table[alias_index];
  }
  for (const Entry& entry : table) {
    // The first entry in table order whose class or algorithm name matches is returned.
    if (key == Normalized(entry.class_name) || key == Normalized(entry.cls->algorithm)) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace

const HashEntry* FindHash(std::string_view index_or_name) noexcept {
  // 3 and 4 are the Ripemd128 and Ripemd160 rows of HashTable.
  return Find(HashTable(), index_or_name, {{"rmd128", 3}, {"rmd160", 4}});
}

const CipherEntry* FindCipher(std::string_view index_or_name) noexcept {
  // 15, 1 and 2 are the Rijndael, Cast128 and Cast256 rows of CipherTable.
  return Find(CipherTable(), index_or_name, {{"aes", 15}, {"cast5", 1}, {"cast6", 2}});
}

namespace {

template <class Entry>
const auto& Named(const Entry* entry, const char* what, std::string_view name) {
  // The message quotes the caller's text as given, e.g. "Unknown cipher: foo".
  if (entry == nullptr)
    throw Error("Unknown " + std::string(what) + ": " + std::string(name));
  return *entry->cls;
}

template <class Entry>
const auto& Indexed(std::span<const Entry> table, const char* what, int index) {
  // The sign is checked before the cast to size_t, so a negative index cannot wrap to a large
  // valid-looking one.
  if (index < 0 || static_cast<size_t>(index) >= table.size())
    throw Error("Invalid " + std::string(what) + " index: " + std::to_string(index));
  return *table[static_cast<size_t>(index)].cls;
}

}  // namespace

const HashClass& HashByName(std::string_view index_or_name) {
  return Named(FindHash(index_or_name), "hash", index_or_name);
}

const CipherClass& CipherByName(std::string_view index_or_name) {
  return Named(FindCipher(index_or_name), "cipher", index_or_name);
}

const HashClass& HashAt(int index) { return Indexed(HashTable(), "key hash", index); }

const CipherClass& CipherAt(int index) { return Indexed(CipherTable(), "cipher", index); }

}  // namespace varkesh
