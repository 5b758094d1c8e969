// The dialogue's behaviour: the package test with its retries, Escape, Ctrl-Break and
// the keys each question accepts, typed ahead or extended.

#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "installer/package_check.h"
#include "installer/variant.h"
#include "installer_fixture.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/video.h"

namespace installer_test {
namespace {

// Extended keys carry their scan code in the high byte and zero in the low one. The program reads
// them as two characters, 0 and then the scan code, so Up also arrives as 'H' (0x48), Alt+F7 as
// 'n' (0x6E) and F1 as ';' (0x3B). Escape is an ordinary character.
constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kAltF7 = 0x6E00;
constexpr uint16_t kF1 = 0x3B00;
constexpr uint16_t kEscape = 27;

const std::string kOldPlayer = "an older player";

// The bytes puls.exe must hold for a variant, cut from the archive. VariantLast is the last byte
// itself, not one past it, hence the + 1: from 100 to 199 would be 100 bytes.
std::string Slice(int variant) {
  return ArchiveBytes(kArchiveLength)
      .substr(VariantStart(variant), VariantLast(variant) - VariantStart(variant) + 1);
}

// `number` runs from 1 to 4 and indexes the table unchecked. The cursor at row 11, column 40
// stands right behind the prompt's arrow, so this holds only while the question waits for its
// answer, not when its text is merely still on the screen.
bool OnQuestion(int number) {
  static const char* const kSecondLines[] = {
      "im Grafikmodus ein echtzeit-Oszilloskop", "im Grafikmodus f\x81r jeden Kanal ein",
      "im Grafikmodus einen echtzeit-", "mit normaler oder mit hoher Sampling-"};
  return RowBytes(8).rfind(kSecondLines[number - 1], 0) == 0 && pc::video().cursorRow() == 11 &&
         pc::video().cursorColumn() == 40;
}

// rfind with position 0 tests for a prefix. The text is compared as code page 437 bytes, where
// 0x9A is the capital U umlaut.
bool OnErrorPage() { return RowBytes(7).rfind("Fehler bei der \x9A", 0) == 0; }
bool OnInstructionPage() { return RowBytes(7).rfind("Um Pulsewind", 0) == 0; }

using PackageTest = InstallerTest;

TEST_F(PackageTest, FileExistsNeedsAFileThatOpensForReadingAndWriting) {
  // FileExists is called directly here, without Run(), so the test powers the machine on itself.
  pc::powerOn({});
  WriteFile("plain", "x");
  WriteFile("LOUD.TXT", "x");
  WriteFile("locked", "x", 0444);
  ASSERT_EQ(::mkdir("folder", 0755), 0);
  struct Case {
    const char* name;
    // A file without write permission and a directory both count as absent, since neither opens
    // for reading and writing. The name's case does not matter.
    bool exists;
  } cases[] = {{"plain", true},   {"PLAIN", true},   {"loud.txt", true},
               {"locked", false}, {"folder", false}, {"absent", false}};
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
}

TEST_F(PackageTest, EachMissingOrReadOnlyPackageFileLeadsToTheErrorPageUntilSupplied) {
  for (std::string_view name : kPackageFiles) {
    for (bool readOnly : {false, true}) {
      SCOPED_TRACE(std::string(name) + (readOnly ? " read-only" : " missing"));
      // Each round starts from a complete package, so just one file is at fault at a time.
      WritePackage();
      std::string file(name);
      // Kept before the file is removed or locked, so the script can supply the same contents
      // again while the error page is up.
      std::string contents = ReadFile(file);
      if (readOnly) {
        ::chmod(file.c_str(), 0444);
      } else {
        ::remove(file.c_str());
      }
      bool errorShown = false, questionShown = false;
      // The 'x' starts the test, which fails. The file is then supplied, and 'q', which has no
      // meaning of its own, makes the program test again.
      host.type("x")
          .then([&] { errorShown = OnErrorPage(); })
          .then([&] { WriteFile(file, contents); })
          .type("q")
          .then([&] { questionShown = OnQuestion(1); });
      pc::RunResult result = Run();
      // The script runs out while question 1 waits, so the program has not ended.
      EXPECT_FALSE(result.ended);
      EXPECT_TRUE(errorShown);
      EXPECT_TRUE(questionShown);
    }
  }
}

// The names of the files opened in the current directory since `watch` was set up.
std::vector<std::string> OpenedNames(int watch) {
  std::vector<std::string> names;
  // The buffer is read as inotify_event records below, so it needs their alignment.
  alignas(inotify_event) char buffer[4096];
  // The watch does not block: once its queue is empty, read returns -1 and the loop ends. Reading
  // also removes the events, so a second call returns only what was opened since the first.
  for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + got;) {
      auto* event = reinterpret_cast<inotify_event*>(at);
      // An event about the watched directory itself has no name and a len of 0.
      if (event->len) names.push_back(event->name);
      // Records vary in length: the name follows the fixed part, and `len` includes its padding.
      at += sizeof(inotify_event) + event->len;
    }
  }
  return names;
}

