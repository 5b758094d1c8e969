// The menu screen: its layout per display class and edition, the list, playing a song
// and coming back, the keys that do nothing, Quit, and a directory without songs.

#include <string>

#include "menu/notices.h"
#include "pc/video.h"
#include "tests/menu/menu_fixture.h"

namespace menu_test {
namespace {

using pc::HeadlessHost;

constexpr bool kEnhanced = menu::kEnhancedEdition;

std::string Blank(int n) { return std::string(n, ' '); }

// NUL and blank both show as an empty cell.
std::string Shown(std::string text) {
  for (char& ch : text) {
    if (ch == '\0') ch = ' ';
  }
  return text;
}

MENU_TEST(MenuScreen, BuildsItsWindowListButtonsAndHelpInEveryDisplayClass) {
  for (Display display : kAllDisplays) {
    SCOPED_TRACE(DisplayName(display));
    SongDir dir;
    dir.write("A.MOD", "first");
    dir.write("ABCDEFGH.MOD", "second");
    HeadlessHost host;
    bool checked = false;
    host.then([&] {
      checked = true;
      const bool graphics = display == Display::Enhanced;
      const bool colours = display != Display::Mono;
      // The window frame and its title.
      EXPECT_EQ(Ch(12, 2), graphics ? 225 : 201);
      EXPECT_EQ(Ch(67, 2), graphics ? 226 : 187);
      EXPECT_EQ(Ch(12, 21), graphics ? 229 : 200);
      EXPECT_EQ(Ch(67, 21), graphics ? 230 : 188);
      const std::string title = kEnhanced ? "Songpick Enhanced" : "Songpick";
      const std::string top = Text(13, 2, 54);
      const size_t at = top.find(title);
      ASSERT_NE(at, std::string::npos) << top;
      EXPECT_EQ(top.find("Enhanced") != std::string::npos, kEnhanced);
      // Centred: the same distance to both corners, give or take one cell.
      const int before = static_cast<int>(at), after = 54 - before - static_cast<int>(title.size());
      EXPECT_LE(std::abs(before - after), 3);
      if (colours) {
        EXPECT_EQ(Attr(12, 2 + 10), 27);  // the left edge
        EXPECT_EQ(Attr(13 + before, 2), 176);
        EXPECT_EQ(Attr(14, 18), 16);  // cleared interior
      }
      // The help lines.
      EXPECT_EQ(Text(14, 19, 52), "<TAB> to highlight Buttons. Cursor keys select song.");
      EXPECT_EQ(Text(14, 20, 19), "<ENTER> Plays song.");
      if (colours) {
        EXPECT_EQ(Attr(14, 19), 16);
      }
      // The list box, its slots and the first song highlighted.
      EXPECT_EQ(Ch(18, 4), 201);
      EXPECT_EQ(Ch(61, 13), 188);
      EXPECT_EQ(Ch(19, 13), 205);  // two songs: no scroll bar
      if (colours) {
        EXPECT_EQ(Attr(18, 4), 11);
      }
      const auto names = dir.directoryOrder();
      for (int item = 0; item < 2; ++item) {
        EXPECT_EQ(Shown(Text(19, 5 + item, 14)), names[item] + Blank(14 - names[item].size()));
      }
      EXPECT_TRUE(Exchanged(display, 31, 5));
      EXPECT_FALSE(Exchanged(display, 31, 6));
      // The buttons, Info at interior (14, 12) and Quit at (31, 12).
      for (int left : {27, 44}) {
        EXPECT_EQ(Ch(left, 15), graphics ? 235 : 220);
        EXPECT_EQ(Ch(left + 9, 15), graphics ? 241 : 220);
        EXPECT_EQ(Ch(left, 17), graphics ? 237 : 223);
        if (colours) {
          EXPECT_EQ(Attr(left, 15), kEnhanced ? 18 : 27);
          EXPECT_EQ(Attr(left + 1, 16), kEnhanced ? 143 : 13);
        }
      }
      EXPECT_EQ(Text(28, 16, 8), "  Info  ");
      EXPECT_EQ(Text(45, 16, 8), "  Quit  ");
      // Green and light green become dark blue only in the enhanced edition's look.
      const bool changed = kEnhanced && graphics;
      for (int reg : {2, 10}) {
        EXPECT_EQ(pc::video().palette(reg), changed ? 8 : pc::Video::defaultPalette(reg));
      }
    });
    EXPECT_FALSE(RunMenu(host, display).ended);
    EXPECT_TRUE(checked);
  }
}

MENU_TEST(MenuScreen, ScrollBarOnlyBeyond24SongsAndEverySongReachable) {
  struct Case {
    int songs;
    bool bar;
  };
  for (Case c : {Case{24, false}, Case{25, true}, Case{201, true}}) {
    SCOPED_TRACE(c.songs);
    SongDir dir;
    dir.writeSongs(c.songs);
    const auto names = dir.directoryOrder();
    HeadlessHost host;
    host.then([&] {
      EXPECT_EQ(Ch(19, 13), c.bar ? 27 : 205);
      EXPECT_EQ(Ch(60, 13), c.bar ? 26 : 205);
      if (c.bar) {
        EXPECT_EQ(Attr(19, 13), 7);
        EXPECT_EQ(Ch(20, 13), 177);  // the thumb at the start
        EXPECT_EQ(Attr(21, 13), 112);
      }
    });
    host.key(kEnd).then([&] {
      // The last song is highlighted and in view: the first visible item is a multiple
      // of 8 chosen so that the last song's column is the rightmost needed.
      const int last = c.songs - 1;
      const int first = c.songs > 24 ? (last / 8 - 2) * 8 : 0;
      const int column = (last - first) / 8, row = (last - first) % 8;
      EXPECT_EQ(Shown(Text(19 + 14 * column, 5 + row, 12)),
                names[last] + Blank(12 - names[last].size()));
      EXPECT_TRUE(Exchanged(Display::ColourText, 31 + 14 * column, 5 + row));
    });
    EXPECT_FALSE(RunMenu(host, Display::ColourText).ended);
    EXPECT_EQ(host.pendingSteps(), 0u);
  }
}

MENU_TEST(MenuScreen, PlayedSongComesBackWithTheFirstSongHighlightedOnTheSameList) {
  for (Display display : kAllDisplays) {
    SCOPED_TRACE(DisplayName(display));
    SongDir dir;
    dir.writeSongs(3);
    const auto names = dir.directoryOrder();
    HeadlessHost host;
    host.key(kDown).key(kDown).key(kEnter).key(kSpace);
    // A song added now is not offered: the list stays as collected at start-up.
    host.then([&] { dir.write("LATE.MOD", "late"); });
    host.then([&] {
      ASSERT_EQ(dir.playerRuns().size(), 1u);
      EXPECT_EQ(dir.playerRuns()[0],
                "1|" + names[2].substr(0, names[2].find('.')) + "|" + dir.path().string());
      EXPECT_EQ(host.suspensions(), 1);
      EXPECT_TRUE(Exchanged(display, 31, 5));
      EXPECT_FALSE(Exchanged(display, 31, 7));
      EXPECT_EQ(Text(28, 16, 8), "  Info  ");  // no button in focus
      EXPECT_EQ(Ch(0, 0), 255);                // the desktop painted again
      // The player's mode reset undid the palette; building the screen sets it again.
      const bool changed = kEnhanced && display == Display::Enhanced;
      EXPECT_EQ(pc::video().palette(2), changed ? 8 : pc::Video::defaultPalette(2));
      EXPECT_EQ(pc::video().palette(10), changed ? 8 : pc::Video::defaultPalette(10));
      EXPECT_EQ(Shown(Text(19, 8, 12)), Blank(12));
    });
    // The list has the focus again: ENTER plays the first song.
    host.key(kEnter).key(kEnter).then([&] {
      ASSERT_EQ(dir.playerRuns().size(), 2u);
      EXPECT_EQ(dir.playerRuns()[1].substr(0, 2 + names[0].find('.')),
                "1|" + names[0].substr(0, names[0].find('.')));
    });
    EXPECT_FALSE(RunMenu(host, display).ended);
    EXPECT_EQ(host.pendingSteps(), 0u);
  }
}

MENU_TEST(MenuScreen, EscLettersAndFunctionKeysChangeNothing) {
  SongDir dir;
  dir.writeSongs(5);
  HeadlessHost host;
  std::vector<uint16_t> before;
  host.then([&] { before = Screen(); });
  host.key(kEsc).type("aZ5").key(kF1).key(kUp, true).then([&] { EXPECT_EQ(Screen(), before); });
  EXPECT_FALSE(RunMenu(host, Display::ColourText).ended);
  EXPECT_TRUE(dir.playerRuns().empty());
  EXPECT_EQ(host.pendingSteps(), 0u);
}

MENU_TEST(MenuScreen, QuitLeavesTheNoticeInLightRedOnATextScreenAndEndsWithCodeZero) {
  for (Display display : kAllDisplays) {
    for (uint16_t chooser : {kEnter, kSpace}) {
      SCOPED_TRACE(DisplayName(display));
      SongDir dir;
      dir.writeSongs(2);
      HeadlessHost host;
      host.key(kTab).key(kTab).key(chooser);
      const pc::RunResult result = RunMenu(host, display);
      ASSERT_TRUE(result.ended);
      EXPECT_EQ(result.exitCode, 0);
      const pc::Video& video = pc::video();
      EXPECT_EQ(video.mode(), display == Display::Mono ? pc::kModeMonoText : pc::kModeColourText);
      std::string first;
      for (int column = 0; column < 80; ++column)
        first += static_cast<char>(video.cell(column, 0).ch);
      EXPECT_EQ(first, std::string(menu::kQuitNotice) + Blank(80 - 63));
      EXPECT_EQ(video.cell(0, 0).attr, 12);
      EXPECT_EQ(video.cell(62, 0).attr, 12);
      EXPECT_EQ(video.cell(63, 0).attr, 7);
      for (int row = 1; row < 25; ++row) EXPECT_EQ(video.cell(40, row), (pc::Cell{' ', 7}));
      EXPECT_EQ(video.cursorRow(), 1);
      EXPECT_EQ(video.cursorColumn(), 0);
      EXPECT_TRUE(dir.playerRuns().empty());
    }
  }
}

MENU_TEST(MenuScreen, WithoutSongsTheListPlaysNothingAndInfoAndQuitStillWork) {
  for (Display display : {Display::Enhanced, Display::ColourText}) {
    SCOPED_TRACE(DisplayName(display));
    SongDir dir;
    HeadlessHost host;
    std::vector<uint16_t> before;
    host.then([&] {
      EXPECT_EQ(Ch(12, 2), display == Display::Enhanced ? 225 : 201);
      EXPECT_EQ(Shown(Text(19, 5, 42)), Blank(42));
      before = Screen();
    });
    host.key(kEnter).key(kDown).key(kEnter).click(MouseX(display, 20), MouseY(display, 5));
    host.then([&] {
      EXPECT_EQ(Text(28, 16, 8), "  Info  ");
      EXPECT_EQ(Shown(Text(19, 5, 42)), Blank(42));
      EXPECT_EQ(Ch(13, 5), before[5 * 80 + 13] & 0xFF);  // no info window
    });
    host.key(kTab).key(kEnter).then(
        [&] { EXPECT_NE(Text(22, 12, 35).find("Songpick developers"), std::string::npos); });
    host.key(kEsc).key(kTab).key(kEnter);
    const pc::RunResult result = RunMenu(host, display);
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(dir.playerRuns().empty());
  }
}

MENU_TEST(MenuScreen, AClickOnASongShowsItsInfoAndPlaysIt) {
  for (Display display : kAllDisplays) {
    SCOPED_TRACE(DisplayName(display));
    SongDir dir;
    dir.writeSongs(12);
    const auto names = dir.directoryOrder();
    HeadlessHost host;
    // Item 10 is the second slot of the second column.
    host.click(MouseX(display, 36), MouseY(display, 6)).then([&] {
      EXPECT_EQ(Text(15, 7, 15), "MOD Name      :");
    });
    host.key(kEnter).then([&] {
      ASSERT_EQ(dir.playerRuns().size(), 1u);
      EXPECT_EQ(dir.playerRuns()[0].substr(0, 2 + names[9].find('.')),
                "1|" + names[9].substr(0, names[9].find('.')));
    });
    EXPECT_FALSE(RunMenu(host, display).ended);
    EXPECT_EQ(host.pendingSteps(), 0u);
  }
}

}  // namespace
}  // namespace menu_test
