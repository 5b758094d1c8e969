// A dialog on its own, for runs in a real terminal: a framed window with a list of
// DIALOG_DEMO_ITEMS names (40 when unset) over the buttons "  Info  " and "  Quit  ",
// and a line that shows what each poll step returned. Quit ends it.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/kit.h"
#include "menu/dialog/dialog.h"
#include "menu/program_data.h"
#include "pc/dos/dos.h"
#include "pc/program.h"

const pc::ProgramInfo kProgramInfo = {"dialog_demo", true};

namespace {

using menu::Int;

// Kept at file scope because the list refers to the caller's array rather than to names of its
// own, so the array has to last as long as the polling does.
menu::SongList names;

// Text that is no number reads as 0 and gives an empty list; negative numbers also become 0, and
// large ones are cut to kListSize, which bounds the loop that fills the names.
int ItemCount() {
  const char* setting = std::getenv("DIALOG_DEMO_ITEMS");
  if (setting == nullptr) return 40;
  const long count = std::strtol(setting, nullptr, 10);
  return count < 0 ? 0 : count > menu::kListSize ? menu::kListSize : static_cast<int>(count);
}

void OpenDemoWindow() {
  Int on = 1;
  kit::BrightBackground(on);
  Int left = 1, top = 1, right = 80, bottom = 25, character = 177, attribute = 0x19;
  kit::ScreenFill(left, top, right, bottom, character, attribute);
  left = 13, top = 3, right = 68, bottom = 22;
  Int style = 0x12, frame = 27, save = 0, handle = 1;
  std::string noTitle;
  kit::OpenWindowLocal(left, top, right, bottom, style, frame, noTitle, save, handle);
  Int position = 0, titleAttribute = 176;
  std::string title = "Dialog demo";
  kit::WindowTitle(handle, position, titleAttribute, title);
  Int interior = 16;
  kit::WindowColor(handle, interior);
  kit::ClearWindow(handle);
}

// BeginDialog has to come first, since a definition without a dialog is refused. The list is field
// 1 and the buttons follow as fields 2 and 3, at columns 14 and 31; ProgramMain relies on Quit
// being field 3.
void DefineFields(int count) {
  Int handle = 1, fields = 3, firstFocus = 1;
  menu::BeginDialog(handle, fields, firstFocus);
  Int field = 1, column = 5, row = 1, width = 14, rows = 8, visible = 3, first = 1;
  Int itemCount = static_cast<Int>(count);
  Int frame = 11, bar = 112, text = 15, options = 1;
  menu::DefineList(field, column, row, width, rows, visible, first, itemCount, names, frame, bar,
                   text, options);
  const char* labels[] = {"  Info  ", "  Quit  "};
  for (int i = 0; i < 2; ++i) {
    field = static_cast<Int>(2 + i);
    column = static_cast<Int>(14 + 17 * i);
    row = 12;
    Int style = 9, frameAttribute = 27, textAttribute = 13;
    std::string caption = labels[i];
    menu::DefineButton(field, column, row, style, frameAttribute, caption, textAttribute);
  }
}

void ShowOutcome(Int focus, Int done, Int value) {
  char line[64];
  std::snprintf(line, sizeof line, "focus %d done %d value %d", focus, done, value);
  std::string text = line;
  // Padded to a fixed 40 characters so that a short outcome wipes out the end of a longer one
  // printed before it.
  text.resize(40, ' ');
  Int handle = 1, column = 1, row = 16, attribute = 16 + 14;
  kit::WindowPrint(handle, column, row, attribute, text);
}

}  // namespace

void ProgramMain() {
  kit::InitWindows();
  const int count = ItemCount();
  for (int i = 0; i < count; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "SONG%03d.MOD", i + 1);
    // The added NUL brings a name such as SONG001.MOD from 11 characters to 12.
    names[static_cast<size_t>(i)] = std::string(name) + std::string(1, '\0');
  }
  OpenDemoWindow();
  DefineFields(count);
  for (;;) {
    Int focus = 0, done = 0, value = 0;
    menu::PollDialog(focus, done, value);
    // Idle polls are skipped, and so are polls that only moved the focus: the line changes when a
    // field is chosen, a key is handed back or an error code arrives in done.
    if (done == 0 && value == 0) continue;
    ShowOutcome(focus, done, value);
    if (done == 1 && focus == 3) pc::dos().terminate(0);
  }
}
