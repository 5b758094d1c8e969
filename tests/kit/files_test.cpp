// FindFile's search states and find record; FileStamp's outputs and failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "kit/kit.h"
#include "kit_fixture.h"
#include "temp_dir.h"

namespace kit::test {
namespace {

// Exercises FindFile and FileStamp on real files created in a temporary directory. The tests
// prepare files before entering OnScreen, call the kit inside it, and read results from variables
// passed by reference. FindFile takes state 0 to begin a search and 1 to continue it, and answers
// 1 for an entry, -1 when there are no more, -2 for another DOS error and -3 for refused
// arguments. FileStamp reports through status, where 0 means success. Outputs are often preset to
// recognisable values, so that a missing or an unwanted write can be told apart.
class Files : public InTempDir {};

TEST_F(Files, FindFileFillsTheRecordAndCopiesTheNameOnlyUpToItsNul) {
  Write("A.MOD", "12345");
  OnScreen(pc::kModeColourText, [] {
    std::string pattern = "*.mod";
    Int attributes = 16, state = 0;
    // The record is 21 bytes: the attribute at 0, the size at 5 to 8, the name at 9 to 20. Filling
    // it with `X` shows which bytes the call leaves alone.
    std::string record(21, 'X');
    FindFile(pattern, attributes, state, record);
    ASSERT_EQ(state, 1);
    EXPECT_EQ(record[0], 0x20);                     // archive
    EXPECT_EQ(static_cast<uint8_t>(record[5]), 5);  // size, least significant byte first
    // The upper three bytes of the size, zero for a file of 5 bytes.
    EXPECT_EQ(record.substr(6, 3), std::string(3, '\0'));
    // "A.MOD" from offset 9; the bytes after the name keep what the record held.
    EXPECT_EQ(record.substr(9), "A.MODXXXXXXX");
    std::string kept = record;
    // state is still 1 from the first call, so this continues the search. With only one match it
    // ends with -1 and must not disturb the record.
    FindFile(pattern, attributes, state, record);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(record, kept);
  });
}

// 8 + 1 + 3 = 12 characters take up offsets 9 to 20 completely, leaving no room for a NUL in the
// record.
TEST_F(Files, TwelveCharacterNameFillsTheField) {
  Write("ABCDEFGH.MOD");
  OnScreen(pc::kModeColourText, [] {
    std::string pattern = "*.mod", record(21, '\0');
    Int attributes = 16, state = 0;
    FindFile(pattern, attributes, state, record);
    ASSERT_EQ(state, 1);
    EXPECT_EQ(record.substr(9), "ABCDEFGH.MOD");
  });
}

TEST_F(Files, FindFileStates) {
  Write("A.MOD");
  OnScreen(pc::kModeColourText, [] {
    struct Case {
      std::string pattern;
      size_t recordSize;
      // state is the value passed in, after the value the call must leave in the same variable.
      Int state, after;
    };
    const Case cases[] = {
        {"", 21, 0, -3},                                 // empty pattern: refused
        {"*.mod", 20, 0, -3},                            // record too short: refused
        {"*.mod", 21, 2, -3},                            // state other than 0 or 1: refused
        {"*.mod", 21, -1, -3},    {"*.xyz", 21, 0, -1},  // nothing matches: no more entries
        {"sub/*.mod", 21, 0, -2},                        // any other DOS error
        {"*.mod", 21, 0, 1},
    };
    for (const Case& c : cases) {
      std::string pattern = c.pattern, record(c.recordSize, 'r');
      Int attributes = 16, state = c.state;
      FindFile(pattern, attributes, state, record);
      EXPECT_EQ(state, c.after) << c.pattern << " " << c.recordSize << " " << c.state;
      // Refusals, failed searches and the end of the entries share one rule: the record keeps its
      // old bytes.
      if (c.after < 0) {
        EXPECT_EQ(record, std::string(c.recordSize, 'r'));
      }
    }
  });
}

// Builds a time from calendar values as people write them; tm counts years from 1900 and months
// from 0. Noon keeps the date well away from midnight, and tm_isdst = -1 lets mktime work out
// daylight saving time for that day.
time_t LocalTime(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// Sets access and modification time alike. A failed ASSERT leaves only this helper, and the
// calling test carries on.
void SetTime(const std::string& name, time_t when) {
  utimbuf times{when, when};
  ASSERT_EQ(::utime(name.c_str(), &times), 0);
}

TEST_F(Files, FileStampGivesAttributeSizeAndDate) {
  struct Case {
    // name is the spelling on disk and asked the one given to FileStamp; they differ in case, so
    // the lookup must ignore it.
    std::string name, asked;
    int year, month, day;
    bool readOnly;
    // Removing the write permission adds bit 0 to the archive attribute: 0x20 becomes 0x21.
    Int attribute;
  };
  const Case cases[] = {{"SONG.MOD", "SONG.mod", 1991, 3, 5, false, 0x20},
                        {"LATE.MOD", "late.mod", 1991, 12, 25, true, 0x21}};
  for (const Case& c : cases) {
    Write(c.name, std::string(1234, 'x'));
    SetTime(c.name, LocalTime(c.year, c.month, c.day));
    if (c.readOnly) ::chmod(c.name.c_str(), 0444);
    std::string asked = c.asked;
    OnScreen(pc::kModeColourText, [&] {
      // status starts at 99, so the 0 expected below must have been written by the call.
      Int attribute = 0, day = 0, month = 0, year = 0, status = 99;
      Long size = 0;
      FileStamp(asked, attribute, size, day, month, year, status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(attribute, c.attribute);
      EXPECT_EQ(size, 1234);
      EXPECT_EQ(day, c.day);
      EXPECT_EQ(month, c.month);
      EXPECT_EQ(year, c.year);
    });
  }
}

TEST_F(Files, FileStampOfAMissingFileGivesNonZeroStatusAndChangesNothingElse) {
  OnScreen(pc::kModeColourText, [] {
    std::string name = "NONE.MOD";
    // Every output starts with a different non-zero value and status with 0, so both an unwanted
    // change and a missing error would show.
    Int attribute = 1, day = 2, month = 3, year = 4, status = 0;
    Long size = 5;
    FileStamp(name, attribute, size, day, month, year, status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(attribute, 1);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(day, 2);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(year, 4);
  });
}

// A name DOS sees that cannot be opened still gives its attribute, and the open's error.
TEST_F(Files, FileStampOfADirectoryGivesItsAttributeAndAccessDenied) {
  ASSERT_EQ(::mkdir("SONGS.MOD", 0755), 0);
  OnScreen(pc::kModeColourText, [] {
    std::string name = "songs.mod";
    Int attribute = 0, day = 2, month = 3, year = 4, status = 0;
    Long size = 5;
    // The attribute is obtained although the open fails, so it is the one output filled in; size
    // and day keep their starting 5 and 2.
    FileStamp(name, attribute, size, day, month, year, status);
    EXPECT_EQ(status, pc::kDosAccessDenied);
    EXPECT_EQ(attribute, pc::kAttrDirectory);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(day, 2);
  });
}

TEST_F(Files, FileStampLeavesTheFileAsItWas) {
  Write("KEEP.MOD", "abc");
  SetTime("KEEP.MOD", LocalTime(2001, 6, 7));
  ::chmod("KEEP.MOD", 0444);
  OnScreen(pc::kModeColourText, [] {
    std::string name = "KEEP.MOD";
    Int attribute = 0, day = 0, month = 0, year = 0, status = 0;
    Long size = 0;
    FileStamp(name, attribute, size, day, month, year, status);
    EXPECT_EQ(status, 0);
  });
  // Looks at the file with stat, independently of the kit, once the host has finished. A FileStamp
  // that wrote to the file, touched its time or altered its permissions would be caught here.
  struct stat st {};
  ASSERT_EQ(::stat("KEEP.MOD", &st), 0);
  EXPECT_EQ(st.st_size, 3);
  EXPECT_EQ(st.st_mtime, LocalTime(2001, 6, 7));
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

}  // namespace
}  // namespace kit::test
