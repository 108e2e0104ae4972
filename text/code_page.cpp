/*
 * Converts text between UTF-8 and the 8-bit code pages in tables::kEightBitPages, with every
 * lookup table built at compile time. A page's upper half is a 128-entry array that Decode indexes
 * directly, and MakeTable adds a copy sorted by character so Encode can binary search it. kPages
 * holds one CodePage per table, in table order, then UTF-8 with a null table, which makes IsUtf8
 * true and turns both conversions into plain copies. Lookup by name normalises the query and each
 * page's name and space-separated aliases before comparing them, and one strict UTF-8 decoder
 * serves FromUtf8, IsValidUtf8 and NextUtf8Character.
 */
#include "text/code_page.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "text/code_page_tables.h"

namespace varkesh::text {

struct CodePage::Table {
  struct Entry {
    char16_t c;
    uint8_t byte;
  };

  // Points into the page's static data rather than copying it; byte b decodes to (*upper)[b -
  // 0x80].
  const std::array<char16_t, 128>* upper;
  std::array<Entry, 128> by_character;  // sorted, for Encode
};

namespace {

using tables::kEightBitPages;
constexpr size_t kPageCount = std::size(kEightBitPages);

// Entry i pairs upper[i] with byte 0x80 + i, so i = 0x41 gives byte 0xC1; after sorting by
// character the bytes are out of order.
constexpr CodePage::Table MakeTable(const tables::EightBitPage& page) {
  CodePage::Table table{&page.upper, {}};
  for (size_t i = 0; i < 128; ++i) {
    table.by_character[i] = {page.upper[i], static_cast<uint8_t>(0x80 + i)};
  }
  std::sort(table.by_character.begin(), table.by_character.end(),
            [](const auto& a, const auto& b) { return a.c < b.c; });
  return table;
}

template <size_t... I>
constexpr std::array<CodePage::Table, kPageCount> MakeTables(std::index_sequence<I...>) {
  return {MakeTable(kEightBitPages[I])...};
}

constexpr std::array<CodePage::Table, kPageCount> kTables =
    MakeTables(std::make_index_sequence<kPageCount>());

// CodePage has no default constructor, so the array is built by expanding the pack, one element
// per table, with UTF-8 appended as the last element.
template <size_t... I>
constexpr std::array<CodePage, kPageCount + 1> MakePages(std::index_sequence<I...>) {
  return {CodePage(kEightBitPages[I].name, kEightBitPages[I].number, kEightBitPages[I].aliases,
                   &kTables[I])...,
          CodePage("utf-8", 65001, "utf8 raw cp65001", nullptr)};
}

constexpr std::array<CodePage, kPageCount + 1> kPages =
    MakePages(std::make_index_sequence<kPageCount>());

// HostCodePage returns kPages[0], so reordering the tables fails the build here rather than
// changing the host's page.
static_assert(kPages[0].Number() == 1251, "the host's code page comes first");

// Decodes the UTF-8 sequence at `i`, advancing past it; nullopt (and `i` unchanged) when the
// bytes there are not a valid sequence.
std::optional<char32_t> NextCharacter(std::string_view s, size_t& i) {
  // The cast to unsigned char keeps bytes 0x80 and above from turning negative; the caller must
  // pass i < s.size().
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  size_t length = 0;
  char32_t c = 0, min = 0;
  // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, and leads above 0xF4 would
  // give values past U+10FFFF, so none of them reach these branches.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  // A sequence cut off by the end of the text: lead 0xE2 with only two bytes left gives 2 < 3.
  if (s.size() - i < length)
    return std::nullopt;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80)
      return std::nullopt;
    // For E2 82 AC: c starts at 0x2, then 0x82, then 0x20AC.
    c = c << 6 | (byte(i + k) & 0x3F);
  }
  // Catches overlong three- and four-byte forms (E0 80 80 gives 0 < 0x800), surrogates, and F4 90
  // and higher; i moves only after these checks pass.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return std::nullopt;
  i += length;
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // For 0x44F the two bytes are 0xC0 | 0x11 = 0xD1 and 0x80 | 0x0F = 0x8F.
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Hex(unsigned value, int digits) {
  char buffer[16];
  // Zero-padded, upper-case, at least `digits` wide: Hex(0x20AC, 4) gives "20AC", and Hex(0x1F600,
  // 4) gives "1F600".
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

// `c` as the user can recognise it: the character itself when it prints, and its number.
std::string Describe(char32_t c) {
  std::string out;
  // C0 controls, DEL and C1 controls get no quoted form; 0x9 is described only as "(U+0009)".
  if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F)) {
    out += '"';
    AppendUtf8(out, c);
    out += "\" ";
  }
  return out + "(U+" + Hex(static_cast<unsigned>(c), 4) + ")";
}

