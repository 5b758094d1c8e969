#include "player/song_finder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scratch_dir.h"

namespace {

void write(const std::filesystem::path& path) { std::ofstream(path) << path.filename().string(); }

// Which file each argument plays, in a directory that has every kind of name.
TEST(SongFinder, FindsEachKindOfName) {
  test_support::ScratchDir dir("puls-find");
  for (const char* name :
       {"robot.mod", "space_debris.mod", "Axel F.mod", "A.MOD", "a.mod", "tune\n.mod", "song.mod\n",
        "-dash.mod", "caf\xc3\xa9.mod", "x.xm", "plain"}) {
    write(name);
  }
  std::filesystem::create_directory("mods");
  write("mods/deep.mod");
  std::filesystem::create_directory("folder.mod");

  struct Case {
    const char* argument;
    const char* hostName;  // nullptr: not found
    const char* dosName;
  };
  const Case cases[] = {
      {"robot", "robot.mod", "robot.mod"},  // the menu's base name
      {"ROBOT", "robot.mod", "robot.mod"},  // any case
      {"Robot.MOD", "robot.mod", "robot.mod"},
      {"SPACE_~1", "space_debris.mod", "SPACE_~1.MOD"},  // an alias
      {"space_~1.mod", "space_debris.mod", "SPACE_~1.MOD"},
      {"space_debris.mod", "space_debris.mod", "SPACE_~1.MOD"},  // the long name
      {"space_debris", "space_debris.mod", "SPACE_~1.MOD"},
      {"Axel F.mod", "Axel F.mod", "AXELF~1.MOD"},
      {"AXELF~1", "Axel F.mod", "AXELF~1.MOD"},
      {"A", "A.MOD", "A.MOD"},  // side by side: each its own file
      {"A.MOD", "A.MOD", "A.MOD"},
      {"A~1", "a.mod", "A~1.MOD"},
      {"a.mod", "a.mod", "A~1.MOD"},
      {"TUNE_~1", "tune\n.mod", "TUNE_~1.MOD"},    // a control character in the name
      {"song.mod\n", "song.mod\n", "SONG~1.MOD"},  // a name ending in a newline, as given
      {"SONG~1", "song.mod\n", "SONG~1.MOD"},      // and as the menu lists it
      {"-dash", "-dash.mod", "-dash.mod"},
      {"CAF\xc3\x89", "caf\xc3\xa9.mod", "CAF\x90.MOD"},  // the menu's UTF-8
      {"x.xm", "x.xm", "x.xm"},                           // another format, by its own name
      {"plain", "plain", "plain"},
      {"mods/deep.mod", "deep.mod", "deep.mod"},  // a path
      {"mods/deep", "deep.mod", "deep.mod"},
      {"~/deep.mod", "deep.mod", "deep.mod"},  // home, below
      {"missing", nullptr, nullptr},
      {"mods/missing.mod", nullptr, nullptr},
      {"folder", nullptr, nullptr},  // a directory is no song
      {"mods", nullptr, nullptr},
      {"song.mod", nullptr, nullptr},  // the newline is part of that name
  };
  std::string home = (dir.path() / "mods").string();
  for (const Case& c : cases) {
    player::SongSearch search = player::findSong(c.argument, home);
    if (!c.hostName) {
      EXPECT_FALSE(search.found) << c.argument << " found " << search.song.path;
      EXPECT_FALSE(search.why.empty()) << c.argument;
      continue;
    }
    ASSERT_TRUE(search.found) << c.argument;
    EXPECT_EQ(search.song.hostName, c.hostName) << c.argument;
    EXPECT_EQ(search.song.dosName, c.dosName) << c.argument;
    std::ifstream in(search.song.path);
    std::string content;
    std::getline(in, content, '\0');
    EXPECT_EQ(content, c.hostName) << c.argument << " opened " << search.song.path;
  }
}

// An entry that is there but is no file to play says what it is, looked at without
// opening it (a FIFO opened for reading would wait for a writer).
TEST(SongFinder, AnEntryThatIsNoFileSaysWhatItIs) {
  test_support::ScratchDir dir("puls-find-special");
  ASSERT_EQ(::mkfifo("fifo.mod", 0600), 0);
  std::filesystem::create_symlink("/dev/zero", "zero.mod");
  std::filesystem::create_symlink("loop.mod", "loop.mod");
  std::filesystem::create_symlink("nowhere.mod", "dangling.mod");
  std::filesystem::create_directory("folder.mod");
  std::filesystem::create_directory("sub");
  ASSERT_EQ(::mkfifo("sub/pipe.mod", 0600), 0);
  struct Case {
    const char* argument;
    const char* why;
  };
  const Case cases[] = {
      {"fifo", "not a regular file"},
      {"fifo.mod", "not a regular file"},
      {"FIFO", "not a regular file"},  // by its DOS name
      {"zero", "not a regular file"},
      {"loop", "too many levels of symbolic links"},
      {"LOOP.MOD", "too many levels of symbolic links"},
      {"folder", "a directory, not a song"},
      {"dangling", "no such song here"},
      {"missing", "no such song here"},
      {"sub/pipe", "not a regular file"},  // a path
      {"./loop.mod", "too many levels of symbolic links"},
      {"./zero", "not a regular file"},
      {"/dev/stdin", "not a regular file"},
      {"/dev/null", "not a regular file"},
      {"sub", "a directory, not a song"},
      {"sub/missing", "no such file"},
      {"./dangling.mod", "no such file"},
  };
  for (const Case& c : cases) {
    player::SongSearch search = player::findSong(c.argument, "");
    EXPECT_FALSE(search.found) << c.argument;
    EXPECT_EQ(search.why, c.why) << c.argument;
  }
}

}  // namespace
