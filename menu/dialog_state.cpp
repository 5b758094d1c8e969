/*
 * Holds the one dialog state and finds a field's record by its number.
 */
#include "menu/dialog_state.h"

namespace menu::dialog {

DialogState& State() {
  static DialogState instance;
  return instance;
}

FieldRecord* Slot(int field) {
  if (field < 1 || field > kSlots) return nullptr;
  return &State().fields[field - 1];
}

}  // namespace menu::dialog
