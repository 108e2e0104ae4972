/*
 * Encodes bytes as standard Base64 with '=' padding, decodes it back, and checks text against the
 * format. Decoding goes through a table built at compile time that maps each byte to its 6-bit
 * value, to kPad for '=', or to kNoValue. DecodeBase64 rejects nothing and reports no errors.
 * CheckBase64 is the strict pass: it throws an Error naming the 1-based position of the first
 * problem.
 */
#include "varkesh/base64.h"

#include <array>
#include <cstdio>

#include "varkesh/framework.h"

namespace varkesh {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kPad = 255;
constexpr uint8_t kNoValue = 254;

// Every byte starts as kNoValue; only the 64 alphabet characters get their index, and '=' gets
// kPad.
constexpr std::array<uint8_t, 256> MakeDecodeTable() {
  std::array<uint8_t, 256> table{};
  table.fill(kNoValue);
  for (uint8_t i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = i;
  table['='] = kPad;
  return table;
}

constexpr std::array<uint8_t, 256> kDecode = MakeDecodeTable();

// Printable ASCII is quoted, as in 'x'; any other byte is shown in hex, so a tab becomes 0x09.
std::string Shown(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7F)
    return std::string("'") + c + "'";
  char hex[8];
  std::snprintf(hex, sizeof(hex), "0x%02X", byte);
  return hex;
}

}  // namespace

// Full 3-byte groups become four characters; a last 1 or 2 bytes are padded with '='. For example,
// "M" (0x4D) gives indices 19 and 16, so the output is "TQ==". The return value is 4 per started
// group (4 bytes give 8), and out must hold that many characters.
size_t EncodeBase64(const uint8_t* in, char* out, size_t size) {
  const size_t groups = size / 3;
  for (size_t g = 0; g < groups; ++g, in += 3, out += 4) {
    out[0] = kAlphabet[in[0] >> 2];
    out[1] = kAlphabet[(in[0] & 3) << 4 | in[1] >> 4];
    out[2] = kAlphabet[(in[1] & 15) << 2 | in[2] >> 6];
    out[3] = kAlphabet[in[2] & 63];
  }
  switch (size % 3) {
    case 1:
      out[0] = kAlphabet[in[0] >> 2];
      out[1] = kAlphabet[(in[0] & 3) << 4];
      out[2] = out[3] = '=';
      break;
    case 2:
      out[0] = kAlphabet[in[0] >> 2];
      out[1] = kAlphabet[(in[0] & 3) << 4 | in[1] >> 4];
      out[2] = kAlphabet[(in[1] & 15) << 2];
      out[3] = '=';
      break;
    default:
      break;
  }
  return (size + 2) / 3 * 4;
}

std::string EncodeBase64Text(std::string_view bytes) {
  std::string text((bytes.size() + 2) / 3 * 4, '\0');
  EncodeBase64(reinterpret_cast<const uint8_t*>(bytes.data()), text.data(), bytes.size());
  return text;
}

size_t DecodeBase64(const char* in, uint8_t* out, size_t size) {
  // One slot per position in a group, kept from group to group: a character outside the
  // alphabet leaves its slot as the previous group set it.
  uint8_t slot[4] = {0, 0, 0, 0};
  uint8_t* const start = out;
  // Only whole groups of four are read, so a partial group at the end is ignored. A '=' in the
  // third slot gives 1 byte, a '=' in the fourth gives 2, and otherwise the group gives 3.
  for (size_t g = 0; g < size / 4; ++g, in += 4) {
    for (int i = 0; i < 4; ++i) {
      const uint8_t v = kDecode[static_cast<uint8_t>(in[i])];
      if (v != kNoValue)
        slot[i] = v;
    }
    const auto [a, b, c, d] = slot;
    *out++ = static_cast<uint8_t>(a << 2 | b >> 4);
    if (c == kPad)
      continue;
    *out++ = static_cast<uint8_t>(b << 4 | c >> 2);
    if (d == kPad)
      continue;
    *out++ = static_cast<uint8_t>(c << 6 | d);
  }
  return static_cast<size_t>(out - start);
}

std::string DecodeBase64Text(std::string_view text) {
  // The buffer is sized for three bytes per group and then shrunk to what was written: "TQ=="
  // reserves 3 bytes and keeps 1.
  std::string bytes(text.size() / 4 * 3, '\0');
  bytes.resize(DecodeBase64(text.data(), reinterpret_cast<uint8_t*>(bytes.data()), text.size()));
  return bytes;
}

// Text passes only if it has alphabet characters, then at most two '=' at the very end, and a
// length that is a multiple of 4. Empty text passes.
void CheckBase64(std::string_view text) {
  size_t padding = 0;    // '=' seen so far, all of them at the end until now
  size_t first_pad = 0;  // position of the first of them
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') {
      if (padding++ == 0)
        first_pad = i + 1;
      continue;
    }
    if (kDecode[static_cast<uint8_t>(c)] == kNoValue) {
      throw Error("character " + std::to_string(i + 1) + " (" + Shown(c) +
                  ") is not a Base64 character");
    }
    if (padding != 0) {
      throw Error("'=' at character " + std::to_string(first_pad) +
                  " is not at the end of the text");
    }
  }
  const size_t count = text.size();
  // "TQ=" has one '=' but a length of 3, so the error names character 3.
  if (padding > 2 || (padding != 0 && count % 4 != 0)) {
    throw Error("'=' at character " + std::to_string(first_pad) +
                " does not end a group of four characters");
  }
  if (count % 4 != 0) {
    throw Error("the text has " + std::to_string(count) +
                " Base64 characters, not a multiple of 4: the end is missing (a lost '='?)");
  }
}

}  // namespace varkesh
