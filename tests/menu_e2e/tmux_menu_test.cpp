// The song menu in a real terminal (tmux): the screen cell by cell with its colours,
// the info window, playing through PULS on the PATH, the credits, a mouse click, Quit.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "tests/menu_e2e/e2e_dir.h"
#include "tests/menu_e2e/tmux_session.h"

namespace menu_e2e {
namespace {

namespace fs = std::filesystem;

std::string SlotName(const PaneScreen& s, int column, int row) {
  std::string name = s.text(19 + 14 * column, 5 + row, 12);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

std::string Base(const std::string& name) { return name.substr(0, name.find('.')); }

// The menu is up and its dialog polls: keys typed while it is being built are lost (the
// field definitions take them), so input waits for the first song's highlight, drawn
// by the first poll after the last button.
bool MenuShown(const PaneScreen& s) {
  return s.text(14, 19, 5) == "<TAB>" && s.text(45, 16, 8) == "  Quit  " &&
         s.at(19, 5).attribute() == 0xF0;
}

void CheckMenuScreen(const PaneScreen& s) {
  // The desktop, the window frame in 27 and its shadow in 8.
  // (The mouse pointer may stand at the top left corner.)
  EXPECT_EQ(s.at(5, 0).attribute(), 48);
  EXPECT_EQ(s.at(79, 24).attribute(), 48);
  EXPECT_EQ(s.at(12, 2).ch, 201);
  EXPECT_EQ(s.at(67, 21).ch, 188);
  EXPECT_EQ(s.at(12, 10).ch, 186);
  for (auto [c, r] : {std::pair{12, 2}, std::pair{40, 21}, std::pair{67, 10}}) {
    EXPECT_EQ(s.at(c, r).attribute(), 27) << c << "," << r;
  }
  EXPECT_EQ(s.at(68, 10).bg, 0);
  EXPECT_EQ(s.at(40, 22).bg, 0);
  EXPECT_EQ(s.at(12, 22).attribute(), 48);  // the shadow starts one column in
  // The title centred in the top edge.
  const std::string top = s.text(13, 2, 54);
  const size_t at = top.find("Songpick Enhanced");
  ASSERT_NE(at, std::string::npos) << top;
  EXPECT_NEAR(static_cast<int>(at), (54 - 17) / 2, 2);
  EXPECT_EQ(s.at(13 + static_cast<int>(at), 2).attribute(), 176);
  // The help lines and the interior in 16.
  EXPECT_EQ(s.text(14, 19, 52), "<TAB> to highlight Buttons. Cursor keys select song.");
  EXPECT_EQ(s.text(14, 20, 19), "<ENTER> Plays song.");
  EXPECT_EQ(s.at(14, 19).attribute(), 16);
  EXPECT_EQ(s.at(60, 18).bg, 1);  // a blank: its foreground does not show
  // The list box in 11, the first song highlighted, the others white on black.
  EXPECT_EQ(s.at(18, 4).ch, 201);
  EXPECT_EQ(s.at(61, 4).ch, 187);
  EXPECT_EQ(s.at(18, 4).attribute(), 11);
  for (int c = 19; c < 33; ++c) EXPECT_EQ(s.at(c, 5).attribute(), 0xF0) << c;
  EXPECT_EQ(s.at(19, 6).attribute(), 15);
  EXPECT_EQ(s.at(47, 12).attribute(), 15);
  // 30 songs: the scroll bar on the list box's bottom line.
  EXPECT_EQ(s.at(19, 13).ch, 27);
  EXPECT_EQ(s.at(19, 13).attribute(), 7);
  EXPECT_EQ(s.at(60, 13).ch, 26);
  EXPECT_EQ(s.at(20, 13).ch, 177);
  EXPECT_EQ(s.at(21, 13).ch, 176);
  EXPECT_EQ(s.at(59, 13).ch, 176);
  EXPECT_EQ(s.at(40, 13).attribute(), 112);
  // The buttons: half-block frames in 18, texts in 143.
  for (int left : {27, 44}) {
    EXPECT_EQ(s.at(left, 15).ch, 220);
    EXPECT_EQ(s.at(left, 17).ch, 223);
    EXPECT_EQ(s.at(left, 16).ch, 219);
    EXPECT_EQ(s.at(left, 15).attribute(), 18);
    EXPECT_EQ(s.at(left + 1, 16).attribute(), 143);
  }
  EXPECT_EQ(s.text(28, 16, 8), "  Info  ");
  EXPECT_EQ(s.text(45, 16, 8), "  Quit  ");
}

TEST(TerminalMenu, ThirtySongsInfoPlayCreditsClickAndQuit) {
  E2eDir dir;
  Shell("python3 " SONG_GENERATOR " " + dir.songs().string() + " --count 30");
  Shell("touch -d '1991-03-05 12:00' " + dir.songs().string() + "/*.MOD");
  TmuxSession tmux(dir.menuCommand(SONGPICK_EXE), dir.songs().string());
  ASSERT_TRUE(tmux.waitFor(MenuShown)) << tmux.screen().row(19);
  const PaneScreen menu = tmux.screen();
  CheckMenuScreen(menu);

  // ENTER: the first song's facts.
  const std::string first = SlotName(menu, 0, 0);
  tmux.keys("Enter");
  ASSERT_TRUE(tmux.waitForText("MOD File Info"));
  PaneScreen info = tmux.screen();
  EXPECT_EQ(info.at(13, 5).ch, 201);
  EXPECT_EQ(info.at(13, 5).attribute(), 75);
  EXPECT_EQ(info.text(15, 7, 15), "MOD Name      :");
  EXPECT_EQ(info.at(15, 7).attribute(), 79);
  EXPECT_EQ(info.text(32, 7, 12), first + std::string(12 - first.size(), ' '));
  EXPECT_EQ(info.at(32, 7).attribute(), 64);
  EXPECT_EQ(info.text(32, 9, 20).substr(0, 15), "Generated Song ");
  const auto size = fs::file_size(dir.songs() / first);
  EXPECT_EQ(info.text(32, 12, 13), " " + std::to_string(size) +
                                       std::string(7 - std::to_string(size).size(), ' ') + "Bytes");
  EXPECT_EQ(info.text(32, 13, 11), " 3/ 5/ 1991");
  EXPECT_EQ(info.text(15, 11, 49), "MOD File Specs   \xAE" + std::string(30, '\xC4') + "\xAF");

  // A key closes it and the player runs with the base name in the songs' directory.
  tmux.keys("Space");
  ASSERT_TRUE(tmux.waitFor([&](const PaneScreen& s) {
    return MenuShown(s) && !s.contains("MOD File Info") && !dir.playerRuns().empty();
  }));
  ASSERT_EQ(dir.playerRuns().size(), 1u);
  EXPECT_EQ(dir.playerRuns()[0], "1|" + Base(first) + "|" + dir.songs().string());
  // Back with the first song highlighted: the screen as it was at the start.
  ASSERT_TRUE(tmux.waitFor([&](const PaneScreen& s) { return s.at(19, 5).attribute() == 0xF0; }));
  CheckMenuScreen(tmux.screen());

  // Info: the credits over the menu, and the menu exactly as before afterwards.
  tmux.keys("Tab");
  ASSERT_TRUE(tmux.waitForText("  INFO  "));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const PaneScreen focused = tmux.screen();
  tmux.keys("Enter");
  ASSERT_TRUE(tmux.waitForText("Songpick developers"));
  const PaneScreen credits = tmux.screen();
  EXPECT_EQ(credits.at(21, 11).ch, 201);
  EXPECT_EQ(credits.at(21, 11).attribute(), 79);
  EXPECT_EQ(credits.text(23, 12, 3), "(C)");
  EXPECT_EQ(credits.at(24, 12).attribute(), 78);
  EXPECT_EQ(credits.text(47, 13, 5), "v1.1.");
  tmux.keys("Down");
  ASSERT_TRUE(tmux.waitFor([](const PaneScreen& s) { return !s.contains("Songpick developers"); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const PaneScreen after = tmux.screen();
  for (int r = 0; r < PaneScreen::kRows; ++r) {
    for (int c = 0; c < PaneScreen::kColumns; ++c) {
      ASSERT_EQ(after.at(c, r).ch, focused.at(c, r).ch) << c << "," << r;
      // A blank's foreground does not show, and the terminal may keep another.
      if (after.at(c, r).ch == ' ') {
        ASSERT_EQ(after.at(c, r).bg, focused.at(c, r).bg) << c << "," << r;
      } else {
        ASSERT_EQ(after.at(c, r).attribute(), focused.at(c, r).attribute()) << c << "," << r;
      }
    }
  }

  // A click on the song in the second column's third slot plays it.
  const std::string clicked = SlotName(after, 1, 2);
  tmux.click(36, 7);
  ASSERT_TRUE(tmux.waitForText("MOD File Info"));
  EXPECT_EQ(tmux.screen().text(32, 7, static_cast<int>(clicked.size())), clicked);
  tmux.keys("Enter");
  ASSERT_TRUE(tmux.waitFor(
      [&](const PaneScreen& s) { return MenuShown(s) && dir.playerRuns().size() == 2; }));
  EXPECT_EQ(dir.playerRuns()[1], "1|" + Base(clicked) + "|" + dir.songs().string());

  // Quit: the notice in light red on the first line, exit code 0.
  tmux.keys("Tab Tab Enter");
  ASSERT_TRUE(tmux.waitForText("EXIT=0"));
  // The terminal keeps what the player left on the normal screen; the notice follows
  // it, and the shell's next line comes right after the notice.
  const PaneScreen end = tmux.screen();
  int row = 0;
  while (row < PaneScreen::kRows - 1 && end.row(row).substr(0, 6) != "EXIT=0") ++row;
  ASSERT_GT(row, 0);
  const int notice = row - 1;
  EXPECT_EQ(end.text(0, notice, 64),
            "Songpick song menu - Copyright (C) 2026 the Songpick developers ");
  EXPECT_EQ(end.at(0, notice).fg, 12);
  EXPECT_EQ(end.at(62, notice).fg, 12);
  EXPECT_EQ(end.at(0, notice).bg, 0);
  EXPECT_EQ(end.at(0, row).fg, 7);
}

TEST(TerminalMenu, ShellSpecialNamesPlayThatSongAndRunNothingElse) {
  E2eDir dir;
  const std::vector<std::string> bases = {"$(id)", "`id`", "A&B"};
  const fs::path generated = dir.songs().parent_path() / "generated";
  Shell("python3 " SONG_GENERATOR " " + generated.string());
  for (const std::string& base : bases) {
    fs::copy_file(generated / "harbour.mod", dir.songs() / (base + ".mod"));
  }
  TmuxSession tmux(dir.menuCommand(SONGPICK_EXE), dir.songs().string());
  ASSERT_TRUE(tmux.waitFor(MenuShown));
  std::vector<std::string> shown;
  for (int item = 0; item < 3; ++item) shown.push_back(SlotName(tmux.screen(), 0, item));
  for (int item = 0; item < 3; ++item) {
    for (int down = 0; down < item; ++down) tmux.keys("Down");
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitForText("MOD File Info"));
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor([&](const PaneScreen& s) {
      return MenuShown(s) && dir.playerRuns().size() == static_cast<size_t>(item + 1);
    }));
  }
  const auto runs = dir.playerRuns();
  ASSERT_EQ(runs.size(), 3u);
  for (int item = 0; item < 3; ++item) {
    EXPECT_EQ(runs[item], "1|" + Base(shown[item]) + "|" + dir.songs().string());
  }
  std::vector<std::string> played;
  for (const auto& run : runs) played.push_back(run.substr(2, run.find('|', 2) - 2));
  std::sort(played.begin(), played.end());
  std::vector<std::string> expected = bases;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(played, expected);
  // Nothing but the three songs in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.songs()), fs::directory_iterator()), 3);
  tmux.keys("Tab Tab Enter");
  EXPECT_TRUE(tmux.waitForText("EXIT=0"));
}

TEST(TerminalMenu, PlainEditionTitleAndColours) {
  E2eDir dir;
  Shell("python3 " SONG_GENERATOR " " + dir.songs().string());
  TmuxSession tmux(dir.menuCommand(SONGPICK_PLAIN_EXE), dir.songs().string());
  ASSERT_TRUE(tmux.waitFor(MenuShown));
  const PaneScreen s = tmux.screen();
  EXPECT_NE(s.row(2).find("Songpick"), std::string::npos);
  EXPECT_EQ(s.row(2).find("Enhanced"), std::string::npos);
  EXPECT_EQ(s.at(19, 13).ch, 205);  // six songs: no scroll bar
  EXPECT_EQ(s.at(27, 15).attribute(), 27);
  EXPECT_EQ(s.at(28, 16).attribute(), 13);
  tmux.keys("Tab Enter");
  ASSERT_TRUE(tmux.waitForText("Songpick developers"));
  EXPECT_EQ(tmux.screen().text(47, 13, 5), "     ");
  tmux.keys("q Tab Enter");
  EXPECT_TRUE(tmux.waitForText("EXIT=0"));
}

}  // namespace
}  // namespace menu_e2e
