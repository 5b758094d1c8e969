/*
 * Keeps the dialog's single state object, built on first use, and maps field numbers from 1 to
 * array indexes, so field 57 is fields[56].
 */
#include "menu/dialog/dialog_state.h"

namespace menu::dialog {

DialogState& State() {
  static DialogState instance;
  return instance;
}

FieldRecord* Slot(int field) {
  if (field < 1 || field > kSlots) return nullptr;
  return &State().fields[field - 1];
}

FieldRecord* SlotToDefine(Int& field) {
  if (!State().begun) {
    field = -kErrorNoDialog;
    return nullptr;
  }
  FieldRecord* slot = Slot(field);
  if (slot == nullptr) field = -kErrorFieldNumber;
  return slot;
}

}  // namespace menu::dialog
