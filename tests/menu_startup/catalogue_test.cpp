// The song catalogue on the DOS view of a real directory.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "menu/catalogue.h"
#include "menu/program_data.h"
#include "pc/host/headless.h"
#include "tests/support/scratch_dir.h"

namespace menu {
namespace {

class Catalogue : public ::testing::Test {
 protected:
  static void Write(const std::string& name) { std::ofstream(name) << "song"; }

  // Collects the list the way start-up does.
  Int Build() {
    Int count = -1;
    pc::HeadlessHost host;
    host.run([&] {
      CreateProgramData();
      kit::InitWindows();
      BuildSongList(count);
    });
    return count;
  }

  // The directory's own order of the names among `wanted`.
  static std::vector<std::string> DirectoryOrder(const std::vector<std::string>& wanted) {
    std::vector<std::string> order;
    DIR* dir = ::opendir(".");
    while (const dirent* entry = ::readdir(dir)) {
      for (const std::string& name : wanted) {
        if (name == entry->d_name) order.push_back(name);
      }
    }
    ::closedir(dir);
    return order;
  }

  static std::string Field(const std::string& name) {
    return name + std::string(12 - name.size(), '\0');
  }

  test_support::ScratchDir directory_{"songs"};
};

TEST_F(Catalogue, ListsSongFilesAsTwelveCharacterFieldsInDirectoryOrder) {
  // Host names and the DOS names they are listed under: 8.3 names as stored, long names
  // (and a long extension that begins with MOD) under their aliases.
  const std::vector<std::pair<std::string, std::string>> songs = {
      {"A.MOD", "A.MOD"},
      {"ABCDEFGH.MOD", "ABCDEFGH.MOD"},
      {"low.mod", "low.mod"},
      {"Mixed.Mod", "Mixed.Mod"},
      {"READONLY.MOD", "READONLY.MOD"},
      {"SONG.MODX", "SONG~1.MOD"},
      {"Longer Name.mod", "LONGER~1.MOD"}};
  std::vector<std::string> hostNames;
  for (const auto& [host, dosName] : songs) {
    Write(host);
    hostNames.push_back(host);
  }
  ::chmod("READONLY.MOD", 0444);
  // Not songs: a directory whose name matches, other extensions, no extension.
  std::filesystem::create_directory("FOLDER.MOD");
  for (const char* other : {"SONG.MO", "NOEXT", "MOD", "x.m0d"}) Write(other);

  Int count = Build();
  std::vector<std::string> expected;
  for (const std::string& host : DirectoryOrder(hostNames)) {
    for (const auto& [name, dosName] : songs) {
      if (name == host) expected.push_back(dosName);
    }
  }
  ASSERT_EQ(count, static_cast<Int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(songList[i], Field(expected[i])) << i;
    EXPECT_EQ(songList[i].size(), 12u);
  }
  for (size_t i = expected.size(); i < songList.size(); ++i) EXPECT_TRUE(songList[i].empty());
}

TEST_F(Catalogue, ShortAndFullNamesGetTheirOwnFields) {
  Write("ABCDEFGH.MOD");
  Write("A.MOD");
  ASSERT_EQ(Build(), 2);
  std::vector<std::string> fields = {songList[0], songList[1]};
  // A shorter name never inherits characters from a longer one found before it.
  EXPECT_NE(std::find(fields.begin(), fields.end(), std::string("A.MOD") + std::string(7, '\0')),
            fields.end());
  EXPECT_NE(std::find(fields.begin(), fields.end(), std::string("ABCDEFGH.MOD")), fields.end());
}

TEST_F(Catalogue, NoSongsGiveCountZero) {
  std::filesystem::create_directory("ONLY.MOD");
  EXPECT_EQ(Build(), 0);
  EXPECT_TRUE(songList[0].empty());
}

TEST_F(Catalogue, MoreSongsThanTheListHoldsStopAfterThe201st) {
  std::vector<std::string> names;
  for (int i = 0; i < 205; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%03d.MOD", i);
    names.push_back(name);
    Write(name);
  }
  ASSERT_EQ(Build(), kListSize);
  std::vector<std::string> order = DirectoryOrder(names);
  for (int i = 0; i < kListSize; ++i) EXPECT_EQ(songList[i], Field(order[i])) << i;
}

}  // namespace
}  // namespace menu
