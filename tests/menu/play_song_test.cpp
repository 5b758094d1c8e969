// Song info and playing: the info window's facts drawn raw at their places, what closes
// it, the play command (also for names the shell would act on), a vanished song, the
// error stop, and cutting the base name off an entry.

#include <filesystem>
#include <string>

#include "menu/play_song.h"
#include "pc/cp437.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "tests/menu/menu_fixture.h"

namespace menu_test {
namespace {

using pc::HeadlessHost;

// The edition is fixed when the test program is compiled, so one run checks just one side of each
// colour choice below.
constexpr bool kEnhanced = menu::kEnhancedEdition;

// std::tm counts months from 0 and years from 1900: Date(5, 3, 1991) stores tm_mon 2 and tm_year
// 91. Noon keeps a clock shift of an hour from moving the file to another day.
std::tm Date(int day, int month, int year) {
  std::tm date{};
  date.tm_mday = day;
  date.tm_mon = month - 1;
  date.tm_year = year - 1900;
  date.tm_hour = 12;
  return date;
}

// Also cuts bytes longer than length, so the result has exactly length bytes: Padded("ab", 20,
// '\0') is the two letters and 18 NULs.
std::string Padded(std::string bytes, int length, char fill) {
  bytes.resize(length, fill);
  return bytes;
}

// The info window's interior starts at screen column 14, row 6 (0-based).
constexpr int kLeft = 14, kTop = 6;

// Each case has its song alone in a new directory, so the first ENTER opens the info window for it
// whatever the directory order.
MENU_TEST(SongInfo, ShowsNameTitleSizeAndDateRawAtTheirColumns) {
  struct Case {
    const char* file;
    std::string bytes;
    std::tm date;
    // The base name keeps its case while the extension is shown in capitals: tune.mod becomes
    // tune.MOD.
    const char* name;   // the name line
    // A title shorter than 20 bytes is filled up with NUL cells, not blanks, so short and empty
    // files expect '\0' here.
    std::string title;  // the 20 title cells, bytes as drawn
    // Month first, with a blank before each number: Date(5, 3, 1991) shows as " 3/ 5/ 1991".
    const char* dateText;
  };
  // Tab, CR and LF must each fill a cell instead of moving the cursor. The first 20 bytes end
  // after "xy", so "z-tail" must not appear.
  const std::string controls = std::string("Tab\tCR\rLF\n~Tilde") + '\x01' + "\xE9" + "xyz-tail";
  const Case cases[] = {
      {"tune.mod", controls, Date(5, 3, 1991), "tune.MOD", controls.substr(0, 20), " 3/ 5/ 1991"},
      {"BIG.MOD", std::string(1234, 'x'), Date(25, 12, 1991), "BIG.MOD", std::string(20, 'x'),
       " 12/ 25/ 1991"},
      {"short.Mod", "ab", Date(1, 1, 2024), "short.MOD", Padded("ab", 20, '\0'), " 1/ 1/ 2024"},
      {"EMPTY.MOD", "", Date(31, 10, 2009), "EMPTY.MOD", std::string(20, '\0'), " 10/ 31/ 2009"},
  };
  for (Display display : kAllDisplays) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(DisplayName(display)) + " " + c.file);
      SongDir dir;
      dir.write(c.file, c.bytes, &c.date);
      HeadlessHost host;
      // The step only runs inside RunMenu below, once the key before it has been handled; what it
      // captures by reference must live until then.
      host.key(kEnter).then([&] {
        const bool colours = display != Display::Mono;
        EXPECT_EQ(Ch(13, 5), display == Display::Enhanced ? 225 : 201);
        EXPECT_EQ(Ch(65, 15), display == Display::Enhanced ? 230 : 188);
        const std::string top = Text(14, 5, 51);
        const size_t at = top.find("MOD File Info");
        ASSERT_NE(at, std::string::npos) << top;
        EXPECT_LE(at, 3u);  // near the left end
        EXPECT_EQ(Text(kLeft + 1, kTop + 1, 15), "MOD Name      :");
        EXPECT_EQ(Text(kLeft + 1, kTop + 3, 15), "MOD Title     :");
        EXPECT_EQ(Text(kLeft + 1, kTop + 5, 49),
                  "MOD File Specs   \xAE" + std::string(30, '\xC4') + "\xAF");
        EXPECT_EQ(Text(kLeft + 2, kTop + 6, 14), "MOD File Size:");
        EXPECT_EQ(Text(kLeft + 2, kTop + 7, 14), "MOD File Date:");
        EXPECT_EQ(Text(kLeft + 18, kTop + 1, 13), Padded(c.name, 13, ' '));
        EXPECT_EQ(Text(kLeft + 18, kTop + 3, 20), c.title);
        EXPECT_EQ(Text(kLeft + 38, kTop + 3, 1), " ");  // nothing beyond the 20 bytes
        // If the CR or LF in the title acted as a control code, the rest of the title could land
        // on this row.
        EXPECT_EQ(Text(kLeft + 18, kTop + 4, 20), std::string(20, ' '));  // nothing wrapped
        // The number has the 8 cells from column 18 to 25, as "Bytes" normally starts at 26: "
        // 1234" is followed by three blanks.
        EXPECT_EQ(Text(kLeft + 18, kTop + 6, 8),
                  Padded(" " + std::to_string(c.bytes.size()), 8, ' '));
        EXPECT_EQ(Text(kLeft + 26, kTop + 6, 5), "Bytes");
        EXPECT_EQ(Text(kLeft + 18, kTop + 7, 14), Padded(c.dateText, 14, ' '));
        if (colours) {
          EXPECT_EQ(Attr(13, 10), kEnhanced ? 75 : 139);                // frame
          EXPECT_EQ(Attr(kLeft + 40, kTop + 8), kEnhanced ? 75 : 138);  // interior
          EXPECT_EQ(Attr(kLeft + 1, kTop + 1), kEnhanced ? 79 : 138);   // label
          EXPECT_EQ(Attr(kLeft + 18, kTop + 3), kEnhanced ? 64 : 128);  // value
          EXPECT_EQ(Attr(kLeft + 24, kTop + 7), kEnhanced ? 64 : 128);
          // The position of the title was found in text read from column 14, so that offset is
          // added back.
          EXPECT_EQ(Attr(14 + static_cast<int>(at), 5), 176);
        }
      });
      // The script stops with the window still open, so the program has not ended and no song was
      // played.
      EXPECT_FALSE(RunMenu(host, display).ended);
      EXPECT_EQ(host.pendingSteps(), 0u);
      EXPECT_TRUE(dir.playerRuns().empty());
    }
  }
}

