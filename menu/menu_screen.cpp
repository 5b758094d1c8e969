// The menu screen: the framed window with the title, the help lines, the song list and
// the Info and Quit buttons, run as a list-and-buttons dialog until a choice is made.

#include "menu/menu_screen.h"

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

#include "kit/kit.h"
#include "menu/credits.h"
#include "menu/dialog/dialog.h"
#include "menu/edition.h"
#include "menu/frame_styles.h"
#include "menu/notices.h"
#include "menu/play_song.h"
#include "pc/dos/dos.h"
#include "pc/video.h"

namespace menu {

namespace {

constexpr const char* kTitle = kEnhancedEdition ? "Songpick Enhanced" : "Songpick";
constexpr Int kButtonFrameAttribute = kEnhancedEdition ? 18 : 27;
constexpr Int kButtonTextAttribute = kEnhancedEdition ? 143 : 13;

void OpenMenuWindow() {
  Int left = 13, top = 3, right = 68, bottom = 22;
  Int style = enhanced == 1 ? 154 : 146;
  Int attribute = 27;
  std::string noTitle;
  Int save = 0;
  Int handle = 1;
  kit::OpenWindowLocal(left, top, right, bottom, style, attribute, noTitle, save, handle);

  handle = 1;
  Int position = 0;
  Int titleAttribute = 176;
  std::string title = kTitle;
  kit::WindowTitle(handle, position, titleAttribute, title);

  handle = 1;
  Int interior = 16;
  kit::WindowColor(handle, interior);
  handle = 1;
  kit::ClearWindow(handle);

  for (auto [row, text] :
       {std::pair<Int, const char*>{16, "<TAB> to highlight Buttons. Cursor keys select song."},
        std::pair<Int, const char*>{17, "<ENTER> Plays song."}}) {
    handle = 1;
    Int column = 1;
    Int attribute16 = 16;
    std::string line = text;
    kit::WindowPrint(handle, column, row, attribute16, line);
  }
}

void DefineFields(Int& count) {
  Int handle = 1, fields = 3, firstFocus = 1;
  BeginDialog(handle, fields, firstFocus);

  Int field = 1, column = 5, row = 1, width = 14, rows = 8, visible = 3, first = 1;
  Int itemCount = count;
  Int frame = 11, bar = 112, text = 15, options = 1;
  DefineList(field, column, row, width, rows, visible, first, itemCount, menuItems, frame, bar,
             text, options);

  DefineButtonFrame();
  const Int buttonStyle = enhanced == 1 ? 12 : 9;
  // The enhanced edition shows green and light green, the button frames among them,
  // as dark blue in the enhanced display class.
  if (kEnhancedEdition && enhanced == 1) {
    pc::video().setPalette(2, 8);
    pc::video().setPalette(10, 8);
  }

  for (auto [number, at, label] : {std::tuple<Int, Int, const char*>{2, 14, "  Info  "},
                                   std::tuple<Int, Int, const char*>{3, 31, "  Quit  "}}) {
    field = number;
    column = at;
    row = 12;
    Int style = buttonStyle;
    Int frameAttribute = kButtonFrameAttribute;
    std::string caption = label;
    Int textAttribute = kButtonTextAttribute;
    DefineButton(field, column, row, style, frameAttribute, caption, textAttribute);
  }
}

// Back to text mode with the package's notice in light red on the first line.
[[noreturn]] void Quit() {
  pc::Video& video = pc::video();
  video.setMode(video.mode() == pc::kModeMonoText ? pc::kModeMonoText : pc::kModeColourText);
  video.clearTextWindow(7);
  for (char ch : kQuitNotice) video.teletype(static_cast<uint8_t>(ch), 12);
  video.teletype('\r', 12);
  video.teletype('\n', 12);
  // Light grey on black from here on: the rest of the line and the screen are blank
  // in attribute 7 already.
  pc::dos().terminate(0);
}

}  // namespace

void MenuScreen(Int& count) {
  // The save argument of CloseWindow: the menu window saves nothing.
  std::array<uint16_t, 1> local{};

  // Element 0 is copied even for an empty list, so the dialog never refers to a stale
  // item.
  int i = 0;
  do {
    menuItems[i] = songList[i];
    ++i;
  } while (i < count && i < kListSize);

  DefineRibbedFrame();
  OpenMenuWindow();
  DefineFields(count);

  for (;;) {
    Int focus = 0, done = 0, value = 0;
    while (done == 0) PollDialog(focus, done, value);
    if (done < 0) continue;  // a dialog error changes nothing: poll again
    if (focus == 1) {
      // An empty list chooses nothing that could be played.
      if (value < 1 || value > count) continue;
      std::string entry = menuItems[value - 1];
      PlaySong(entry);
      Int handle = 1;
      kit::CloseWindow(handle, local);
      return;
    }
    if (focus == 2) {
      ShowCredits();
      continue;
    }
    Quit();
  }
}

}  // namespace menu
