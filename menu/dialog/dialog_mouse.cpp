// The dialog's look at the mouse, and the font scope of a field's drawing.

#include "kit/kit.h"
#include "menu/dialog/dialog_field.h"

namespace menu::dialog {

MouseLook LookAtMouse() {
  kit::ShowMouse();
  // Button 0 (left) is named only because the call needs one; its release count is
  // not used. Without a mouse driver nothing is written and no button counts as held.
  Int buttons = 0, releases = 0, x = 0, y = 0;
  kit::MouseButtons(buttons, releases, x, y);
  MouseLook look;
  look.buttons = buttons;
  look.at = kit::PointerPosition(State().window);
  return look;
}

bool OnlyLeftDown(const MouseLook& look) { return look.buttons == 1; }

FontScope::FontScope(const FieldRecord& field) : previous_(kit::CurrentFont()) {
  if (field.font != previous_) kit::UseFont(field.font);
}

FontScope::~FontScope() {
  if (kit::CurrentFont() != previous_) kit::UseFont(previous_);
}

}  // namespace menu::dialog
