// The dialog's beginning and its poll step: the focus field's own step, then what its
// outcome means for the dialog (a choice, a focus move, a key handed back).

#include "menu/dialog/dialog.h"

#include <algorithm>

#include "kit/draw.h"
#include "kit/kit.h"
#include "menu/dialog/dialog_field.h"

namespace menu {

namespace dialog {

namespace {

void TakeFocus(FieldRecord& field) {
  if (field.kind == kKindList) ListTakeFocus(field);
  if (field.kind == kKindButton) ButtonTakeFocus(field);
}

void TakeFocusAway(FieldRecord& field) {
  if (field.kind == kKindList) ListLoseFocus(field);
  if (field.kind == kKindButton) ButtonLoseFocus(field);
}

StepOutcome Step(FieldRecord& field) {
  return field.kind == kKindList ? ListStep(field) : ButtonStep(field);
}

void MoveFocus(int to) {
  DialogState& state = State();
  // The list's memory of a press belongs to the field that saw it; left behind it would
  // let a later release, or no press at all, choose an item.
  if (to != state.focus) state.buttonSeenDown = false;
  if (FieldRecord* old = Slot(state.focus)) TakeFocusAway(*old);
  state.focus = static_cast<uint8_t>(to);
  if (FieldRecord* now = Slot(to)) TakeFocus(*now);
}

// The first field, in number order, whose box (edges included) holds the cell.
int FieldAt(const kit::PointerCell& at) {
  const DialogState& state = State();
  for (int number = 1; number <= state.fieldCount; ++number) {
    const FieldRecord* field = Slot(number);
    if (field == nullptr || field->kind == kKindEmpty) continue;
    if (at.column >= field->left && at.column <= field->right && at.row >= field->top &&
        at.row <= field->bottom) {
      return number;
    }
  }
  return 0;
}

}  // namespace

}  // namespace dialog

void BeginDialog(Int& handle, Int& fieldCount, Int& firstFocus) {
  using namespace dialog;
  const int window = handle & 0xFF;
  if (window > kit::kHighestHandle) {
    handle = -kit::kErrorBadHandle;
    return;
  }
  if (!kit::WindowIsOpen(window)) {
    handle = -kit::kErrorNotOpen;
    return;
  }
  DialogState& state = State();
  state = DialogState{};
  state.window = static_cast<uint8_t>(window);
  state.fieldCount = static_cast<uint8_t>(std::clamp<int>(fieldCount, 0, kSlots));
  state.focus = static_cast<uint8_t>(std::clamp<int>(firstFocus, 0, kSlots));
  state.begun = true;
}

void PollDialog(Int& focus, Int& done, Int& value) {
  using namespace dialog;
  DialogState& state = State();
  FieldRecord* field = Slot(state.focus);
  if (!state.begun || field == nullptr || field->kind == kKindEmpty) {
    done = -kErrorFieldEmpty;
    return;
  }
  if (!state.started) {
    state.started = true;
    TakeFocus(*field);
  }

  const StepOutcome outcome = Step(*field);
  done = 0;
  value = 0;
  switch (outcome.kind) {
    case StepOutcome::Kind::Nothing:
    case StepOutcome::Kind::PointerElsewhere: break;
    case StepOutcome::Kind::Chosen:
      done = 1;
      value = outcome.value;
      break;
    case StepOutcome::Kind::Key:
      if (outcome.value == 9) {
        MoveFocus(state.focus >= state.fieldCount ? 1 : state.focus + 1);
      } else if (static_cast<uint16_t>(outcome.value) == 0x0F00) {
        MoveFocus(state.focus <= 1 || state.focus > state.fieldCount ? state.fieldCount
                                                                     : state.focus - 1);
      } else {
        value = outcome.value;
      }
      break;
    case StepOutcome::Kind::PointerInWindow:
      if (int found = FieldAt(outcome.at); found != 0) MoveFocus(found);
      break;
  }
  focus = state.focus;
}

}  // namespace menu
