// The list field's drawing: its items, the highlight, the view and the scroll bar.

#include <algorithm>
#include <string>

#include "kit/draw.h"
#include "menu/dialog/dialog_field.h"
#include "menu/dialog/dialog_list.h"

namespace menu::dialog {

namespace {

constexpr uint8_t kLeftArrow = 27, kRightArrow = 26, kTrack = 176, kThumb = 177;

// Exchanges foreground and background: 0x1F becomes 0xF1.
uint8_t SwapHalves(uint8_t attribute) {
  return static_cast<uint8_t>((attribute << 4) | (attribute >> 4));
}

int Window() { return State().window; }

// The current item's slot, on its row of the view.
void ExchangeSlot(FieldRecord& field) {
  // The same exchange puts the highlight on and takes it off, so viewColumn and viewRow must still
  // be those it was drawn with.
  const ListPart& list = field.list;
  const int left = field.left + 1 + list.viewColumn * list.columnWidth;
  const int row = field.top + 1 + list.viewRow;
  kit::ExchangeColours(Window(), left, row, left + list.columnWidth - 1, row);
}

// An item as its slot shows it: cut or padded to the column width, NUL as blank.
std::string SlotText(const std::string& item, int width) {
  std::string text = item.substr(0, static_cast<size_t>(width));
  text.resize(static_cast<size_t>(width), ' ');
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

void DrawBar(FieldRecord& field) {
  ListPart& list = field.list;
  const int track = TrackLength(field);
  // The first division gives the current item's column. With 10 rows, item 35, a track of 22 and 6
  // columns: 3 * 22 / 6 = 11. The column is below totalColumns, so the thumb stays on the track.
  list.thumbOffset = track > 0 ? (list.current / list.rows) * track / list.totalColumns : 0;
  FontScope font(field);
  const uint8_t arrows = SwapHalves(list.barAttribute);
  kit::PutText(Window(), field.left + 1, field.bottom, arrows,
               std::string(1, static_cast<char>(kLeftArrow)));
  kit::PutText(Window(), field.right - 1, field.bottom, arrows,
               std::string(1, static_cast<char>(kRightArrow)));
  // At a total width of two cells or less the arrows leave no room for a track.
  if (track <= 0) return;
  // Drawing the whole track also wipes the thumb from its old place.
  kit::PutText(Window(), field.left + 2, field.bottom, list.barAttribute,
               std::string(static_cast<size_t>(track), static_cast<char>(kTrack)));
  kit::PutText(Window(), field.left + 2 + list.thumbOffset, field.bottom, list.barAttribute,
               std::string(1, static_cast<char>(kThumb)));
}

}  // namespace

// Here hasFocus means that the highlight is on the screen. Testing it keeps a second call from
// exchanging the colours back.
void DrawHighlight(FieldRecord& field) {
  // An empty list has no item to show as current.
  if (field.list.hasFocus || field.list.itemCount == 0) return;
  ExchangeSlot(field);
  field.list.hasFocus = true;
}

void RemoveHighlight(FieldRecord& field) {
  if (!field.list.hasFocus) return;
  ExchangeSlot(field);
  field.list.hasFocus = false;
}

void RedrawList(FieldRecord& field) {
  ListPart& list = field.list;
  ++list.redraws;
  FontScope font(field);
  kit::BlankRect(Window(), field.left + 1, field.top + 1, field.right - 1, field.bottom - 1,
                 list.textAttribute);
  for (int column = 0; column < list.visibleColumns; ++column) {
    // Items run down each column, then on to the next: with 10 rows and firstVisible 10, the
    // second column starts at item 20.
    const int first = list.firstVisible + column * list.rows;
    if (first >= list.itemCount) break;
    // The last column may be partly filled: 25 items in rows of 10 leave 5 for the third.
    const int shown = std::min(list.rows, list.itemCount - first);
    for (int row = 0; row < shown; ++row) {
      kit::PutText(Window(), field.left + 1 + column * list.columnWidth, field.top + 1 + row,
                   list.textAttribute,
                   SlotText(list.items[static_cast<size_t>(first + row)], list.columnWidth));
    }
  }
  // Blanking and rewriting lost the exchanged colours, so a highlight that was on is put back.
  if (list.hasFocus) ExchangeSlot(field);
}

// Each correction restarts the loop, so the redraw comes only once the item and the view agree.
// firstVisible moves by whole columns and stays a multiple of rows.
void NormaliseView(FieldRecord& field, bool scrolled) {
  ListPart& list = field.list;
  for (;;) {
    // This comes before the test for negatives because an empty list gives -1 here, which the next
    // test turns into 0.
    if (list.current > list.itemCount - 1) list.current = static_cast<Int>(list.itemCount - 1);
    if (list.current < 0) {
      list.current = 0;
      list.firstVisible = 0;
    }
    if (list.current < list.firstVisible) {
      list.firstVisible = static_cast<Int>(list.firstVisible - list.rows);
      scrolled = true;
      continue;
    }
    // With 10 rows, 3 visible columns and firstVisible 0, item 35 lies in column 3, one too far;
    // firstVisible becomes 10 and the item shows in column 2, row 5.
    if ((list.current - list.firstVisible) / list.rows >= list.visibleColumns) {
      list.firstVisible = static_cast<Int>(list.firstVisible + list.rows);
      scrolled = true;
      continue;
    }
    if (scrolled) {
      RedrawList(field);
      // Without this reset the loop would redraw for ever.
      scrolled = false;
      continue;
    }
    break;
  }
  // The slot must be settled before DrawHighlight, which finds its cells through these two fields.
  list.viewColumn = (list.current - list.firstVisible) / list.rows;
  list.viewRow = list.current % list.rows;
  DrawHighlight(field);
  if (list.barShown) DrawBar(field);
}

void MoveTo(FieldRecord& field, int item) {
  // The highlight goes first, while the view fields still point at the old item's slot.
  RemoveHighlight(field);
  // A move above the first item becomes -1, which NormaliseView turns into the first item.
  field.list.current = static_cast<Int>(std::clamp(item, -1, 32767));
  NormaliseView(field);
}

void PageDown(FieldRecord& field) {
  ListPart& list = field.list;
  const int page = list.visibleColumns * list.rows;
  // With 10 rows and 3 columns a page is 30 items: from item 35 the next page starts at (35 / 30 +
  // 1) * 30 = 60. If the list ends before that, nothing moves.
  const int next = (list.current / page + 1) * page;
  if (next > list.itemCount - 1) return;
  RemoveHighlight(field);
  list.firstVisible = static_cast<Int>(next);
  list.current = static_cast<Int>(next);
  // firstVisible was changed here, outside the loop, so the redraw has to be asked for.
  NormaliseView(field, true);
}

void PageUp(FieldRecord& field) {
  ListPart& list = field.list;
  const int page = list.visibleColumns * list.rows;
  const int previous = (list.current / page - 1) * page;
  // On the first page the result is negative, and both item and view stay put.
  if (previous < 0) return;
  RemoveHighlight(field);
  list.firstVisible = static_cast<Int>(previous);
  list.current = static_cast<Int>(previous);
  NormaliseView(field, true);
}

int TrackLength(const FieldRecord& field) {
  // The two cells taken off are the arrows; narrow lists can give zero or less, which callers must
  // test for.
  return field.list.visibleColumns * field.list.columnWidth - 2;
}

void DrawTrackCell(FieldRecord& field, int position) {
  // Without a bar the bottom edge is the list's frame and stays as it is.
  if (!field.list.barShown || position < 0 || position >= TrackLength(field)) return;
  FontScope font(field);
  kit::PutText(Window(), field.left + 2 + position, field.bottom, field.list.barAttribute,
               std::string(1, static_cast<char>(kTrack)));
}

// Focus changes only the highlight; the current item and the view are kept for when it returns.
void ListTakeFocus(FieldRecord& field) { DrawHighlight(field); }
void ListLoseFocus(FieldRecord& field) { RemoveHighlight(field); }

}  // namespace menu::dialog
