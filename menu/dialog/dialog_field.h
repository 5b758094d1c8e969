#pragma once
// What the dialog's files share about fields: the outcome of a field's poll step, the
// list's and the button's operations, and how the dialog looks at the mouse and
// selects a field's font.

#include "kit/draw.h"
#include "menu/dialog/dialog_state.h"

namespace menu::dialog {

struct StepOutcome {
  enum class Kind { Nothing, Chosen, Key, PointerInWindow, PointerElsewhere };
  Kind kind = Kind::Nothing;
  Int value = 0;          // chosen: item (1-based) or what chose the button; key: its code
  kit::PointerCell at{};  // where the pointer was for the pointer outcomes
};

// The mouse as the dialog sees it once: the buttons held (0 without a driver) and the
// pointer's cell relative to the dialog window. Shows the pointer again.
struct MouseLook {
  int buttons = 0;
  kit::PointerCell at{};
};
MouseLook LookAtMouse();
bool OnlyLeftDown(const MouseLook& look);

// Draws in a field's font for as long as it lives, then selects the previous one.
class FontScope {
 public:
  explicit FontScope(const FieldRecord& field);
  ~FontScope();
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  int previous_;
};

// The list.
void ListTakeFocus(FieldRecord& field);
void ListLoseFocus(FieldRecord& field);
StepOutcome ListStep(FieldRecord& field);

// The push button.
void ButtonTakeFocus(FieldRecord& field);
void ButtonLoseFocus(FieldRecord& field);
StepOutcome ButtonStep(FieldRecord& field);

}  // namespace menu::dialog
