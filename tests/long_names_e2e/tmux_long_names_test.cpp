// A real song collection in a real terminal: long names, blanks, accents and names that
// differ only in case. Every song is listed under its DOS name, each info window shows its
// own file's title and size, and ENTER makes a launcher that asks dosname find and play
// exactly that file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "pc/dos/dos_alias.h"
#include "tests/menu_e2e/tmux_session.h"
#include "tests/support/player_dir.h"

namespace {

namespace fs = std::filesystem;
using menu_e2e::PaneScreen;
using menu_e2e::Quote;
using menu_e2e::Shell;
using menu_e2e::TmuxSession;

struct Song {
  std::string host;
  std::string title;  // the first 20 bytes, NUL-padded
  uintmax_t size;
};

std::string SlotName(const PaneScreen& s, int column, int row) {
  std::string name = s.text(19 + 14 * column, 5 + row, 12);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

bool MenuShown(const PaneScreen& s) {
  return s.text(14, 19, 5) == "<TAB>" && s.text(45, 16, 8) == "  Quit  " &&
         s.at(19, 5).attribute() == 0xF0;
}

// Songs made by the generator, each copied under a long name with a title of its own and
// a length of its own.
std::vector<Song> WriteCollection(const fs::path& songs, const fs::path& scratch) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"space_debris.mod", "Space Debris"},
      {"Space_Debris.mod", "Space Debris (remix)"},
      {"A.MOD", "Capital A"},
      {"a.mod", "Small a"},
      {"Axel F.mod", "Axel F"},
      {"\xC3\xA1rea 1.MOD", "Area one"},
      {"\xC3\xB6l und wasser.mod", "Oel und Wasser"},
      {"x.module", "Module extension"},
      {"Song.Mod", "Mixed case song"},
      {"SONG.MOD", "Upper case song"},
      {"the last ninja (c64 remake).mod", "Last Ninja"},
  };
  std::vector<std::pair<std::string, std::string>> all = names;
  for (int i = 1; i <= 11; ++i) {
    all.push_back(
        {"longname_" + std::to_string(100 + i) + ".mod", "Long name " + std::to_string(i)});
  }
  const fs::path generated = scratch / "generated";
  fs::create_directories(generated);
  Shell("python3 " SONG_GENERATOR " " + Quote(generated.string()) + " --count " +
        std::to_string(all.size()));
  std::vector<fs::path> made;
  for (const auto& entry : fs::directory_iterator(generated)) made.push_back(entry.path());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made.size(), all.size());

  std::vector<Song> result;
  for (size_t i = 0; i < all.size() && i < made.size(); ++i) {
    std::ifstream in(made[i], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string title = all[i].second;
    title.resize(20, '\0');
    bytes.replace(0, 20, title);
    bytes.append(37 * i, '\0');  // every file a size of its own
    std::ofstream(songs / all[i].first, std::ios::binary) << bytes;
    result.push_back({all[i].first, title, bytes.size()});
  }
  return result;
}

TEST(LongNames, EverySongListedShownAndPlayedAsItsOwnFile) {
  test_support::PlayerDir dir("long-names");
  const std::vector<Song> songs = WriteCollection(dir.songs(), dir.songs().parent_path());
  // The launcher: asks dosname for the file, then logs what it would play and its title.
  {
    const std::string log = Quote(dir.log().string());
    std::ofstream out(dir.bin() / "PULS");
    out << "#!/bin/sh\n"
        << "file=$(dosname \"$1.MOD\") || { printf '%s|NONE\\n' \"$1\" >> " << log
        << "; exit 1; }\n"
        << "title=$(head -c 20 \"./$file\" | tr -d '\\000')\n"
        << "printf '%s|%s|%s\\n' \"$1\" \"$file\" \"$title\" >> " << log << "\n";
  }
  fs::permissions(dir.bin() / "PULS", fs::perms::owner_all);
  fs::create_symlink(DOSNAME_EXE, dir.bin() / "dosname");

  // What the DOS view lists each file under (the same table the menu uses).
  std::vector<std::string> hostNames;
  for (const Song& song : songs) hostNames.push_back(song.host);
  const std::vector<std::string> dosNames = pc::dosNamesOf(hostNames);
  std::map<std::string, const Song*> byDosName;
  for (size_t i = 0; i < songs.size(); ++i) byDosName[dosNames[i]] = &songs[i];
  EXPECT_EQ(byDosName.count("SPACE_~1.MOD"), 1u);
  EXPECT_EQ(byDosName.count("A~1.MOD"), 1u);
  EXPECT_EQ(byDosName.count("LONGN~10.MOD"), 1u);

  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY PATH=" + Quote(dir.bin().string()) +
      ":$PATH COLORTERM=truecolor TERM=xterm-256color PC_DISPLAY=colour " SONGPICK_EXE
      "; echo EXIT=$?; sleep 120";
  TmuxSession tmux(command, dir.songs().string());
  ASSERT_TRUE(tmux.waitFor(MenuShown)) << tmux.screen().row(19);

  // Every song is listed, under its DOS name; the list runs down each column in turn.
  const PaneScreen menu = tmux.screen();
  std::vector<std::string> listed;
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 8; ++row) {
      const std::string name = SlotName(menu, column, row);
      if (!name.empty()) listed.push_back(name);
    }
  }
  std::set<std::string> expected;
  for (const std::string& name : dosNames) expected.insert(name);
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected);
  ASSERT_EQ(listed.size(), songs.size());

  for (size_t item = 0; item < listed.size(); ++item) {
    SCOPED_TRACE(pc::cp437ToUtf8(listed[item]));
    for (size_t down = 0; down < item; ++down) tmux.keys("Down");
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitForText("MOD File Info"));
    const PaneScreen info = tmux.screen();
    const std::string& dosName = listed[item];
    const Song& song = *byDosName.at(dosName);
    const std::string base = dosName.substr(0, dosName.find('.'));
    EXPECT_EQ(info.text(32, 7, static_cast<int>(base.size()) + 4), base + ".MOD");
    std::string title = song.title;
    for (char& ch : title) ch = ch == '\0' ? ' ' : ch;
    EXPECT_EQ(info.text(32, 9, 20), title);
    const std::string size = " " + std::to_string(song.size);
    EXPECT_EQ(info.text(32, 12, static_cast<int>(size.size()) + 1), size + " ");

    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor(
        [&](const PaneScreen& s) { return MenuShown(s) && dir.playerRuns().size() == item + 1; }));
    std::string played = song.title;
    played.erase(played.find_last_not_of('\0') + 1);
    // The player gets the DOS name in UTF-8.
    EXPECT_EQ(dir.playerRuns().back(), pc::cp437TextToUtf8(base) + "|" + song.host + "|" + played);
  }
  tmux.keys("Tab Tab Enter");
  EXPECT_TRUE(tmux.waitForText("EXIT=0"));
}

}  // namespace
