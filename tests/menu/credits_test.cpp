// The credits window: its look per display class and edition, what closes it, the
// screen restored exactly with the Info button still in focus, and a closing press
// that the menu then acts on.

#include <string>

#include "menu/notices.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "tests/menu/menu_fixture.h"

namespace menu_test {
namespace {

using pc::HeadlessHost;

// Picks the expected version text and pointer visibility, so the same tests hold for either
// edition.
constexpr bool kEnhanced = menu::kEnhancedEdition;
// The credits window's interior starts at screen column 22, row 12 (0-based).
constexpr int kLeft = 22, kTop = 12;

// The frame's corners are 0-based (21, 11) and (57, 14), one cell outside the interior on the top
// left. The enhanced display is expected to show other character codes there than the double-line
// corners of the text displays.
MENU_TEST(Credits, ShowsTheNoticeAndVersionPerDisplayClassOverTheMenu) {
  for (Display display : kAllDisplays) {
    SCOPED_TRACE(DisplayName(display));
    SongDir dir;
    dir.writeSongs(4);
    HeadlessHost host;
    host.key(kTab).key(kEnter).then([&] {
      const bool graphics = display == Display::Enhanced;
      EXPECT_EQ(Ch(21, 11), graphics ? 232 : 201);
      EXPECT_EQ(Ch(57, 11), graphics ? 233 : 187);
      EXPECT_EQ(Ch(21, 14), graphics ? 229 : 200);
      EXPECT_EQ(Ch(57, 14), graphics ? 230 : 188);
      const std::string line1(menu::kCreditYearAndMaker), line2(menu::kCreditRights);
      if (graphics) {
        // Graphics shows a single character, code 1, where text mode spells out "(C)". The line
        // therefore starts at kLeft + 3 in graphics but at kLeft + 4 in text.
        EXPECT_EQ(Ch(kLeft + 2, kTop), 1);
        EXPECT_EQ(Text(kLeft + 3, kTop, static_cast<int>(line1.size())), line1);
      } else {
        EXPECT_EQ(Text(kLeft + 1, kTop, 3 + static_cast<int>(line1.size())), "(C)" + line1);
      }
      EXPECT_EQ(Text(kLeft + 2, kTop + 1, static_cast<int>(line2.size())), line2);
      // Five cells are compared in each case, so the trailing blank in graphics also proves that
      // no full stop follows, and five blanks prove that the other edition shows no version.
      const std::string version = !kEnhanced ? "     " : graphics ? "v1.1 " : "v1.1.";
      EXPECT_EQ(Text(kLeft + 25, kTop + 1, 5), version);
      if (display != Display::Mono) {
        EXPECT_EQ(Attr(21, 12), 79);
        EXPECT_EQ(Attr(kLeft + 3, kTop), 78);
        EXPECT_EQ(Attr(kLeft + 34, kTop + 1), 78);
      }
      EXPECT_EQ(pc::mouse().visible(), kEnhanced);
    });
    EXPECT_FALSE(RunMenu(host, display).ended);
    // The expectations sit inside a queued step, so a script that stalled early would skip them
    // unnoticed; zero pending steps proves they ran.
    EXPECT_EQ(host.pendingSteps(), 0u);
  }
}

// Exactly one of the left and right buttons closes the window. Both together or the middle one
// must leave it open, and the pointer's place does not matter, as the press at (0, 0) shows.
MENU_TEST(Credits, AKeyOrOneButtonClosesItAndTheMenuIsExactlyAsBefore) {
  struct Case {
    const char* what;
    bool key;
    uint16_t code;
    int buttons;
    bool closes;
  };
  const Case cases[] = {
      {"Down", true, kDown, 0, true},
      {"F1", true, kF1, 0, true},
      {"ENTER", true, kEnter, 0, true},
      {"right", false, 0, pc::kButtonRight, true},
      {"left off the window", false, 0, pc::kButtonLeft, true},
      {"both", false, 0, pc::kButtonLeft | pc::kButtonRight, false},
      {"middle", false, 0, pc::kButtonMiddle, false},
  };
  for (Display display : {Display::Enhanced, Display::ColourText}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(DisplayName(display)) + " " + c.what);
      SongDir dir;
      dir.writeSongs(30);
      HeadlessHost host;
      std::vector<uint16_t> before;
      std::vector<uint8_t> pixels;
      // Taken with the focus on Info and before ENTER opens the window. The step runs later,
      // inside RunMenu, so it fills these variables by reference.
      host.key(kRight).key(kTab).then([&] {
        before = Screen();
        pixels = Pixels();
      });
      host.key(kEnter);
      if (c.key) host.key(c.code);
      else host.mouseTo(0, 0).mouseButtons(c.buttons);
      // The button is still held down here, so the window must close on the press and not wait for
      // the release.
      host.then([&] {
        if (c.closes) {
          EXPECT_EQ(Screen(), before);
          if (display == Display::Enhanced) {
            EXPECT_TRUE(Pixels() == pixels);
          }
        } else {
          // Only a difference from the menu is required, which is enough to show that the window
          // is still up.
          EXPECT_NE(Screen(), before);
        }
      });
      if (c.closes) {
        // The Info button kept the focus: TAB goes on to Quit, whose letters turn capital.
        host.mouseButtons(0).key(kTab).then([&] { EXPECT_EQ(Text(45, 16, 8), "  QUIT  "); });
      }
      EXPECT_FALSE(RunMenu(host, display).ended);
      EXPECT_EQ(host.pendingSteps(), 0u);
      // The key or press that closed the window must not also have started a song.
      EXPECT_TRUE(dir.playerRuns().empty());
    }
  }
}

// One press does two jobs: it closes the credits and then counts as a press on whatever lies
// beneath the pointer.
MENU_TEST(Credits, ALeftPressThatClosesItActsOnTheMenuBeneath) {
  struct Case {
    const char* what;
    int column, row;
    bool plays;  // the song under the pointer is played on release
    bool quits;
  };
  const Case cases[] = {
      {"a song", 20, 7, true, false},
      {"Quit", 48, 16, false, true},
      {"the help line", 30, 19, false, false},
  };
  for (Display display : {Display::Enhanced, Display::ColourText}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(DisplayName(display)) + " " + c.what);
      SongDir dir;
      dir.writeSongs(5);
      const auto names = dir.directoryOrder();
      HeadlessHost host;
      // The pointer is placed before the button goes down, since the press acts where the pointer
      // stands.
      host.key(kTab).key(kEnter).mouseTo(MouseX(display, c.column), MouseY(display, c.row));
      host.mouseButtons(pc::kButtonLeft).mouseButtons(0);
      // The label belongs to the song info window, so a played song is recognised by that window
      // opening; for the other two cases it must be absent.
      host.then([&] { EXPECT_EQ(Text(15, 7, 15) == "MOD Name      :", c.plays); });
      const pc::RunResult result = RunMenu(host, display);
      EXPECT_EQ(result.ended, c.quits);
      if (c.quits) {
        EXPECT_EQ(result.exitCode, 0);
      }
      if (c.plays) {
        // The list starts at row 5 and runs down the first column in directory order, so row 7 is
        // entry 2. The name is padded to the 12 cells compared: SONG003.MOD takes 11 and gets one
        // blank.
        EXPECT_EQ(Text(32, 7, 12), names[2] + std::string(12 - names[2].size(), ' '));
      }
    }
  }
}

}  // namespace
}  // namespace menu_test