// Lower case without '-', '_' and spaces.
std::string Normalise(std::string_view name) {
  std::string out;
  for (const char ch : name) {
    if (ch == '-' || ch == '_' || ch == ' ')
      continue;
    // Only ASCII letters are lowered; other bytes pass through, so "Windows-1251" becomes
    // "windows1251".
    out += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
  }
  return out;
}

bool Matches(const CodePage& page, const std::string& wanted) {
  // `wanted` is already normalised, and the number is compared as decimal text, so "01251" does
  // not match.
  if (wanted == Normalise(page.Name()) || wanted == std::to_string(page.Number()))
    return true;
  std::string_view aliases = page.Aliases();
  while (!aliases.empty()) {
    const size_t end = std::min(aliases.find(' '), aliases.size());
    if (wanted == Normalise(aliases.substr(0, end)))
      return true;
    // The last alias has no space after it: end is then aliases.size(), and the min keeps
    // remove_prefix within the view.
    aliases.remove_prefix(std::min(end + 1, aliases.size()));
  }
  return false;
}

}  // namespace

std::optional<uint8_t> CodePage::Encode(char32_t c) const {
  if (table_ == nullptr)
    return std::nullopt;
  // The lower half of every 8-bit page is ASCII and is kept out of the table.
  if (c < 0x80)
    return static_cast<uint8_t>(c);
  const auto& entries = table_->by_character;
  // Entries hold char16_t, so characters above U+FFFF are never found and give nullopt.
  const auto it = std::lower_bound(entries.begin(), entries.end(), c,
                                   [](const Table::Entry& e, char32_t x) { return e.c < x; });
  if (it == entries.end() || it->c != c)
    return std::nullopt;
  return it->byte;
}

char32_t CodePage::Decode(uint8_t byte) const {
  if (table_ == nullptr || byte < 0x80)
    return byte;
  return (*table_->upper)[byte - 0x80];
}

std::string CodePage::FromUtf8(std::string_view utf8) const {
  if (IsUtf8())
    return std::string(utf8);
  std::string out;
  // Each character needs at least one UTF-8 byte and yields exactly one byte here, so the output
  // is never longer than the input.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const size_t at = i;
    const std::optional<char32_t> c = NextCharacter(utf8, i);
    if (!c) {
      throw CodePageError("invalid UTF-8: byte 0x" + Hex(static_cast<unsigned char>(utf8[at]), 2) +
                          " at offset " + std::to_string(at));
    }
    const std::optional<uint8_t> byte = Encode(*c);
    if (!byte) {
      throw CodePageError("code page " + std::string(name_) + " has no character " + Describe(*c));
    }
    out += static_cast<char>(*byte);
  }
  return out;
}

std::string CodePage::ToUtf8(std::string_view bytes) const {
  if (IsUtf8())
    return std::string(bytes);
  std::string out;
  // Only a lower bound: each byte of the upper half grows to two or three UTF-8 bytes.
  out.reserve(bytes.size());
  for (const char ch : bytes) AppendUtf8(out, Decode(static_cast<uint8_t>(ch)));
  return out;
}

std::span<const CodePage> CodePages() { return kPages; }

const CodePage* FindCodePage(std::string_view name_or_number) noexcept {
  // Normalise and std::to_string may allocate, and catching everything keeps the noexcept promise.
  // The first page in kPages order that matches wins.
  try {
    const std::string wanted = Normalise(name_or_number);
    for (const CodePage& page : kPages) {
      if (Matches(page, wanted))
        return &page;
    }
  } catch (...) {
    // Out of memory for a name: nothing matches.
  }
  return nullptr;
}

const CodePage& CodePageByName(std::string_view name_or_number) {
  const CodePage* page = FindCodePage(name_or_number);
  if (page == nullptr)
    throw Error("Unknown code page: " + std::string(name_or_number));
  return *page;
}

const CodePage& HostCodePage() { return kPages[0]; }

std::vector<std::string> CodePageNames(std::string_view comma_separated) {
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t comma; (comma = comma_separated.find(',', start)) != std::string_view::npos;
       start = comma + 1)
    names.emplace_back(comma_separated.substr(start, comma - start));
  // No trimming is done: "1251, utf-8" yields " utf-8", which FindCodePage still matches because
  // Normalise drops spaces; "1251,,utf-8" yields an empty middle name.
  names.emplace_back(comma_separated.substr(start));
  return names;
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    if (!NextCharacter(bytes, i))
      return false;
  }
  return true;
}

std::optional<char32_t> NextUtf8Character(std::string_view bytes, size_t& i) {
  return NextCharacter(bytes, i);
}

}  // namespace varkesh::text
