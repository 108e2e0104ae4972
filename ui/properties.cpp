/*
 * Holds the properties-dialog logic apart from any window system, with each action's facts
 * (whether it is a cipher action, its slot count) looked up through actions::FindAction.
 * EditProperties fixes the order of steps: Create picks the layout from the host, Fill reads the
 * action's slots into form_, the view runs the dialog, and only after OK does WriteBack rewrite
 * the slots. Slots are read and stored through the hostlink helpers, numbers pass through
 * ToInteger and FromInteger, and the slots for algorithm, hash and direction are found by the
 * actions::at indices.
 */
#include "ui/properties.h"

#include <array>
#include <exception>

#include "hostlink/host_link.h"
#include "hostlink/host_text.h"
#include "hostlink/integer_rule.h"

namespace varkesh::ui {

namespace {

namespace at = actions::at;

// "Host not found" becomes "Host not found."; an empty message becomes ".".
std::string WithFullStop(std::string message) {
  if (message.empty() || message.back() != '.')
    message += '.';
  return message;
}

}  // namespace

std::optional<FormKind> FormForAction(int32_t action) {
  if (actions::FindAction(action) == nullptr)
    return std::nullopt;
  // The cast holds because each FormKind value equals its action's number.
  return static_cast<FormKind>(action);
}

std::span<const std::string_view> CipherListTexts() {
  static constexpr std::array<std::string_view, 19> kTexts{
      "BlowFish", "CAST 128", "CAST 256", "DES",     "3 DES",  "ICE", "Thin ICE",
      "ICE 2",    "IDEA",     "Mars",     "Misty 1", "RC2",    "RC4", "RC5",
      "RC6",      "Rijndael", "SerPent",  "TEA",     "TwoFish"};
  return kTexts;
}

std::span<const std::string_view> KeyHashListTexts() {
  static constexpr std::array<std::string_view, 10> kTexts{"Haval",   "MD4",   "MD5",     "RMD 128",
                                                           "RMD 160", "SHA 1", "SHA 256", "SHA 384",
                                                           "SHA 512", "Tiger"};
  return kTexts;
}

std::span<const std::string_view> HashingListTexts() {
  static constexpr std::array<std::string_view, 3> kTexts{"MD5", "RMD 160", "SHA 256"};
  return kTexts;
}

// The lookup result is used directly, so `kind` must name a known action, as FormForAction
// ensures.
bool IsCipherForm(FormKind kind) { return actions::FindAction(static_cast<int32_t>(kind))->cipher; }

size_t TextFieldCount(FormKind kind) { return IsCipherForm(kind) ? 3 : 2; }

size_t SlotCount(FormKind kind) { return actions::FindAction(static_cast<int32_t>(kind))->count; }

int EditWidth(FormKind kind, bool picker_shown) {
  if (picker_shown)
    return kEditWidthBesidePicker;
  return IsCipherForm(kind) ? 316 : 315;
}

void PropertiesDialog::Create(PropertiesView& view) {
  try {
    // Only std::exception is caught here; with it the designed layout stays and the error is
    // shown, and the dialog then goes on to be filled.
    form_.picker_shown = hostlink::HostSupportsVariablePicker();
  } catch (const std::exception& e) {
    form_.picker_shown = true;
    view.ShowError(WithFullStop(ErrorBoxText(e)));
  }
}

void PropertiesDialog::Fill(char* const* slots) {
  // An empty slot leaves that field at its default empty text.
  for (size_t i = 0; i < TextFieldCount(kind_); ++i) {
    const std::string text = hostlink::ReadHostString(slots[i]);
    if (!text.empty())
      form_.texts[i] = text;
  }
  // The hash list before the algorithm list: with both slots broken, the hash slot's error is
  // the one the author sees.
  const std::string hash =
      hostlink::ReadHostString(slots[IsCipherForm(kind_) ? at::kKeyHash : at::kHash]);
  if (!hash.empty())
    form_.hash = ToInteger(hash);
  if (!IsCipherForm(kind_))
    return;
  const std::string algorithm = hostlink::ReadHostString(slots[at::kCipher]);
  if (!algorithm.empty())
    form_.algorithm = ToInteger(algorithm);
  // A new action (no direction yet) opens on decryption.
  const std::string direction = hostlink::ReadHostString(slots[at::kDirection]);
  // An empty or nonzero direction gives decryption, so "2" decrypts and only a text that converts
  // to 0 encrypts. A conversion error thrown earlier leaves the remaining fields at their
  // defaults.
  form_.direction = direction.empty() || ToInteger(direction) != 0 ? kDecrypt : kEncrypt;
}

bool PropertiesDialog::OkEnabled() const {
  // Only the dialog's own fields count, so the unused third text of a hashing dialog never blocks
  // OK.
  for (size_t i = 0; i < TextFieldCount(kind_); ++i) {
    if (form_.texts[i].empty())
      return false;
  }
  return true;
}

bool PropertiesDialog::Pick(int tag) {
  // The host's picker runs before the tag is checked; an out-of-range tag or an empty pick leaves
  // the text unchanged. Tag 1 picking "Var" with text "abc" gives "Varabc".
  const std::string picked = hostlink::PickHostVariable();
  if (tag < 1 || static_cast<size_t>(tag) > TextFieldCount(kind_) || picked.empty())
    return false;
  std::string& text = form_.texts[static_cast<size_t>(tag - 1)];
  text = picked + text;
  return true;
}

void PropertiesDialog::WriteBack(char** slots) const {
  for (size_t i = 0; i < TextFieldCount(kind_); ++i)
    hostlink::StoreHostString(&slots[i], form_.texts[i]);
  if (IsCipherForm(kind_)) {
    hostlink::StoreHostString(&slots[at::kCipher], FromInteger(form_.algorithm));
    hostlink::StoreHostString(&slots[at::kKeyHash], FromInteger(form_.hash));
    hostlink::StoreHostString(&slots[at::kDirection], FromInteger(form_.direction));
  } else {
    hostlink::StoreHostString(&slots[at::kHash], FromInteger(form_.hash));
  }
}

bool EditProperties(FormKind kind, char** slots, PropertiesView& view) {
  PropertiesDialog dialog(kind);
  dialog.Create(view);
  // A conversion error from Fill propagates before the view runs, leaving the slots untouched.
  dialog.Fill(slots);
  if (!view.Run(dialog))
    return false;
  dialog.WriteBack(slots);
  return true;
}

}  // namespace varkesh::ui
