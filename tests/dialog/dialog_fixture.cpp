/*
 * Builds a dialog of three fields on the headless host, plays a script of keys and mouse steps
 * into it and reads the result back from the screen and the dialog's state. The constructor
 * chooses the machine for the display, and the script steps are queued on the host before run().
 * That call powers the machine on again, opens the window, defines the fields and polls until the
 * host ends the loop. The item names and the dialog's state live outside DialogRun, so a later run
 * replaces what an earlier one left; look at them after run() and before the next.
 */
#include "tests/dialog/dialog_fixture.h"

#include <cstdio>
#include <ostream>

#include "kit/draw.h"
#include "kit/kit.h"
#include "menu/dialog/dialog.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/video.h"

namespace dialog_test {

std::array<std::string, 201> items;

void ResetItems() {
  for (size_t i = 0; i < items.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "ITEM%03zu.MOD", i + 1);
    items[i] = std::string(name) + std::string(1, '\0');
  }
}

const char* DisplayName(Display display) {
  switch (display) {
    case Display::Text: return "text";
    case Display::Graphics: return "graphics";
    case Display::Mono: return "mono";
  }
  return "";
}

std::ostream& operator<<(std::ostream& out, const Poll& poll) {
  return out << "{focus " << poll.focus << ", done " << poll.done << ", value " << poll.value
             << "}";
}

namespace {

// Every glyph's rows are its own code, so each character leaves its own pattern;
// the blank is empty.
kit::FontData TestFont() {
  // Two leading bytes give the height, 14, and the width, 8; the glyphs follow at 14 bytes each,
  // so 'A' (65) starts at 2 + 65 * 14 = 912. SlotHighlighted depends on the empty blank: a
  // highlighted one is a single solid colour.
  kit::FontData font{};
  font[0] = 14;
  font[1] = 8;
  for (int ch = 0; ch < 256; ++ch) {
    for (int y = 0; y < 14; ++y) {
      font[2 + ch * 14 + y] = static_cast<uint8_t>(ch == ' ' ? 0 : ch);
    }
  }
  return font;
}

// The attribute mapping or the font is set before the window is opened, so nothing of the dialog
// is drawn without it.
void OpenDialogWindow(Display display) {
  kit::InitWindows();
  if (display == Display::Mono) {
    Int mapping = 2;
    kit::SetMonoMode(mapping);
  }
  if (display == Display::Graphics) {
    // Static, so the font outlives this call even if the kit holds on to it.
    static const kit::FontData font = TestFont();
    Int number = 1, result = 0;
    kit::InstallFont(number, font, result);
    kit::SelectFont(number);
  }
  Int left = 13, top = 3, right = 68, bottom = 22, style = 2, attribute = 27, save = 0, handle = 1;
  std::string title;
  kit::OpenWindowLocal(left, top, right, bottom, style, attribute, title, save, handle);
  handle = 1;
  Int interior = 16;
  kit::WindowColor(handle, interior);
  handle = 1;
  kit::ClearWindow(handle);
}

}  // namespace

DialogRun::DialogRun(Display display, bool mouse) : display_(display) {
  ResetItems();
  pc::MachineConfig config;
  config.initialMode = display == Display::Graphics ? pc::kModeGraphics : pc::kModeColourText;
  if (display == Display::Mono) {
    config.adapter = pc::kAdapterMda;
    config.display = pc::kDisplayMono;
    config.initialMode = pc::kModeMonoText;
  }
  config.mousePresent = mouse;
  host.powerOn(config);
}

