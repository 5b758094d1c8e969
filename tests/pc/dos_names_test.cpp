/*
 * Checks the plain name, pattern and time stamp functions of the DOS layer with tables of inputs
 * and expected results. A failing row prints its input, and the loop goes on to the next. The name
 * and pattern tests need no set-up, but the time test changes the process's time zone and has to
 * put it back for whatever runs later.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "pc/dos/dos.h"

namespace pc {
namespace {

// The rows fix the rule: one to eight characters, then optionally one dot with one to three more,
// in either case. A dot with nothing on one side of it is refused, as are blanks, wildcards,
// separators and bytes outside ASCII.
TEST(DosNames, EightThreeNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  // clang-format off
  const Case cases[] = {
      {"A", true},           {"A.MOD", true},         {"ABCDEFGH.MOD", true},
      {"song.Mod", true},    {"$(ID).MOD", true},     {"`X`.MOD", true},
      {"A&B.MOD", true},     {"!#$%&'()", true},      {"-@^_`{}~.12", true},
      {"", false},           {".MOD", false},         {"A.", false},
      {"ABCDEFGHI.MOD", false}, {"A.MODX", false},    {"A.B.C", false},
      {".hidden", false},    {".", false},            {"..", false},
      {"A B.MOD", false},    {"A;B.MOD", false},      {"A*.MOD", false},
      {"A?.MOD", false},     {"A/B", false},          {"A\\B", false},
      {"\xC3\xA4.MOD", false}, {"A+B.MOD", false},    {"A=B", false},
      {"A\"B", false},       {"A[1].MOD", false},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(isDosName(c.name), c.valid) << c.name;
}

TEST(DosNames, PatternsMatchTheDosWay) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // Base and extension are compared apart. A "?" may stand for a missing character at the end of a
  // part, so SONG.MO? takes SONG.MO, but SONG.M?D refuses SONG.MD because its D has no third
  // character to meet. A lone "*" asks for an empty extension, and parts that are too long are not
  // cut to fit.
  const Case cases[] = {
      {"*.mod", "A.MOD", true},
      {"*.mod", "a.Mod", true},
      {"*.MOD", "abcdefgh.mod", true},
      {"*.mod", "A.MO", false},
      {"*.mod", "A.MODX", false},
      {"*.mod", "MOD", false},
      {"*.mod", "A.MOD.BAK", false},
      {"*.mod", ".MOD", false},
      {"*.*", "README", true},
      {"*.*", "A.B", true},
      {"*", "README", true},
      {"*", "A.MOD", false},
      {"SONG", "song", true},
      {"SONG.", "SONG", true},
      {"S*.MOD", "SONG.MOD", true},
      {"S*.MOD", "TUNE.MOD", false},
      {"S*G.MOD", "SLUG.MOD", true},
      {"S*G.MOD", "SLUR.MOD", true},  // after * ignored
      {"?.MOD", "A.MOD", true},
      {"?.MOD", "AB.MOD", false},
      {"A?.MOD", "A.MOD", true},
      {"SONG.MO?", "SONG.MO", true},
      {"SONG.MO?", "SONG.MOX", true},
      {"SONG.M?D", "SONG.MD", false},
      {"*.M*", "X.M", true},
      {"*.M*", "X.MAX", true},
      {"ABCDEFGHI.MOD", "ABCDEFGH.MOD", false},
      {"*.MODX", "A.MOD", false},
      {"", "A.MOD", false},
      {"*.mod", "", false},
      {"*.mod", "$(ID).MOD", true},
      {"A B.MOD", "A.MOD", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dosPatternMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
}

TEST(DosNames, PackedDateAndTimeInLocalTime) {
  const char* zone = std::getenv("TZ");
  // Copied because setenv may invalidate the text getenv points to; afterwards `zone` only tells
  // whether the variable was set.
  const std::string savedZone = zone ? zone : "";
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    int64_t unixTime;
    uint16_t date;
    uint16_t time;
  };
  // Years have seven bits, 1980 to 2107, and times outside that range are held at its ends. The
  // last time of day ends in 29, which means 58 seconds.
  const Case cases[] = {
      // 1991-03-05 13:45:31 -> seconds count in twos
      {668180731, (11 << 9) | (3 << 5) | 5, (13 << 11) | (45 << 5) | 15},
      {315532800, (0 << 9) | (1 << 5) | 1, 0},  // 1980-01-01 00:00:00
      {0, (0 << 9) | (1 << 5) | 1, 0},          // before 1980: the first day
      {4354819199LL, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},  // 2107-12-31
      {9999999999LL, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},  // after it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dosPackedDate(c.unixTime), c.date) << c.unixTime;
    EXPECT_EQ(dosPackedTime(c.unixTime), c.time) << c.unixTime;
  }
  setenv("TZ", "CET-1", 1);  // one hour east of UTC
  tzset();
  // The same instant as in the first row: only the hour moves, from 13 to 14.
  EXPECT_EQ(dosPackedTime(668180731), (14 << 11) | (45 << 5) | 15);
  // An absent variable is removed again instead of set to an empty text, which can mean a
  // different zone. The checks above are EXPECTs, so a failure does not skip this.
  if (zone) {
    setenv("TZ", savedZone.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace pc