TEST_F(PackageTest, TheTestWaitsForAKeyAndThenOpensEveryPackageFileEvenAfterAMissingOne) {
  WritePackage();
  ::remove("puls.dat");  // the first name of the list
  // The watch is set up after the package is written and the first file removed, so those steps
  // leave no events in it.
  int watch = ::inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, ".", IN_OPEN), 0);
  std::vector<std::string> beforeKey, afterKey;
  // This first reading also empties the queue, so `afterKey` holds only what the package test
  // opened after the key.
  host.then([&] { beforeKey = OpenedNames(watch); }).type("x").then([&] {
    afterKey = OpenedNames(watch);
  });
  pc::RunResult result = Run();
  ::close(watch);
  EXPECT_FALSE(result.ended);
  EXPECT_TRUE(OnErrorPage());
  EXPECT_TRUE(beforeKey.empty());
  // Opening a missing file raises no event, so puls.dat does not appear. The six others must each
  // appear once and in list order, which shows that the test does not stop at the first failure.
  EXPECT_EQ(afterKey, (std::vector<std::string>{"pulsinst.exe", "readme", "liesmich",
                                                "neuerung.txt", "demo.bat", "unveiled.mod"}));
}

TEST_F(PackageTest, PackageNamesMatchWithoutRegardToCase) {
  WritePackage();
  // One name without an extension and one with.
  for (const char* name : {"readme", "demo.bat"}) {
    std::string upper = name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ASSERT_EQ(::rename(name, upper.c_str()), 0);
  }
  host.type("x");
  pc::RunResult result = Run();
  EXPECT_FALSE(result.ended);
  EXPECT_TRUE(OnQuestion(1));
}

