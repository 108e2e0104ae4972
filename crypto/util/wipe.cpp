/*
 * Wipes a string's whole buffer, and grows a SecretText by copying it into a new buffer, then
 * wiping the old one before it is freed.
 */
#include "crypto/util/wipe.h"

#include <algorithm>

namespace varkesh::detail {

void Wipe(std::string& text) {
  // Bytes past the length, left over from longer contents, are wiped too.
  text.resize(text.capacity());
  SecureWipe(text.data(), text.size());
  text.clear();
}

void SecretText::Append(const char* bytes, size_t count) {
  if (text_.size() + count > text_.capacity()) {
    std::string larger;
    larger.reserve(std::max(2 * text_.capacity(), text_.size() + count));
    larger.assign(text_);
    Wipe(text_);
    text_.swap(larger);
  }
  text_.append(bytes, count);
}

}  // namespace varkesh::detail