// Sizes are unsigned 32-bit; a number reaching "Bytes"'s column pushes it to the right,
// one blank after the number, instead of being cut; a file past what DOS can hold shows
// its real date and the largest DOS size.
MENU_TEST(SongInfo, SizesOfEveryLengthShowWholeWithBytesAfterThem) {
  struct Case {
    uintmax_t size;
    const char* line;  // from interior column 18
  };
  // " 1234567" fills columns 18 to 25 and "Bytes" follows directly at 26. " 12345678" reaches
  // column 26, so a blank goes to 27 and "Bytes" to 28. 5 << 30 is 5368709120, above the 32-bit
  // maximum, and shows as 4294967295.
  const Case cases[] = {
      {1234567, " 1234567Bytes"},         {12345678, " 12345678 Bytes"},
      {3000000000u, " 3000000000 Bytes"}, {4294967295u, " 4294967295 Bytes"},
      {5ull << 30, " 4294967295 Bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    SongDir dir;
    dir.writeSized("HUGE.MOD", "Huge song title", c.size, Date(5, 3, 1991));
    HeadlessHost host;
    host.key(kEnter).then([&] {
      const std::string line = c.line;
      // One cell more than the line is compared, so leftovers after "Bytes" would be noticed.
      EXPECT_EQ(Text(kLeft + 18, kTop + 6, static_cast<int>(line.size()) + 1), line + " ");
      EXPECT_EQ(Text(kLeft + 18, kTop + 7, 11), " 3/ 5/ 1991");
      EXPECT_EQ(Text(kLeft + 18, kTop + 3, 15), "Huge song title");
    });
    EXPECT_FALSE(RunMenu(host, Display::ColourText).ended);
  }
}

// Long names and names that fold to one: each entry shows and plays its own file.
MENU_TEST(SongInfo, EveryEntryShowsAndPlaysItsOwnFile) {
  struct Song {
    const char* host;
    const char* dosName;
    std::string title;
  };
  // "a.mod" would fold to the same DOS name as "A.MOD" and gets ~1. Longer names keep six
  // characters before ~1, the blank in "Axel F.mod" is dropped, and the UTF-8 small o umlaut
  // becomes the capital, 0x99 in code page 437.
  const Song songs[] = {
      {"A.MOD", "A.MOD", "capital A song"},
      {"a.mod", "A~1.MOD", "small a song, longer"},
      {"space_debris.mod", "SPACE_~1.MOD", "Space Debris"},
      {"Axel F.mod", "AXELF~1.MOD", "Axel F"},
      {"\xC3\xB6l.mod", "\x99L.MOD", "Oel"},
  };
  // One directory serves all the runs, so the player's log grows by one entry per song.
  SongDir dir;
  for (const Song& song : songs) dir.write(song.host, song.title);
  const std::vector<std::string> order = dir.directoryOrder();
  for (size_t item = 0; item < order.size(); ++item) {
    const Song* song = nullptr;
    // The order of writing does not settle the directory order, so the expected facts are looked
    // up by host name.
    for (const Song& candidate : songs) {
      if (order[item] == candidate.host) song = &candidate;
    }
    ASSERT_NE(song, nullptr);
    SCOPED_TRACE(song->host);
    HeadlessHost host;
    // Every run starts on the first entry, so entry number item needs that many presses of DOWN.
    for (size_t down = 0; down < item; ++down) host.key(kDown);
    const std::string dosName = song->dosName;
    host.key(kEnter).then([&] {
      EXPECT_EQ(Text(kLeft + 18, kTop + 1, static_cast<int>(dosName.size()) + 1),
                dosName.substr(0, dosName.find('.')) + ".MOD ");
      EXPECT_EQ(Text(kLeft + 18, kTop + 3, 20), Padded(song->title, 20, '\0'));
      // The blank after the number makes sure no further digit follows: a size of 6 must not match
      // 60.
      const std::string size = " " + std::to_string(song->title.size()) + " ";
      EXPECT_EQ(Text(kLeft + 18, kTop + 6, static_cast<int>(size.size())), size);
    });
    // The second ENTER closes the info window, which starts the player.
    host.key(kEnter).then([&] {
      ASSERT_EQ(dir.playerRuns().size(), item + 1);
      // The player gets the base name in UTF-8.
      EXPECT_EQ(dir.playerRuns().back(),
                "1|" + pc::cp437TextToUtf8(dosName.substr(0, dosName.find('.'))) + "|" +
                    dir.path().string());
    });
    EXPECT_FALSE(RunMenu(host, Display::ColourText).ended);
    EXPECT_EQ(host.pendingSteps(), 0u);
  }
}

MENU_TEST(SongInfo, AKeyOrTheLeftOrRightButtonAloneClosesItAndThePlayerRuns) {
  struct Case {
    const char* what;
    bool key;
    uint16_t code;
    int buttons;
    bool closes;
  };
  // Rows with key true use code, the others buttons. Both buttons held together must leave the
  // window open, though either one alone closes it.
  const Case cases[] = {
      {"F1", true, kF1, 0, true},
      {"Down", true, kDown, 0, true},
      {"letter", true, 'q', 0, true},
      {"left", false, 0, pc::kButtonLeft, true},
      {"right", false, 0, pc::kButtonRight, true},
      {"both", false, 0, pc::kButtonLeft | pc::kButtonRight, false},
      {"middle", false, 0, pc::kButtonMiddle, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SongDir dir;
    dir.writeSongs(3);
    const auto names = dir.directoryOrder();
    HeadlessHost host;
    std::vector<uint16_t> menu;
    // The screen is recorded before ENTER opens the window, to be compared once the song has been
    // played.
    host.then([&] { menu = Screen(); }).key(kEnter);
    // The buttons are pressed at the top left corner, outside the info window: closing it does not
    // depend on where the pointer stands.
    if (c.key) host.key(c.code);
    else host.mouseTo(0, 0).mouseButtons(c.buttons);
    host.then([&] {
      EXPECT_EQ(dir.playerRuns().size(), c.closes ? 1u : 0u);
      if (c.closes) {
        // The key reached neither the player nor the menu: the first song is current.
        EXPECT_EQ(dir.playerRuns()[0].substr(0, 2 + names[0].find('.')),
                  "1|" + names[0].substr(0, names[0].find('.')));
        // The comparison includes attributes, so a DOWN that leaked through to the list would show
        // as a moved highlight.
        EXPECT_EQ(Screen(), menu);
      } else {
        EXPECT_EQ(Text(kLeft + 1, kTop + 1, 15), "MOD Name      :");
      }
    });
    EXPECT_FALSE(RunMenu(host, Display::ColourText).ended);
    EXPECT_EQ(host.pendingSteps(), 0u);
  }
}

MENU_TEST(SongInfo, AVanishedSongShowsBlanksAndZerosIsNotCreatedAndStillPlays) {
  SongDir dir;
  dir.write("GONE.MOD", "Soon gone title here and more");
  dir.write("STAYS.MOD", "kept");
  HeadlessHost host;
  const auto names = dir.directoryOrder();
  const int gone = names[0] == "GONE.MOD" ? 0 : 1;
  // Removed as a step of the run, when the menu has already collected its list; removed earlier,
  // the song would not be offered at all.
  host.then([&] { std::filesystem::remove(dir.path() / "GONE.MOD"); });
  // The directory order decides whether GONE.MOD is the first or the second entry.
  if (gone == 1) host.key(kDown);
  host.key(kEnter).then([&] {
    EXPECT_EQ(Text(kLeft + 18, kTop + 1, 8), "GONE.MOD");
    for (uint8_t ch : Text(kLeft + 18, kTop + 3, 20)) EXPECT_TRUE(ch == ' ' || ch == 0);
    EXPECT_EQ(Text(kLeft + 18, kTop + 6, 13), " 0      Bytes");
    EXPECT_EQ(Text(kLeft + 18, kTop + 7, 10), " 0/ 0/ 0  ");
  });
  host.key(kEnter).then([&] {
    ASSERT_EQ(dir.playerRuns().size(), 1u);
    EXPECT_EQ(dir.playerRuns()[0], "1|GONE|" + dir.path().string());
    // Both spellings are checked, since on a case-sensitive file system a file created under the
    // other one would go unnoticed.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "GONE.MOD"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "GONE.mod"));
  });
  EXPECT_FALSE(RunMenu(host, Display::ColourText).ended);
  EXPECT_EQ(host.pendingSteps(), 0u);
}

MENU_TEST(SongInfo, NamesTheShellWouldActOnPlayThatSongAndRunNothingElse) {
  // Unquoted, a shell would run id for the first two, split the third at &, expand $HOME and strip
  // the quotes from the last. The player must receive each base unchanged as its one argument.
  for (std::string base : {"$(id)", "`id`", "A&B", "$HOME", "'Q'"}) {
    SCOPED_TRACE(base);
    SongDir dir;
    dir.write(base + ".mod", "shell test song");
    HeadlessHost host;
    host.key(kEnter).then([&] {
      EXPECT_EQ(Text(kLeft + 18, kTop + 1, static_cast<int>(base.size()) + 4), base + ".MOD");
    });
    host.key(kEnter).then([&] {
      ASSERT_EQ(dir.playerRuns().size(), 1u);
      EXPECT_EQ(dir.playerRuns()[0], "1|" + base + "|" + dir.path().string());
      // Nothing was written beside it.
      const std::filesystem::directory_iterator files(dir.path());
      // The song itself is the one entry expected; a file created by a stray command would raise
      // the count.
      EXPECT_EQ(std::distance(begin(files), end(files)), 1);
    });
    EXPECT_FALSE(RunMenu(host, Display::ColourText).ended);
    EXPECT_EQ(host.pendingSteps(), 0u);
  }
}

MENU_TEST(SongInfo, ACommandInterpreterThatCannotStartStopsWithTheErrorMessage) {
  SongDir dir;
  dir.writeSongs(1);
  // Set after dir is constructed, and put back when dir is destroyed, so later tests do not
  // inherit the bad interpreter.
  setenv("COMSPEC", (dir.path() / "no-such-interpreter").c_str(), 1);
  HeadlessHost host;
  // The first ENTER opens the info window; the second closes it and tries to start the player,
  // where the program stops.
  host.key(kEnter).key(kEnter);
  const pc::RunResult result = RunMenu(host, Display::ColourText);
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_NE(result.message.find("Error 02 occurred in module SONGPICK at address 0A12:0215"),
            std::string::npos)
      << result.message;
  EXPECT_TRUE(dir.playerRuns().empty());
}

MENU_TEST(SongInfo, NextTokenCutsTheFirstTokenAndKeepsTheRest) {
  struct Case {
    std::string text, delimiters, token, rest;
  };
  // Built by count because a "\0" literal would be taken as an empty C string and add nothing.
  const std::string nul(1, '\0');
  // Delimiters before the token are skipped and the whole run after it is removed: "..A..B" gives
  // "A" and leaves "B". The delimiters form a set, so "a,b;c" is cut at the comma first. NULs are
  // ordinary characters and stay in the rest.
  const Case cases[] = {
      {"SONG.MOD" + nul + nul + nul + nul, ".", "SONG", "MOD" + nul + nul + nul + nul},
      {"ABCDEFGH.MOD", ".", "ABCDEFGH", "MOD"},
      {"", ".", "", ""},
      {"...", ".", "", ""},
      {"NODOT", ".", "NODOT", ""},
      {"..A..B", ".", "A", "B"},
      {"A...", ".", "A", ""},
      {"a,b;c", ",;", "a", "b;c"},
  };
  for (Case c : cases) {
    // NextToken changes text in place. The token starts as "old" so that input without a token,
    // such as "...", has to clear it.
    std::string text = c.text, token = "old";
    menu::NextToken(text, c.delimiters, token);
    EXPECT_EQ(token, c.token) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

}  // namespace
}  // namespace menu_test