TEST_F(PackageTest, EscapeOnEitherPageEndsWithCode0AndTouchesNothing) {
  // The first key leaves the instruction page, so one key reaches the error page and three mean
  // two failed retries on top.
  struct Case {
    const char* what;
    bool missingFile;
    int keysBeforeEscape;
  } cases[] = {{"instruction page", false, 0},
               {"error page", true, 1},
               {"error page after retries", true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePackage();
    if (c.missingFile) ::remove("liesmich");
    WriteFile("puls.exe", kOldPlayer, 0755);
    // Taken after the setup, so that a file created or removed by the run itself would show up in
    // the comparison.
    std::vector<std::string> before = DirectoryNames();
    for (int k = 0; k < c.keysBeforeEscape; ++k) host.type("x");
    host.key(kEscape);
    // Cleared for each case, so the check on its end sees this run's output alone.
    transcript.clear();
    pc::RunResult result = Run();
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(DirectoryNames(), before);
    EXPECT_EQ(ReadFile("puls.exe"), kOldPlayer);
    // The page stays as it was, nothing written after it.
    EXPECT_TRUE(c.missingFile ? OnErrorPage() : OnInstructionPage());
    EXPECT_EQ(pc::video().cursorRow(), c.missingFile ? 14 : 23);
    EXPECT_EQ(transcript.substr(transcript.size() - 4), "\r\n\r\n");
    ::remove("puls.exe");
  }
}

using KeyTest = InstallerTest;

// `variant` holds one bit per question, question 1 in the highest: yes, yes, no, high is 0b1101.
// Question 4 sets its bit for 'h' and clears it for 'n'.
struct AnswerCase {
  const char* what;
  std::vector<uint16_t> keys;  // after the key that starts the package test
  int variant;
};

TEST_F(KeyTest, QuestionsAcceptOnlyTheirKeysAndExtendedKeysCountAsZeroThenScanCode) {
  // Ignored keys leave the question waiting. In the row with Enter and Space, what remains is y,
  // n, n, h, giving 0b1001. Up's 'H' counts only at question 4, while the 'n' from Alt+F7 is
  // accepted at all four, so four of them give 0.
  const AnswerCase cases[] = {
      {"lower case", {'j', 'y', 'n', 'h'}, 0b1101},
      {"upper case", {'J', 'Y', 'N', 'H'}, 0b1101},
      {"no everywhere", {'n', 'N', 'n', 'N'}, 0},
      {"h ignored at questions 1-3", {'h', 'H', 'y', 'h', 'y', 'h', 'y', 'n'}, 0b1110},
      {"y and j ignored at question 4", {'n', 'n', 'n', 'y', 'j', 'Y', 'J', 'h'}, 0b0001},
      {"Enter, Space, others ignored",
       {13, ' ', 'x', '1', 'y', 13, 'n', ' ', 'n', 'q', 'h'},
       0b1001},
      {"Escape ignored at questions", {kEscape, 'y', kEscape, 'y', 'y', kEscape, 'n'}, 0b1110},
      {"Up answers high at question 4", {'n', 'n', 'n', kUp}, 0b0001},
      {"Up ignored at questions 1-3", {kUp, 'y', kUp, 'n', kUp, 'y', 'n'}, 0b1010},
      {"Alt+F7 answers no anywhere", {kAltF7, kAltF7, kAltF7, kAltF7}, 0},
      {"Alt+F7 then yes", {'y', kAltF7, 'y', 'h'}, 0b1011},
      {"F1 ignored", {kF1, 'y', kF1, 'y', kF1, 'y', kF1, 'h'}, 0b1111},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    WritePackage();
    host.type("x");
    for (uint16_t key : c.keys) host.key(key);
    pc::RunResult result = Run();
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0);
    // Comparing inside EXPECT_TRUE keeps the binary contents out of a failure message; the variant
    // is printed instead.
    EXPECT_TRUE(ReadFile("puls.exe") == Slice(c.variant)) << "variant " << c.variant;
  }
}

TEST_F(KeyTest, AnExtendedKeyOnTheInstructionPageStartsTheTestAndItsScanCodeIsTheNextKey) {
  WritePackage();
  // The key's zero is taken as the key that starts the test. Its 'n' then answers no, and "yyh"
  // fills the other three bits: 0b0111.
  host.key(kAltF7).type("yyh");  // the 'n' of Alt+F7's scan code answers question 1
  pc::RunResult result = Run();
  ASSERT_TRUE(result.ended);
  EXPECT_TRUE(ReadFile("puls.exe") == Slice(0b0111));

  WritePackage();
  // Here, too, the zero starts the test, but the 'H' left over is no answer to question 1, which
  // goes on waiting.
  host.key(kUp);  // scan code 'H' is ignored by question 1
  result = Run();
  EXPECT_FALSE(result.ended);
  EXPECT_TRUE(OnQuestion(1));
}

TEST_F(KeyTest, KeysTypedAheadAnswerTheQuestionsInOrder) {
  WritePackage();
  // The keys go straight into the keyboard buffer, which calls for a machine that is already on.
  // They are all there before the program first reads one.
  PowerOn();
  for (char ch : std::string("xjnjh")) pc::keyboard().push({static_cast<uint8_t>(ch), false});
  pc::RunResult result = Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(ReadFile("puls.exe") == Slice(0b1011));
}

TEST_F(KeyTest, TypedAheadKeysSurviveTheErrorPage) {
  WritePackage();
  ::remove("readme");
  // The 'z' is spent on the retry, and y, y, y, n answer the questions: 0b1110. A one-byte readme
  // is enough, as the test does not look at the contents.
  host.type("x").then([] { WriteFile("readme", "r"); }).type("zyyyn");
  pc::RunResult result = Run();
  ASSERT_TRUE(result.ended);
  EXPECT_TRUE(ReadFile("puls.exe") == Slice(0b1110));
}

