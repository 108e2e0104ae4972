// The four actions as the host registers them: names, titles and hints beside the numbers and
// parameter kinds of actions/table.h.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "actions/table.h"
#include "hostlink/abi.h"

namespace varkesh::plugin {

inline constexpr uint8_t kKindTitle = 0;  // the one-byte kind list of a title entry

struct ActionEntry {
  const actions::Action& action;
  std::string_view name;
  std::string_view title;  // UTF-8; handed over in the host's code page
  std::string_view hint;   // UTF-8
};

const std::array<ActionEntry, 4>& Catalogue();

// Calls the host's callback eight times: title 1, action 1, ..., title 4, action 4.
void RegisterActions(RegisterActionCallback callback);

}  // namespace varkesh::plugin
