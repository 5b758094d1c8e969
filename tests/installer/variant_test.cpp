// The extraction of the chosen player variant from puls.dat into puls.exe, and what an
// earlier puls.exe looks like after every way the extraction can fail.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "installer/runtime_error.h"
#include "installer/variant.h"
#include "installer_fixture.h"
#include "pc/video.h"

namespace installer_test {
namespace {

// Drives the installer with typed keys and checks which bytes of puls.dat end up in puls.exe. Two
// tests look at the size table and the error text directly; the others build a package, queue an
// `x` and four answers on the host, call Run, and compare exit code, screen and directory with
// what is expected. kVariants and Slice supply the expected bytes for the successful runs. The
// failure tests that start with an earlier player use kOldPlayer, whose 30000 bytes exceed the
// largest variant's 20368, and expect it back unchanged.
const std::string kOldPlayer(30000, 'o');  // longer than every variant

// One answer combination and the part of puls.dat it must select. The answers act as binary digits
// weighing 8, 4, 2 and 1: `y` or `j` in either case sets one of the first three, `h` sets the
// last. `JnYn` is 8 + 2 = 10, `nnJH` is 2 + 1 = 3.
struct VariantCase {
  const char* keys;  // the four answers
  int variant;
  // Offsets are inclusive at both ends, and each row starts one past the previous row's last byte:
  // variant 1 starts at 11039 + 1 = 11040.
  uint32_t first;
  uint32_t last;
};

// Offsets as the archive lays the sixteen variants out.
const VariantCase kVariants[] = {
    {"nnnn", 0, 0, 11039},        {"nnnh", 1, 11040, 22079},    {"nnjn", 2, 22080, 34047},
    {"nnJH", 3, 34048, 46015},    {"nynn", 4, 46016, 66351},    {"nYnh", 5, 66352, 86095},
    {"nyyN", 6, 86096, 106447},   {"Njjh", 7, 106448, 126799},  {"ynnn", 8, 126800, 138783},
    {"yNNh", 9, 138784, 150255},  {"JnYn", 10, 150256, 162239}, {"jnyH", 11, 162240, 174223},
    {"YJnn", 12, 174224, 193999}, {"yyNh", 13, 194000, 213775}, {"jjjn", 14, 213776, 234143},
    {"YYYH", 15, 234144, 254511},
};

// Both ends belong to the slice, hence the + 1: offsets 0 to 11039 give 11040 bytes.
std::string Slice(const std::string& archive, uint32_t first, uint32_t last) {
  return archive.substr(first, last - first + 1);
}

// Row 11 from column 40 on, both counted from 0, which is where text printed after the fourth
// prompt lands.
std::string PromptRowTail() { return RowBytes(11).substr(40); }

// The message on the prompt row: "Runtime error NNN at SSSS:OOOO."
std::string ErrorOnScreen() {
  // The row is padded with spaces, so trailing ones are cut. On a blank tail find_last_not_of
  // gives npos, and npos + 1 wraps to 0, which makes the result an empty string.
  std::string tail = PromptRowTail();
  return tail.substr(0, tail.find_last_not_of(' ') + 1);
}

// Used with regex_match, which has to match the whole string, so stray text before or after the
// message fails as well.
const std::regex kMessageForm(R"(Runtime error \d{3} at [0-9A-F]{4}:[0-9A-F]{4}\.)");

// The literal offsets pin the computed ones, and the sizes must add up to the whole archive: with
// the last byte at 254511, that is 254512 bytes. A change to one size also moves the variants
// after it.
TEST(VariantTable, OffsetsFollowFromTheSizesAndTheLargestVariantFitsTheBuffer) {
  uint32_t total = 0;
  for (const VariantCase& c : kVariants) {
    EXPECT_EQ(VariantStart(c.variant), c.first) << c.variant;
    EXPECT_EQ(VariantLast(c.variant), c.last) << c.variant;
    EXPECT_LE(VariantSizes[c.variant], kCopyBufferSize);
    total += VariantSizes[c.variant];
  }
  EXPECT_EQ(total, kArchiveLength);
}

// The first 21 characters hold the number and `at`, the rest is the place. The set drops
// duplicates, so it reaches kPlaceCount entries only if no two operations share a place.
TEST(RuntimeErrorMessage, HasThreeDigitsAndAFixedUpperCaseHexPlacePerOperation) {
  std::set<std::string> places;
  for (int place = 0; place < kPlaceCount; ++place) {
    std::string message = RuntimeErrorMessage(5, static_cast<ErrorPlace>(place));
    EXPECT_TRUE(std::regex_match(message, kMessageForm)) << message;
    EXPECT_EQ(message.substr(0, 21), "Runtime error 005 at ");
    places.insert(message.substr(21));
  }
  EXPECT_EQ(places.size(), static_cast<size_t>(kPlaceCount));
  EXPECT_EQ(RuntimeErrorMessage(101, kPlaceWritePlayer).substr(0, 18), "Runtime error 101 ");
}

using ExtractionTest = InstallerTest;

TEST_F(ExtractionTest, EveryAnswerCombinationCopiesItsSliceByteForByte) {
  const std::string archive = ArchiveBytes(kArchiveLength);
  for (const VariantCase& c : kVariants) {
    SCOPED_TRACE(c.keys);
    WritePackage();
    host.type("x");
    for (const char* key = c.keys; *key; ++key) host.type(std::string(1, *key));
    pc::RunResult result = Run();
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0);
    std::string player = ReadFile("puls.exe");
    // The length is checked on its own so that a short or overlong copy is reported as such; the
    // contents are compared inside EXPECT_TRUE, which keeps thousands of binary bytes out of a
    // failure message.
    EXPECT_EQ(player.size(), c.last - c.first + 1);
    EXPECT_TRUE(player == Slice(archive, c.first, c.last));
    EXPECT_EQ(RowBytes(12).substr(42, 18), "Installation done.");
  }
}

TEST_F(ExtractionTest, ReplacesALongerPlayerWholeKeepsItsSpellingAndGivesItTheModeOfADataFile) {
  struct Case {
    const char* existing;  // the player's name before the run, "" for none
    const char* expected;  // the name afterwards
  } cases[] = {{"", "puls.exe"},
               {"puls.exe", "puls.exe"},
               {"PULS.EXE", "PULS.EXE"},
               {"Puls.Exe", "Puls.Exe"}};
  const std::string archive = ArchiveBytes(kArchiveLength);
  mode_t previousMask = ::umask(027);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.existing);
    // Start each case from an empty directory, or the player left by the case before, under
    // another spelling, would still be there.
    for (const std::string& name : DirectoryNames()) ::remove(name.c_str());
    WritePackage();
    // Mode 0600 differs from the 0640 expected below, so a mode carried over from the old file
    // would be noticed.
    if (*c.existing) WriteFile(c.existing, kOldPlayer, 0600);
    // This file has to survive with its contents, so the run may neither overwrite nor delete it.
    WriteFile("puls.$$$", "someone else's file");
    host.type("xnnnn");
    pc::RunResult result = Run();
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(ReadFile(c.expected) == Slice(archive, 0, 11039));
    EXPECT_EQ(Mode(c.expected), 0640u);  // 0666 less the umask 027: no execute bits
    EXPECT_EQ(ReadFile("puls.$$$"), "someone else's file");
    std::vector<std::string> names = DirectoryNames();
    std::vector<std::string> expected = {c.expected,     "demo.bat", "liesmich",
                                         "neuerung.txt", "puls.$$$", "puls.dat",
                                         "pulsinst.exe", "readme",   "unveiled.mod"};
    // Sorting is by byte value, so the player's place depends on its spelling: `PULS.EXE` comes
    // before all the lower-case names, `puls.exe` between `puls.dat` and `pulsinst.exe`.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
  }
  ::umask(previousMask);
}