void DialogRun::run(const std::vector<uint16_t>& typedAhead) {
  // Starts again from the configuration chosen in the constructor; the typed-ahead keys are pushed
  // after this so that they are in the buffer of the machine that runs.
  host.powerOn(host.config());
  for (uint16_t code : typedAhead) pc::keyboard().push({code, false});
  host.run(
      [this] {
        // Clears fields and focus that an earlier run may have left in the shared state.
        menu::dialog::State() = {};
        OpenDialogWindow(display_);
        Int handle = 1, fields = 3, first = 1;
        menu::BeginDialog(handle, fields, first);
        Int field = 1, column = 5, row = 1, width = 14, rows = 8, visible = 3;
        Int firstItemVar = static_cast<Int>(firstItem), countVar = static_cast<Int>(count);
        Int frame = 11, bar = 112, text = 15, optionsVar = static_cast<Int>(options);
        menu::DefineList(field, column, row, width, rows, visible, firstItemVar, countVar, items,
                         frame, bar, text, optionsVar);
        for (auto [number, at, label] : {std::tuple<Int, Int, const char*>{2, 14, "  Info  "},
                                         std::tuple<Int, Int, const char*>{3, 31, "  Quit  "}}) {
          field = number;
          column = at;
          row = 12;
          Int style = 9, frameAttribute = 0x12, textAttribute = 0x30;
          std::string caption = label;
          menu::DefineButton(field, column, row, style, frameAttribute, caption, textAttribute);
        }
        // Starts with the focus on field 1, as BeginDialog was told, so the first idle poll is not
        // taken for a focus move. A Tab to the first button is then recorded once as {2, 0, 0},
        // and the idle polls after it are not.
        Poll last{1, 0, 0};
        for (;;) {
          Int focus = 0, done = 0, value = 0;
          menu::PollDialog(focus, done, value);
          Poll now{focus, done, value};
          if (done != 0 || value != 0 || focus != last.focus) polls.push_back(now);
          last = now;
        }
      },
      false);
}

// Graphics takes pixels, so a cell becomes the middle of its 8 by 14 box: cell (19, 5) is pixel
// (156, 77).
DialogRun& DialogRun::mouseTo(int column, int row) {
  if (display_ == Display::Graphics) {
    host.mouseTo(column * 8 + 4, row * 14 + 7);
  } else {
    host.mouseTo(column, row);
  }
  return *this;
}

DialogRun& DialogRun::keys(const std::vector<uint16_t>& codes, bool shift) {
  for (uint16_t code : codes) host.key(code, shift);
  return *this;
}

// Field numbers start at 1 but the array at 0, so field 1, the list, is fields[0].
const menu::dialog::ListPart& List() { return menu::dialog::State().fields[0].list; }
int Focus() { return menu::dialog::State().focus; }

std::string Text(int column, int row, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(kit::CellAt(column + i, row).ch);
  return text;
}

std::string SlotText(int viewColumn, int viewRow) {
  return Text(kSlotLeft + viewColumn * kSlotWidth, kSlotTop + viewRow, kSlotWidth);
}

// Tests the slot's last cell, which is blank because the names are shorter than the slot: for view
// column 0 that is column 19 + 13 = 32. In graphics a single pixel of another colour means no
// highlight.
bool SlotHighlighted(Display display, int viewColumn, int viewRow) {
  const int column = kSlotLeft + viewColumn * kSlotWidth + kSlotWidth - 1;
  const int row = kSlotTop + viewRow;
  if (display != Display::Graphics) return pc::video().cell(column, row).attr == 0xF0;
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (pc::video().pixel(column * 8 + x, row * 14 + y) != 15) return false;
    }
  }
  return true;
}

int HighlightedSlots(Display display) {
  int shown = 0;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 8; ++r) shown += SlotHighlighted(display, c, r) ? 1 : 0;
  }
  return shown;
}

// In text a cell packs its character in the low byte and its attribute in the high one: 'I' with
// 0x0F gives 0x0F49. Graphics gives one element a pixel, so compare only snapshots of the same
// display.
std::vector<uint16_t> Snapshot(Display display) {
  std::vector<uint16_t> out;
  pc::Video& video = pc::video();
  if (display == Display::Graphics) {
    for (int y = 0; y < pc::Video::kHeight; ++y) {
      for (int x = 0; x < pc::Video::kWidth; ++x) out.push_back(video.pixel(x, y));
    }
  } else {
    for (int row = 0; row < pc::Video::kRows; ++row) {
      for (int column = 0; column < pc::Video::kColumns; ++column) {
        pc::Cell cell = video.cell(column, row);
        out.push_back(static_cast<uint16_t>(cell.ch | cell.attr << 8));
      }
    }
  }
  return out;
}

}  // namespace dialog_test
