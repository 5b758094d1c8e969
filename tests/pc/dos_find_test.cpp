/*
 * Checks the DOS directory search against real files in the current scratch directory. A test
 * creates host entries, calls findFirst and then findNext until a code other than kDosOk comes
 * back, and examines the records filled on the way. The running search belongs to the shared dos()
 * object, not to the record, and the base class drops it with powerOn before and after a test.
 * Listings are compared with a second reading of the same directory, because the search is held to
 * the host's order.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/pc/dos_temp_dir.h"

namespace pc {
namespace {

class DosFind : public DosTempDir {
 protected:
  // Every entry a search returns, with its record.
  static std::vector<FindData> search(const char* pattern, uint8_t attributes) {
    std::vector<FindData> found;
    FindData record;
    int error = dos().findFirst(pattern, attributes, record);
    while (error == kDosOk) {
      found.push_back(record);
      error = dos().findNext(record);
    }
    // The loop stops on any code but kDosOk, so this tells an ordinary end from a refused search,
    // which would otherwise look like an empty result.
    EXPECT_EQ(error, kDosNoMoreFiles);
    EXPECT_EQ(dos().findNext(record), kDosNoMoreFiles);  // and it stays ended
    return found;
  }
  static std::string nameOf(const FindData& record) {
    // The name is read up to its zero byte, so the record must hold one after the text that starts
    // at byte 30.
    return reinterpret_cast<const char*>(record.bytes + 30);
  }
  static std::vector<std::string> names(const std::vector<FindData>& records) {
    std::vector<std::string> result;
    for (const FindData& record : records) result.push_back(nameOf(record));
    return result;
  }
  // The DOS names of the host entries `wanted` (host name to DOS name) in the order
  // readdir gives them.
  static std::vector<std::string> inDirectoryOrder(
      const std::map<std::string, std::string>& wanted) {
    // readdir promises no sorted order, so the expected list is gathered from the directory
    // itself. This holds only while nothing is created or removed between the search and this
    // reading. Entries not in `wanted` are passed over.
    std::vector<std::string> result;
    DIR* directory = opendir(".");
    while (const dirent* entry = readdir(directory)) {
      auto found = wanted.find(entry->d_name);
      if (found != wanted.end()) result.push_back(found->second);
    }
    closedir(directory);
    return result;
  }
  static uint32_t little(const FindData& record, int at, int bytes) {
    uint32_t value = 0;
    // Starts at the highest byte, since the lowest is stored first: 70 11 01 00 (hex) becomes
    // 0x11170, which is 70000. At most four bytes fit the result.
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | record.bytes[at + i];
    return value;
  }
};

TEST_F(DosFind, SeesRegularFilesAndDirectoriesUnderTheirDosNames) {
  // Host name and the DOS name it is listed under.
  const std::map<std::string, std::string> visible = {
      {"SONG.MOD", "SONG.MOD"},
      {"Mixed.Mod", "Mixed.Mod"},
      {"ABCDEFGH.MOD", "ABCDEFGH.MOD"},
      {"$(ID).MOD", "$(ID).MOD"},
      {"RO.MOD", "RO.MOD"},
      {"LINK.MOD", "LINK.MOD"},
      {"LONGNAME1.MOD", "LONGNA~1.MOD"},
      {".hidden.mod", "HIDDEN~1.MOD"},
      {"a b.mod", "AB~1.MOD"},
      {"\xC3\xA4.mod", "\x8E.MOD"},
      {"SONG.MODX", "SONG~1.MOD"},
      {"song.mod", "SONG~2.MOD"},  // byte order
  };
  for (const auto& [name, dosName] : visible) {
    // LINK.MOD must not exist yet, or the symlink call below would fail.
    if (name != "LINK.MOD") writeFile(name, "x");
  }
  ASSERT_EQ(symlink("SONG.MOD", "LINK.MOD"), 0);
  // Done after the file is written, because mode 0444 would keep an ordinary user from opening it
  // for writing.
  makeReadOnly("RO.MOD");
  // Near misses that must stay out of the listing: nothing before the dot, an extension one letter
  // short, and no extension.
  for (const char* name : {".mod", "SONG.MO", "SONG"}) writeFile(name, "x");
  mkdir("DIR.MOD", 0755);
  // A pipe, a link to a device and a link to nothing match the pattern by name but are expected in
  // neither listing, whereas the link to SONG.MOD counts as a regular file.
  mkfifo("PIPE.MOD", 0644);
  ASSERT_EQ(symlink("/dev/null", "DEV.MOD"), 0);
  ASSERT_EQ(symlink("missing", "GONE.MOD"), 0);

  EXPECT_EQ(names(search("*.mod", 0)), inDirectoryOrder(visible));

  std::map<std::string, std::string> withDirectory = visible;
  // The directory bit adds directories to the files; it does not select directories alone.
  withDirectory["DIR.MOD"] = "DIR.MOD";
  const std::vector<FindData> all = search("*.MOD", kAttrDirectory);
  EXPECT_EQ(names(all), inDirectoryOrder(withDirectory));
  for (const FindData& record : all) {
    const std::string name = nameOf(record);
    const uint8_t expected = name == "DIR.MOD"
                                 ? kAttrDirectory
                                 : (name == "RO.MOD" ? kAttrArchive | kAttrReadOnly : kAttrArchive);
    EXPECT_EQ(record.bytes[21], expected) << name;  // read-only even though root may write
  }
  // Hidden, system and archive bits in the mask change nothing; the label alone finds none.
  EXPECT_EQ(names(search("*.mod", kAttrHidden | kAttrSystem | kAttrArchive)),
            inDirectoryOrder(visible));
  EXPECT_TRUE(search("*.mod", kAttrVolume).empty());
}

TEST_F(DosFind, FillsTheRecordAndKeepsTheNameAsStored) {
  // 70000 does not fit in 16 bits, so the upper half of the size field is tested too.
  writeFile("LongName.Mod", std::string(70000, 'x'));
  writeFile("a.mod", "abc");
  // 5 March 1991, 13:45:30 local time.
  setModified("a.mod", 1991, 3, 5, 13, 45, 30);

  FindData record;
  // Marks the reserved bytes. They must come back unchanged from both calls, so the search cannot
  // keep its position there.
  for (int i = 0; i < 21; ++i) record.bytes[i] = 0xEE;
  std::vector<std::string> order;
  std::vector<FindData> found;
  int error = dos().findFirst("*.MOD", 0, record);
  while (error == kDosOk) {
    found.push_back(record);
    error = dos().findNext(record);  // the same record: a short name follows a long one
  }
  ASSERT_EQ(found.size(), 2u);
  for (const FindData& entry : found) {
    for (int i = 0; i < 21; ++i) EXPECT_EQ(entry.bytes[i], 0xEE);  // reserved, untouched
    const std::string name = nameOf(entry);
    // The name field runs from byte 30 to 42, room for 8+1+3 characters and a zero. If a.mod
    // follows LongName.Mod, the longer name's tail must be cleared from byte 35 on.
    for (size_t i = 30 + name.size(); i < 43; ++i) EXPECT_EQ(entry.bytes[i], 0) << name;
    if (name == "a.mod") {
      EXPECT_EQ(little(entry, 26, 4), 3u);
      // The year is counted from 1980, so 1991 is stored as 11, above four bits of month and five
      // of day.
      EXPECT_EQ(little(entry, 24, 2), (11u << 9) | (3u << 5) | 5u);
      // Seconds are stored in twos: 30 becomes 15.
      EXPECT_EQ(little(entry, 22, 2), (13u << 11) | (45u << 5) | 15u);
    } else {
      EXPECT_EQ(name, "LongName.Mod");
      EXPECT_EQ(little(entry, 26, 4), 70000u);
    }
  }
}

TEST_F(DosFind, EndsWithNoMoreFilesAndRefusesOtherDirectories) {
  FindData record;
  EXPECT_EQ(dos().findFirst("*.mod", 0, record), kDosNoMoreFiles);
  EXPECT_EQ(dos().findNext(record), kDosNoMoreFiles);
  // With a matching file present, the refusals below must come from the pattern given and not from
  // an empty directory.
  writeFile("A.MOD", "x");
  EXPECT_EQ(dos().findFirst("SUB\\*.MOD", 0, record), kDosPathNotFound);
  EXPECT_EQ(dos().findFirst("../*.MOD", 0, record), kDosPathNotFound);
  EXPECT_EQ(dos().findFirst("", 0, record), kDosFileNotFound);
  EXPECT_EQ(dos().findNext(record), kDosNoMoreFiles);  // a refused search leaves none
}

TEST_F(DosFind, SkipsEntriesRemovedDuringTheSearchAndForgetsItAtPowerOn) {
  writeFile("A.MOD", "x");
  writeFile("B.MOD", "x");
  writeFile("C.MOD", "x");
  FindData record;
  ASSERT_EQ(dos().findFirst("*.MOD", 0, record), kDosOk);
  const std::string first = nameOf(record);
  std::set<std::string> rest = {"A.MOD", "B.MOD", "C.MOD"};
  rest.erase(first);
  // Any of the three may come first, so the victim is picked from the two still to come. If B.MOD
  // was first, A.MOD is removed and C.MOD must be the only one left to find.
  const std::string removed = *rest.begin();
  unlink(removed.c_str());
  std::vector<std::string> seen;
  while (dos().findNext(record) == kDosOk) seen.push_back(nameOf(record));
  EXPECT_EQ(seen, std::vector<std::string>{*rest.rbegin()});

  // Two files remain, so without powerOn the findNext below would still have one to return.
  ASSERT_EQ(dos().findFirst("*.MOD", 0, record), kDosOk);
  dos().powerOn();
  EXPECT_EQ(dos().findNext(record), kDosNoMoreFiles);
}

}  // namespace
}  // namespace pc
