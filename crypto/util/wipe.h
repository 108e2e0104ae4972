// Memory that held a secret (a key schedule, a pass phrase, plaintext) is overwritten before it
// is given back, with a write the compiler may not drop: the library's one wiping primitive,
// SecureWipe, and what is built on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace varkesh::detail {

// Fills n bytes with `fill` so that the store survives even when the memory is never read again
// (key schedules about to be freed, digests used as keys): a plain memset, followed by an empty
// assembly statement that the compiler must assume reads the memory.
inline void SecureWipe(void* p, size_t n, uint8_t fill = 0) {
#if defined(__GNUC__) || defined(__clang__)
  if (n == 0)
    return;  // p may be null then, and memset must not see a null pointer
  std::memset(p, fill, n);
  __asm__ __volatile__("" : : "r"(p) : "memory");
#else
  auto* v = static_cast<volatile uint8_t*>(p);
  for (size_t i = 0; i < n; ++i) v[i] = fill;
#endif
}

template <class T>
inline void SecureWipeObject(T& object, uint8_t fill = 0) {
  SecureWipe(&object, sizeof(object), fill);
}

// Wipes the text's whole buffer, beyond its length too, and leaves it empty.
void Wipe(std::string& text);

// A text that is wiped when it goes.
class SecretText {
 public:
  SecretText() = default;

  explicit SecretText(std::string text) : text_(std::move(text)) {}

  SecretText(SecretText&& other) noexcept : text_(std::move(other.text_)) {}

  SecretText& operator=(SecretText&& other) noexcept {
    if (this != &other) {
      Wipe(text_);
      text_ = std::move(other.text_);
    }
    return *this;
  }

  ~SecretText() { Wipe(text_); }

  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;

  std::string& value() { return text_; }

  const std::string& value() const { return text_; }

  // Appends without leaving a copy behind in memory given back when the text grows.
  void Append(const char* bytes, size_t count);

 private:
  std::string text_;
};

}  // namespace varkesh::detail
