// The push button field: its definition, its two looks, the pressed look while the
// left mouse button is held on it, and its poll step.

#include <algorithm>
#include <string>
#include <string_view>

#include "kit/draw.h"
#include "kit/keys.h"
#include "menu/dialog/dialog.h"
#include "menu/dialog/dialog_field.h"

namespace menu {

namespace dialog {

namespace {

constexpr uint8_t kBright = 8;

std::string_view Label(const FieldRecord& field) {
  const DialogState& state = State();
  return std::string_view(
      reinterpret_cast<const char*>(state.textStore.data()) + field.button.textOffset,
      static_cast<size_t>(field.button.textLength));
}

void DrawButton(FieldRecord& field, bool focusLook) {
  ButtonPart& button = field.button;
  // A fresh look is never a pressed one: a press carried across a redraw would
  // otherwise turn the colours the wrong way and choose the button on its own.
  button.pressed = false;
  std::string text(Label(field));
  uint8_t frame = button.frameAttribute;
  uint8_t attribute = button.textAttribute;
  if (focusLook) {
    frame |= kBright;
    attribute |= kBright;
    for (char& ch : text) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
  }
  FontScope font(field);
  const int window = State().window;
  kit::DrawFrame(window, field.left, field.top, field.right, field.bottom, button.frameStyle,
                 frame);
  kit::PutText(window, field.left + 1, field.top + 1, attribute, text);
}

void ExchangeBox(const FieldRecord& field) {
  kit::ExchangeColours(State().window, field.left, field.top, field.right, field.bottom);
}

bool InBox(const FieldRecord& field, const kit::PointerCell& at) {
  return at.column >= field.left && at.column <= field.right && at.row >= field.top &&
         at.row <= field.bottom;
}

}  // namespace

void ButtonTakeFocus(FieldRecord& field) { DrawButton(field, true); }
void ButtonLoseFocus(FieldRecord& field) { DrawButton(field, false); }

StepOutcome ButtonStep(FieldRecord& field) {
  StepOutcome out;
  if (kit::KeyWaiting()) {
    const uint16_t key = kit::ReadKey();
    out.value = static_cast<Int>(key);
    out.kind = key == 13 || key == 32 ? StepOutcome::Kind::Chosen : StepOutcome::Kind::Key;
    return out;
  }
  const MouseLook look = LookAtMouse();
  out.at = look.at;
  ButtonPart& button = field.button;
  if (OnlyLeftDown(look)) {
    if (InBox(field, look.at)) {
      if (!button.pressed) {
        button.pressed = true;
        ExchangeBox(field);
      }
    } else if (button.pressed) {
      button.pressed = false;
      ExchangeBox(field);
    } else {
      out.kind = look.at.place == kit::PointerPlace::Interior ? StepOutcome::Kind::PointerInWindow
                                                              : StepOutcome::Kind::PointerElsewhere;
    }
    return out;
  }
  if (button.pressed) {
    button.pressed = false;
    ExchangeBox(field);
    out.kind = StepOutcome::Kind::Chosen;
    out.value = static_cast<Int>(look.at.row * 256 + look.at.column);
  }
  return out;
}

}  // namespace dialog

void DefineButton(Int& field, Int& column, Int& row, Int& frameStyle, Int& frameAttribute,
                  std::string& text, Int& textAttribute) {
  using namespace dialog;
  FieldRecord* slot = SlotToDefine(field);
  if (slot == nullptr) return;
  DialogState& state = State();
  // A label that does not fit leaves the slot empty, so nothing can draw or poll a
  // button without its text.
  const int length = static_cast<int>(std::min<size_t>(text.size(), 32767));
  if (state.textUsed + length + kTextOverhead > kTextStoreSize) {
    *slot = FieldRecord{};
    field = -kErrorTextStore;
    return;
  }
  FieldRecord record;
  record.kind = kKindButton;
  ButtonPart& button = record.button;
  // The store keeps the length in front of the bytes and an end mark behind them.
  uint8_t* store = state.textStore.data() + state.textUsed;
  store[0] = static_cast<uint8_t>(length & 0xFF);
  store[1] = static_cast<uint8_t>(length >> 8);
  text.copy(reinterpret_cast<char*>(store + 2), static_cast<size_t>(length));
  store[2 + length] = 0;
  store[3 + length] = 0;
  button.textOffset = state.textUsed + 2;
  button.textLength = static_cast<Int>(length);
  state.textUsed += length + kTextOverhead;

  record.left = column & 0xFF;
  record.top = row & 0xFF;
  record.right = record.left + length + 1;
  record.bottom = record.top + 2;
  button.frameStyle = static_cast<uint8_t>(frameStyle);
  button.frameAttribute = static_cast<uint8_t>(frameAttribute);
  button.textAttribute = static_cast<uint8_t>(textAttribute);
  record.font = kit::CurrentFont();
  *slot = record;

  ButtonLoseFocus(*slot);
  ButtonStep(*slot);
}

}  // namespace menu
