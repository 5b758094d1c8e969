// The list's poll step: the waiting keys, then the mouse, going on while the left
// button is held over the list or acts on its scroll bar.

#include <cctype>

#include "kit/keys.h"
#include "menu/dialog/dialog_field.h"
#include "menu/dialog/dialog_list.h"

namespace menu::dialog {

namespace {

// clang-format off
enum : uint16_t {
  kEnter = 13,
  kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00,
  kHome = 0x4700, kEnd = 0x4F00, kPgUp = 0x4900, kPgDn = 0x5100,
};
// clang-format on
constexpr uint8_t kSearchOption = 2, kSearchFromSecond = 4;

bool Searchable(int code) { return code >= 48 && code <= 122; }

// First-character search: from the item after the current one, wrapping, the first
// item whose first searchable character matches the key, letters in either case.
void Search(FieldRecord& field, int key) {
  const ListPart& list = field.list;
  const int wanted = std::toupper(key);
  const size_t from = (list.options & kSearchFromSecond) ? 1 : 0;
  for (int n = 1; n <= list.itemCount; ++n) {
    const int index = (list.current + n) % list.itemCount;
    const std::string& item = list.items[static_cast<size_t>(index)];
    for (size_t i = from; i < item.size(); ++i) {
      const int code = static_cast<unsigned char>(item[i]);
      if (!Searchable(code)) continue;
      if (std::toupper(code) == wanted) {
        MoveTo(field, index);
        return;
      }
      break;
    }
  }
}

// A key: true when it was handled within the step, else the step ends with `out`.
bool HandleKey(FieldRecord& field, uint16_t key, StepOutcome& out) {
  ListPart& list = field.list;
  switch (key) {
    case kUp: MoveTo(field, list.current - 1); return true;
    case kDown: MoveTo(field, list.current + 1); return true;
    case kLeft: MoveTo(field, list.current - list.rows); return true;
    case kRight: MoveTo(field, list.current + list.rows); return true;
    case kHome: MoveTo(field, 0); return true;
    case kEnd: MoveTo(field, list.itemCount - 1); return true;
    case kPgDn: PageDown(field); return true;
    case kPgUp: PageUp(field); return true;
    case kEnter:
      // An empty list has nothing to choose; the key is used up.
      if (list.itemCount > 0) {
        out.kind = StepOutcome::Kind::Chosen;
        out.value = static_cast<Int>(list.current + 1);
      }
      return false;
    default: break;
  }
  if ((list.options & kSearchOption) && Searchable(key)) {
    Search(field, key);
    return true;
  }
  out.kind = StepOutcome::Kind::Key;
  out.value = static_cast<Int>(key);
  return false;
}

bool StrictlyInside(const FieldRecord& field, const kit::PointerCell& at) {
  return at.column > field.left && at.column < field.right && at.row > field.top &&
         at.row < field.bottom;
}

bool OnBottomEdge(const FieldRecord& field, const kit::PointerCell& at) {
  return at.row == field.bottom && at.column > field.left && at.column < field.right;
}

// The thumb follows no pointer while dragged: it leaves the track, and where the
// button is released on the track decides the new column.
void DragThumb(FieldRecord& field) {
  DrawTrackCell(field, field.list.thumbOffset);
  MouseLook look = LookAtMouse();
  while (look.buttons & 1) look = LookAtMouse();
  const kit::PointerCell at = look.at;
  const int track = TrackLength(field);
  if (track > 0 && at.row == field.bottom && at.column >= field.left + 2 &&
      at.column <= field.right - 2) {
    const int q = at.column - (field.left + 2) + 1;
    MoveTo(field, (q * field.list.totalColumns) / track * field.list.rows);
    return;
  }
  RemoveHighlight(field);
  NormaliseView(field);
}

// One press on the bottom edge: the arrows, the track on either side of the thumb, or
// the thumb itself.
void ActOnBottomEdge(FieldRecord& field, int column) {
  if (column == field.left + 1) {
    MoveTo(field, 0);
  } else if (column == field.right - 1) {
    MoveTo(field, field.list.itemCount - 1);
  } else {
    const int p = column - field.left - 2;
    if (p < field.list.thumbOffset) {
      PageUp(field);
    } else if (p > field.list.thumbOffset) {
      PageDown(field);
    } else {
      DragThumb(field);
    }
  }
}

}  // namespace

StepOutcome ListStep(FieldRecord& field) {
  DialogState& state = State();
  ListPart& list = field.list;
  for (;;) {
    StepOutcome out;
    while (kit::KeyWaiting()) {
      if (!HandleKey(field, kit::ReadKey(), out)) {
        if (out.kind == StepOutcome::Kind::Chosen) state.buttonSeenDown = false;
        return out;
      }
    }

    const MouseLook look = LookAtMouse();
    out.at = look.at;
    const bool inside = StrictlyInside(field, look.at);
    if (OnlyLeftDown(look) && inside) {
      // The highlight follows the pointer while the button is held.
      state.buttonSeenDown = true;
      const int item = (look.at.column - field.left - 1) / list.columnWidth * list.rows +
                       (look.at.row - field.top - 1) + list.firstVisible;
      const int target = std::min(item, list.itemCount - 1);
      if (target != list.current && list.itemCount > 0) MoveTo(field, target);
      continue;
    }
    if (OnlyLeftDown(look) && state.buttonSeenDown) continue;
    if (OnlyLeftDown(look)) {
      state.buttonSeenDown = true;
      if (OnBottomEdge(field, look.at)) {
        ActOnBottomEdge(field, look.at.column);
        continue;
      }
      out.kind = look.at.place == kit::PointerPlace::Interior ? StepOutcome::Kind::PointerInWindow
                                                              : StepOutcome::Kind::PointerElsewhere;
      return out;
    }
    if (inside && state.buttonSeenDown && list.itemCount > 0) {
      state.buttonSeenDown = false;
      out.kind = StepOutcome::Kind::Chosen;
      out.value = static_cast<Int>(list.current + 1);
      return out;
    }
    state.buttonSeenDown = false;
    return out;
  }
}

}  // namespace menu::dialog
