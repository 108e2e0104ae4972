/*
 * Forwards the host's calls: ExecAction copies the parameters into strings that are wiped and runs
 * the action, EditAction opens the action's form, and ShowAbout shows the about box. An unknown
 * action number gives false.
 */
#include "plugin/routing.h"

#include <optional>
#include <string>
#include <vector>

#include "actions/actions.h"
#include "actions/table.h"
#include "crypto/util/wipe.h"
#include "hostlink/host_link.h"
#include "ui/dialogs.h"

namespace varkesh::plugin {

using hostlink::SetHostVariable;

bool ExecAction(int32_t action, char** parameters) {
  const actions::Action* entry = actions::FindAction(action);
  if (entry == nullptr)
    return false;

  // The copies hold the pass phrase: made in place, never moved, and wiped on every way out.
  struct Copies : std::vector<std::string> {
    ~Copies() {
      for (std::string& text : *this) detail::Wipe(text);
    }
  } p;

  // Reserving the full count means emplace_back never reallocates, so no string is moved and left
  // unwiped; a null parameter becomes an empty string.
  p.reserve(entry->count);
  for (size_t i = 0; i < entry->count; ++i)
    p.emplace_back(parameters[i] != nullptr ? parameters[i] : "");
  return RunAction(action, p, SetHostVariable);
}

bool EditAction(int32_t action, char** parameters) {
  const std::optional<ui::FormKind> kind = ui::FormForAction(action);
  if (!kind)
    return false;
  return ui::EditWithDialog(*kind, parameters);
}

bool ShowAbout() {
  ui::ShowAboutBox();
  return true;
}

}  // namespace varkesh::plugin
