/*
 * Pairs each of the four table actions with a name, title and hint, and registers them with the
 * host. Catalogue builds the array once, on first call; RegisterActions turns each title and hint
 * into host text and calls the callback twice per entry.
 */
#include "plugin/catalogue.h"

#include <string>

#include "hostlink/host_text.h"

namespace varkesh::plugin {

const std::array<ActionEntry, 4>& Catalogue() {
  using actions::kActions;
  static const std::array<ActionEntry, 4> kCatalogue{{
      {kActions[0], "OruFileCipher", "Шифрование файла", "Шифровать/Дешифровать указанный файл."},
      {kActions[1], "OruStringCipher", "Шифрование строки", "Шифровать/Дешифровать строку."},
      {kActions[2], "OruFileHashing", "Хеширование файла", "Получить хеш-сумму указанного файла."},
      {kActions[3], "OruStringHashing", "Хеширование строки", "Получить хеш-сумму строки."},
  }};
  return kCatalogue;
}

void RegisterActions(RegisterActionCallback callback) {
  static constexpr uint8_t kTitleKinds[] = {kKindTitle};
  for (const ActionEntry& entry : Catalogue()) {
    // The strings outlive both calls, so their c_str pointers stay valid for the callback; name is
    // copied because a string_view need not end in a zero.
    const std::string title = ToHostText(entry.title);
    const std::string name(entry.name);
    const std::string hint = ToHostText(entry.hint);
    const auto count = static_cast<int32_t>(entry.action.count);
    CallRegisterAction(callback, 0, title.c_str(), "", kTitleKinds, 0, 0);
    CallRegisterAction(callback, entry.action.id, name.c_str(), hint.c_str(),
                       entry.action.kinds.data(), count - 1, count);
  }
}

}  // namespace varkesh::plugin
