// Defining a list field: its record from the caller's arguments, its first drawing,
// and the keys already waiting.

#include <algorithm>
#include <string>

#include "kit/draw.h"
#include "menu/dialog/dialog.h"
#include "menu/dialog/dialog_field.h"
#include "menu/dialog/dialog_list.h"

namespace menu {

void DefineList(Int& field, Int& column, Int& row, Int& columnWidth, Int& rows, Int& visibleColumns,
                Int& firstItem, Int& itemCount, std::span<const std::string> items,
                Int& frameAttribute, Int& barAttribute, Int& textAttribute, Int& options) {
  using namespace dialog;
  FieldRecord* slot = SlotToDefine(field);
  if (slot == nullptr) return;
  DialogState& state = State();

  FieldRecord record;
  record.kind = kKindList;
  ListPart& list = record.list;
  // A list needs at least one row, one column and one cell per slot to be drawn.
  list.columnWidth = std::max(columnWidth & 0xFF, 1);
  list.rows = std::max(rows & 0xFF, 1);
  list.visibleColumns = std::max(visibleColumns & 0xFF, 1);
  record.left = column & 0xFF;
  record.top = row & 0xFF;
  record.right = record.left + list.visibleColumns * list.columnWidth + 1;
  record.bottom = record.top + list.rows + 1;
  // The list never reads past the caller's array; no items at all is an empty list.
  list.itemCount = static_cast<Int>(
      std::clamp<int>(itemCount, 0, static_cast<int>(std::min<size_t>(items.size(), 32767))));
  list.items = items;
  const uint8_t frame = static_cast<uint8_t>(frameAttribute);
  list.barAttribute = static_cast<uint8_t>(barAttribute);
  list.textAttribute = static_cast<uint8_t>(textAttribute);
  list.options = static_cast<uint8_t>(options);
  record.font = kit::CurrentFont();

  list.current = static_cast<Int>(std::clamp(firstItem - 1, -1, 32767));
  list.firstVisible = 0;
  list.hasFocus = false;
  state.buttonSeenDown = false;
  list.totalColumns =
      static_cast<Int>(list.itemCount > 0 ? (list.itemCount - 1) / list.rows + 1 : 1);
  list.barShown = list.totalColumns > list.visibleColumns;
  *slot = record;

  {
    FontScope font(*slot);
    kit::DrawFrame(state.window, slot->left, slot->top, slot->right, slot->bottom, 2, frame);
  }
  RedrawList(*slot);
  NormaliseView(*slot);
  ListStep(*slot);
  ListLoseFocus(*slot);
}

}  // namespace menu