// The 4096 extra bytes must not shift variant 15. The expected slice is cut from an archive of
// normal length, which relies on ArchiveBytes giving the same leading bytes for either length.
TEST_F(ExtractionTest, AnArchiveLongerThanTheSixteenVariantsWorks) {
  WritePackage(kArchiveLength + 4096);
  host.type("xyyyh");
  pc::RunResult result = Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(ReadFile("puls.exe") == Slice(ArchiveBytes(kArchiveLength), 234144, 254511));
}

// Unlike in VariantCase, keys includes the leading `x`. error is expected twice: as the exit code
// and as the three digits of the message.
struct FailureCase {
  const char* what;
  uint32_t archiveLength;
  const char* keys;
  bool readOnlyPlayer;
  int error;
};

TEST_F(ExtractionTest, FailuresStopWithTheirNumberAndLeaveAnEarlierPlayerAsItWas) {
  // Two lengths sit right at a boundary. With kArchiveLength - 1 the last byte present is 254510,
  // one short of the end of variant 15; with 11040 the archive stops exactly where variant 1 would
  // begin.
  const FailureCase cases[] = {
      {"archive ends before the last byte", kArchiveLength - 1, "xyyyh", false, 100},
      {"archive ends inside the variant", 200000, "xyyyh", false, 100},
      {"archive ends before the first byte", 1000, "xyyyh", false, 100},
      {"archive ends before the first byte, variant 1", 11040, "xnnnh", false, 100},
      {"empty archive", 0, "xnnnn", false, 100},
      {"read-only puls.exe", kArchiveLength, "xnnnn", true, 5},
  };
  for (const FailureCase& c : cases) {
    for (bool oldPlayer : {true, false}) {
      // Without an earlier player there is nothing to be read-only, so that combination is
      // skipped.
      if (c.readOnlyPlayer && !oldPlayer) continue;
      SCOPED_TRACE(std::string(c.what) + (oldPlayer ? ", earlier player" : ", no player"));
      for (const std::string& name : DirectoryNames()) ::remove(name.c_str());
      WritePackage(c.archiveLength);
      if (oldPlayer) WriteFile("puls.exe", kOldPlayer, c.readOnlyPlayer ? 0555 : 0755);
      // Comparing the directory with this list afterwards shows both that no new puls.exe appeared
      // and that no temporary file stayed behind.
      std::vector<std::string> before = DirectoryNames();
      host.type(c.keys);
      transcript.clear();
      pc::RunResult result = Run();
      ASSERT_TRUE(result.ended);
      EXPECT_EQ(result.exitCode, c.error);
      EXPECT_EQ(DirectoryNames(), before);
      if (oldPlayer) {
        EXPECT_TRUE(ReadFile("puls.exe") == kOldPlayer);
        EXPECT_EQ(Mode("puls.exe"), c.readOnlyPlayer ? 0555u : 0755u);
      }
      // At the cursor, right after the fourth prompt, then a line break.
      std::string message = ErrorOnScreen();
      EXPECT_TRUE(std::regex_match(message, kMessageForm)) << message;
      // Three digits and the terminating NUL; error 5 becomes `005`, the form found at offset 14
      // of the message.
      char number[4];
      std::snprintf(number, sizeof number, "%03d", c.error);
      EXPECT_EQ(message.substr(14, 3), number);
      EXPECT_EQ(transcript.substr(transcript.size() - message.size() - 2), message + "\r\n");
      EXPECT_EQ(pc::video().cursorRow(), 12);
      EXPECT_EQ(pc::video().cursorColumn(), 0);
    }
  }
}

