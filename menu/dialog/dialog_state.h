#pragma once
// The dialog's one instance: its state, the field table and the text store of the
// button labels, shared by the files that make up the dialog.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "menu/program_data.h"

namespace menu::dialog {

constexpr int kSlots = 57;
constexpr int kTextStoreSize = 1999;
constexpr int kTextOverhead = 4;  // each stored text: 16-bit length, bytes, 16-bit end mark

// Error codes, written back negated.
enum : Int {
  kErrorNoDialog = 8,      // a field defined before any dialog was begun
  kErrorFieldEmpty = 13,   // the focus field's slot holds no field
  kErrorFieldNumber = 14,  // field number 0 (or beyond the table)
  kErrorTextStore = 20,    // a button's text does not fit in the text store
};

enum : uint8_t { kKindEmpty = 0, kKindButton = 1, kKindList = 7 };

struct ListPart {
  int visibleColumns = 0;
  int columnWidth = 0;
  int rows = 0;
  Int itemCount = 0;
  Int totalColumns = 0;  // columns the items fill (1 for an empty list)
  bool barShown = false;
  Int firstVisible = 0;  // always a multiple of rows
  Int current = 0;
  int viewColumn = 0;
  int viewRow = 0;
  uint8_t textAttribute = 0;
  uint8_t barAttribute = 0;
  bool hasFocus = false;  // the highlight is drawn
  int thumbOffset = 0;
  std::span<const std::string> items;  // the caller's array, never copied
  uint8_t options = 0;
  int redraws = 0;  // times the whole list was drawn; read by the tests
};

struct ButtonPart {
  uint8_t frameStyle = 0;
  uint8_t frameAttribute = 0;
  uint8_t textAttribute = 0;
  bool pressed = false;
  int textOffset = 0;  // of the label's bytes in the text store
  Int textLength = 0;
};

struct FieldRecord {
  uint8_t kind = kKindEmpty;
  int left = 0, top = 0, right = 0, bottom = 0;  // the box, frame included
  int font = 0;
  ListPart list;
  ButtonPart button;
};

struct DialogState {
  uint8_t window = 0;
  uint8_t fieldCount = 0;
  uint8_t focus = 0;
  bool begun = false;
  bool started = false;
  std::array<FieldRecord, kSlots> fields{};
  std::array<uint8_t, kTextStoreSize> textStore{};
  int textUsed = 0;
  bool buttonSeenDown = false;
};

DialogState& State();
// The record of a field number, or nullptr outside 1 to 57.
FieldRecord* Slot(int field);
// The record a definition may fill: nullptr, with the negated error written into
// `field`, when no dialog was begun (8) or the number names no slot (14).
FieldRecord* SlotToDefine(Int& field);

}  // namespace menu::dialog