using BreakTest = InstallerTest;

TEST_F(BreakTest, CtrlBreakAtAnyQuestionWritesCaretCAndEndsWith255LeavingPulsExe) {
  for (int question = 1; question <= 4; ++question) {
    SCOPED_TRACE(question);
    WritePackage();
    WriteFile("puls.exe", kOldPlayer, 0755);
    std::vector<std::string> before = DirectoryNames();
    host.type("x");
    // Answers the questions before the one under test, so the break arrives while that question
    // waits.
    for (int q = 1; q < question; ++q) host.type("y");
    host.ctrlBreak();
    host.type("yyyy");  // never reached: the break ends the program first
    transcript.clear();
    pc::RunResult result = Run();
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(ReadFile("puls.exe"), kOldPlayer);
    EXPECT_EQ(DirectoryNames(), before);
    // The prompt's arrow fills columns 34 to 39 and "^C" follows at 40, where the answer would
    // have been echoed.
    EXPECT_EQ(RowBytes(11).substr(34, 8), "----> ^C");
    EXPECT_EQ(pc::video().cursorRow(), 12);
    EXPECT_EQ(pc::video().cursorColumn(), 0);
    EXPECT_EQ(transcript.substr(transcript.size() - 4), "^C\r\n");
    // None of the four keys typed behind the break may be left in the buffer.
    EXPECT_EQ(pc::keyboard().count(), 0);
  }
}

TEST_F(BreakTest, CtrlBreakWithTypedAheadKeysEmptiesTheBuffer) {
  WritePackage();
  // The callback runs once the package test has passed and question 1 is waiting.
  host.type("x").then([] {
    pc::keyboard().push({'y', false});
    pc::keyboard().push({'y', false});
  });
  // The keys above answer questions 1 and 2. At question 3 a break arrives together
  // with keys: the first one read is ignored there, the break then acts before the
  // next read and the keys behind it are dropped.
  host.then([] {
    pc::keyboard().signalBreak();
    for (char ch : std::string("zyyh")) pc::keyboard().push({static_cast<uint8_t>(ch), false});
  });
  pc::RunResult result = Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_EQ(pc::keyboard().count(), 0);
  // Without the break, the dropped keys would have finished the dialogue: 'y' for question 3, the
  // second 'y' ignored at question 4, then 'h'. A puls.exe here would mean that they were read.
  EXPECT_FALSE(Exists("puls.exe"));
}

TEST_F(BreakTest, CtrlBreakOnTheInstructionPageEndsBeforeAnyPackageTest) {
  WritePackage();
  host.ctrlBreak();
  pc::RunResult result = Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 255);
  // The cursor waits in row 23 of the instruction page, so "^C" appears there and not at a
  // question's prompt.
  EXPECT_EQ(RowBytes(23).substr(0, 3), "^C ");
}

TEST_F(BreakTest, CtrlBreakArrivingWithTheLastAnswerActsOnlyAfterPulsExeIsWritten) {
  WritePackage();
  WriteFile("puls.exe", kOldPlayer, 0755);
  // The 'h' is already in the buffer when the break is signalled, so question 4 is answered first.
  // The break takes effect only at the output that follows the writing of the file.
  host.type("xyyy").then([] {
    pc::keyboard().push({'h', false});
    pc::keyboard().signalBreak();
  });
  pc::RunResult result = Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 255);
  // Four yes answers, 'h' being the last, make variant 15. The old player is replaced although the
  // exit code is that of a break.
  EXPECT_TRUE(ReadFile("puls.exe") == Slice(15));
  // "^C" stands where the closing line would have begun its line break: after the prompt.
  EXPECT_EQ(RowBytes(11).substr(34, 8), "----> ^C");
  // The closing line would have gone on to this row; blanks show that it was never printed.
  EXPECT_EQ(RowBytes(12), std::string(80, ' '));
}

}  // namespace
}  // namespace installer_test