// The directory's spelling differs from puls.exe on purpose: it must still count as the same name,
// and neither it nor its contents may be replaced.
TEST_F(ExtractionTest, ADirectoryNamedPulsExeIsRefusedWithError5AndLeftAlone) {
  WritePackage();
  ASSERT_EQ(::mkdir("PULS.EXE", 0755), 0);
  WriteFile("PULS.EXE/inside", "kept");
  std::vector<std::string> before = DirectoryNames();
  host.type("xnnnn");
  pc::RunResult result = Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(ErrorOnScreen().substr(0, 21), "Runtime error 005 at ");
  EXPECT_EQ(DirectoryNames(), before);
  EXPECT_EQ(ReadFile("PULS.EXE/inside"), "kept");
}

TEST_F(ExtractionTest, AnArchiveRemovedAfterThePackageTestStopsWithError2) {
  WritePackage();
  WriteFile("puls.exe", kOldPlayer);
  // The order of this script matters: puls.dat is deleted after the `x` and before the four
  // answers, so it is gone by the time the variant is to be copied.
  host.type("x").then([] { ::remove("puls.dat"); }).type("nnnn");
  pc::RunResult result = Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(ErrorOnScreen().substr(0, 21), "Runtime error 002 at ");
  EXPECT_TRUE(ReadFile("puls.exe") == kOldPlayer);
}

TEST_F(ExtractionTest, AFullDiskDuringTheWriteStopsWith101AndKeepsTheEarlierPlayer) {
  WritePackage();
  WriteFile("puls.exe", kOldPlayer, 0755);
  std::vector<std::string> before = DirectoryNames();
  // A child whose files may not grow past 5000 bytes stands in for a full disk.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Both the soft and the hard limit drop to 5000, well below the 20368 bytes of variant 15.
    // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the process.
    // The limit stays in the child, so the parent can go on writing files normally.
    rlimit limit{5000, 5000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    host.type("xyyyh");
    pc::RunResult result = Run();
    // rfind with position 0 tests for a prefix only. The child reports through its exit status,
    // and 1 replaces the code if the run did not end or the message is absent, so 101 in the
    // parent confirms all of it.
    bool messageShown = ErrorOnScreen().rfind("Runtime error 101 at ", 0) == 0;
    ::_exit(result.ended && messageShown ? result.exitCode : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
  // Parent and child share the directory, so the parent can inspect what the child's failed run
  // left behind.
  EXPECT_TRUE(ReadFile("puls.exe") == kOldPlayer);
  EXPECT_EQ(Mode("puls.exe"), 0755u);
  EXPECT_EQ(DirectoryNames(), before);
}

}  // namespace
}  // namespace installer_test
