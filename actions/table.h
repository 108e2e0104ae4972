// The four actions as the host sees them: their numbers, and the place and kind of each
// parameter. The registration, the run steps and the properties dialogs all read this table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace varkesh::actions {

inline constexpr int32_t kFileCipher = 1;
inline constexpr int32_t kStringCipher = 2;
inline constexpr int32_t kFileHashing = 3;
inline constexpr int32_t kStringHashing = 4;

// What the host puts in a parameter's place: a text the action reads, or the name of a host
// variable the action sets.
inline constexpr uint8_t kText = 1;
inline constexpr uint8_t kVariable = 6;

// The places of the parameters.
namespace at {
// Every action: what it works on (the source file, the text, the file or text hashed) and
// where the result goes (the destination file, or the variable set).
inline constexpr size_t kData = 0;
inline constexpr size_t kResult = 1;
// The cipher actions.
inline constexpr size_t kPassPhrase = 2;
inline constexpr size_t kCipher = 3;
inline constexpr size_t kKeyHash = 4;
inline constexpr size_t kDirection = 5;  // 0 encrypts, anything else decrypts
// The hashing actions.
inline constexpr size_t kHash = 2;
}  // namespace at

struct Action {
  int32_t id;
  bool cipher;  // a cipher action (six parameters) rather than a hashing one (three)
  std::array<uint8_t, 6> kinds;
  size_t count;

  std::span<const uint8_t> Kinds() const { return {kinds.data(), count}; }
};

inline constexpr std::array<Action, 4> kActions{{
    {kFileCipher, true, {kText, kText, kText, kText, kText, kText}, 6},
    {kStringCipher, true, {kText, kVariable, kText, kText, kText, kText}, 6},
    {kFileHashing, false, {kText, kVariable, kText}, 3},
    {kStringHashing, false, {kText, kVariable, kText}, 3},
}};

// The action with this number; null for any other number.
constexpr const Action* FindAction(int32_t id) {
  for (const Action& action : kActions) {
    if (action.id == id)
      return &action;
  }
  return nullptr;
}

}  // namespace varkesh::actions
