// The installer's screen: every text, its layout and line lengths, the one attribute,
// the display set-up and where the cursor waits.

#include <string>
#include <vector>

#include "installer_fixture.h"
#include "pc/keyboard.h"
#include "pc/video.h"

namespace installer_test {
namespace {

// A bilingual line as the installer must write it: German (UTF-8 here) in columns
// 1-42, English from 43, spaces up to `length`.
std::string Line(const std::string& german, const std::string& english, size_t length) {
  // Converted before padding, because ü is two bytes in UTF-8 but one in CP437; padding first
  // would put the English column one place too far left for each umlaut.
  std::string line = Cp437(german);
  line.resize(42, ' ');
  line += english;
  if (line.size() < length) line.resize(length, ' ');
  return line;
}

// Parentheses matter here: with braces, 74 and '-' would become a string of two characters.
const std::string kRule(74, '-');
const std::string kCredit =
    "Pulsewinder 2.0: Tilman Weyrauch <tw@kessel.example> 6/94 :2.0 Pulsewinder";
// 34 spaces and the 6 characters of the arrow make 40, so the cursor waits in 0-based column 40.
const std::string kPrompt = std::string(34, ' ') + "----> ";

// Seven lines, which fill screen rows 0 to 6; the window that ExpectWindow checks starts right
// below, at row 7.
std::vector<std::string> Banner() {
  return {kRule,
          kCredit,
          kRule,
          "",
          Line("Installation von PULSEWIND 2.0", "Installation of PULSEWIND 2.0", 77),
          std::string(38, '-') + "    " + std::string(35, '-'),
          ""};
}

std::vector<std::string> InstructionLines() {
  return {
      Line("Um Pulsewind zu installieren, müssen", "To install Pulsewind all Files must", 79),
      Line("alle Files im aktuellen Verzeichnis", "be copied to the current directory.", 79),
      Line("vorhanden sein.", "If your computer is a standard 286", 79),
      Line("Falls Sie einen 286 mit 6 Mhz besitzen,", "with 6 Mhz answer all questions", 79),
      Line("geben Sie alle Fragen bezüglich Grafik", "about graphics with \"no\" and choose", 79),
      Line("mit \"Nein\" an und wählen die normale", "normal samplingrate. If it is a 486", 79),
      Line("Samplerate. Besitzen Sie einen 486 mit", "with VGA answer all questions with", 79),
      Line("VGA, geben Sie überall \"Ja\" an und wählen", "\"yes\" and choose high samplingrate.",
           79),
      Line("die hohe Samplerate. Liegt Ihr Rechner", "If the speed of your computer lies", 79),
      Line("zwischen diesen beiden Modellen, lesen", "between the above please first read", 79),
      Line("Sie bitte den Menüpunkt \"Installation\"", "the section \"Installation\" in the", 79),
      Line("im File \"LIESMICH.TXT.", "File \"README.DOC\".", 79),
      Line("Drücken Sie Escape um die Installation", "Press Escape to abort the", 79),
      Line("abzubrechen oder eine andere Taste um", "installation or any other key to", 79),
      Line("Pulsewind zu installieren.", "install Pulsewind.", 79),
  };
}

// The last three texts are shared with the end of the instruction page. Seven lines, each with a
// line break, take the cursor from row 7 to row 14.
std::vector<std::string> ErrorLines() {
  std::vector<std::string> instruction = InstructionLines();
  return {
      Line("Fehler bei der Überprüfung. Es sind nicht", "Error on installation. Files missing", 79),
      Line("alle Files im aktuellen Verzeichnis.", "in current directory.", 79),
      "",
      instruction[12],
      instruction[13],
      instruction[14],
      ""};
}

// Question pages up to the prompt (the empty line included where there is one).
std::vector<std::vector<std::string>> QuestionLines() {
  const std::string ask = "Bitte geben Sie nun ein, ob Pulsewind";
  const std::string should = "Please answer if Pulsewind should";
  return {
      {Line(ask, should, 77),
       Line("im Grafikmodus ein echtzeit-Oszilloskop", "calculate a realtime-oscilloscope", 77),
       Line("berechnen soll. (j/n)", "in graphic-mode. (y/n)", 77), ""},
      {Line(ask, should, 77),
       Line("im Grafikmodus für jeden Kanal ein", "calculate a realtime-oscilloscope", 77),
       Line("Oszilloskop berechnen soll. (j/n)", "in graphic-mode for each channel.", 77),
       Line("", "(y/n)", 77)},
      {Line(ask, should, 77),
       Line("im Grafikmodus einen echtzeit-", "calculate a realtime-spectrum-", 77),
       Line("Spectrum-Analyser berechnen soll (j/n)", "analyser in graphic-mode. (y/n)", 77), ""},
      {Line(ask, should, 77),
       Line("mit normaler oder mit hoher Sampling-", "use normal or high samplingrate", 77),
       Line("rate arbeiten soll (n/h)", "(n/h)", 77), ""},
  };
}

// The last line gets a break too, so whatever is appended next starts on a new line.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Splits by the same rule as TranscriptLines, keeping the text after the last break as a final
// element, so that the two results can be compared element by element.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  for (size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
    lines.push_back(text.substr(begin, end - begin));
  }
  lines.push_back(text.substr(begin));
  return lines;
}

std::string Padded(std::string row) {
  row.resize(80, ' ');
  return row;
}

// Screen rows 8 onwards must show `lines` and blanks below them.
void ExpectWindow(const std::vector<std::string>& lines) {
  // Rows past the end of `lines` are expected blank, so text left over from a longer page before
  // this one fails the check.
  for (int row = 7; row < 25; ++row) {
    size_t line = row - 7;
    EXPECT_EQ(RowBytes(row), Padded(line < lines.size() ? lines[line] : "")) << "row " << row + 1;
  }
}

void ExpectBanner() {
  std::vector<std::string> banner = Banner();
  for (int row = 0; row < 7; ++row)
    EXPECT_EQ(RowBytes(row), Padded(banner[row])) << "row " << row + 1;
}

void ExpectCursor(int column, int row) {
  EXPECT_EQ(pc::video().cursorColumn(), column);
  EXPECT_EQ(pc::video().cursorRow(), row);
}

using ScreenTest = InstallerTest;

TEST_F(ScreenTest, FullRunWritesEveryPageExactlyAndEndsWithTheClosingLineOnRow13) {
  WritePackage();
  // The x leaves the instruction page; the other four keys answer one question each and mix German
  // and English letters in both cases.
  host.type("x").type("j").type("N").type("y").type("H");
  pc::RunResult result = Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);

  // The stream holds the pages one after the other, although each question replaces the one before
  // it on the screen. The extra line break leaves one empty line after the instructions.
  std::string expected = Joined(Banner()) + Joined(InstructionLines()) + "\r\n";
  for (const auto& question : QuestionLines()) expected += Joined(question) + kPrompt;
  // The prompt ends without a line break, so the closing line brings its own first. No typed key
  // appears in the expected stream.
  expected += "\r\n" + Line("Installation fertig.", "Installation done.", 60) + "\r\n";
  EXPECT_EQ(TranscriptLines(), SplitLines(expected));

  ExpectBanner();
  std::vector<std::string> last = QuestionLines()[3];
  // Four question lines fill rows 7 to 10, the prompt is on row 11 and the closing line on row 12,
  // whose line break moves the cursor to row 13.
  last.push_back(kPrompt);
  last.push_back(Line("Installation fertig.", "Installation done.", 60));
  ExpectWindow(last);
  EXPECT_EQ(Line("Installation fertig.", "Installation done.", 60).size(), 60u);
  ExpectCursor(0, 13);  // start of window line 7
}

TEST_F(ScreenTest, PagesUseCodePage437UmlautsAndTheirOwnLineLengths) {
  WritePackage();
  pc::RunResult result = Run();  // waits on the instruction page
  ASSERT_FALSE(result.ended);
  EXPECT_NE(RowBytes(7).find("m\x81ssen"), std::string::npos);
  EXPECT_NE(RowBytes(12).find("w\x84hlen"), std::string::npos);
  // The literal is split because "c" is a hex digit and would otherwise be read as part of the
  // \x81 escape.
  EXPECT_NE(RowBytes(19).find("Dr\x81"
                              "cken"),
            std::string::npos);
  for (const std::string& line : InstructionLines()) EXPECT_EQ(line.size(), 79u);
  for (const auto& question : QuestionLines()) {
    for (const std::string& line : question) EXPECT_TRUE(line.empty() || line.size() == 77u);
  }
  // These lengths check the expected texts themselves, so that a slip in Line's arguments cannot
  // go unnoticed.
  EXPECT_EQ(kCredit.size(), 74u);
  EXPECT_EQ(Banner()[4].size(), 77u);
  EXPECT_EQ(Banner()[5].size(), 77u);
}

TEST_F(ScreenTest, InstructionPageWaitsAtWindowLine17AndEachQuestionAtColumn41OfLine5) {
  WritePackage();
  std::vector<std::vector<std::string>> questions = QuestionLines();
  // This step comes before any key in the script, so it sees the instruction page. Its 15 lines
  // end on row 21, and the empty line after them puts the cursor on row 23.
  host.then([&] {
    ExpectBanner();
    std::vector<std::string> page = InstructionLines();
    ExpectWindow(page);
    ExpectCursor(0, 23);
  });
  host.type("x");
  for (size_t q = 0; q < questions.size(); ++q) {
    // `q` is captured by value because the step runs inside Run, after this loop has ended;
    // `questions` outlives the run and can be captured by reference.
    host.then([&, q] {
      std::vector<std::string> page = questions[q];
      page.push_back(kPrompt);
      ExpectWindow(page);
      ExpectCursor(40, 11);
    });
    host.type(q == 3 ? "n" : "y");
  }
  pc::RunResult result = Run();
  EXPECT_TRUE(result.ended);
  // Without this, a step that was never reached would take its checks with it and the test would
  // still pass.
  EXPECT_EQ(host.pendingSteps(), 0u);
}

TEST_F(ScreenTest, ErrorPageIsDrawnAnewBeforeEveryWaitAndLeavesTheCursorOnWindowLine8) {
  WritePackage();
  // One missing package file is enough to bring up the error page instead of the first question.
  ASSERT_EQ(::remove("demo.bat"), 0);
  auto expectErrorPage = [] {
    ExpectBanner();
    ExpectWindow(ErrorLines());
    ExpectCursor(0, 14);
  };
  host.type("x").then(expectErrorPage);
  host.type(" ").then(expectErrorPage);
  // Column 5 of row 8 lies in the second line of the error text, so the next ExpectWindow fails
  // unless the page is written again.
  host.then([] { pc::video().setCell(5, 8, {'#', 7}); });  // scribble; must be redrawn
  host.key(0x3B00).then(expectErrorPage);  // F1: a 0, then its scan code as a second key
  pc::RunResult result = Run();
  EXPECT_FALSE(result.ended);
  std::string errorPage = Joined(ErrorLines());
  size_t pages = 0;
  // Advancing by one from each match finds the next copy of the page without counting the same one
  // twice.
  for (size_t at = 0; (at = transcript.find(errorPage, at)) != std::string::npos; ++at) ++pages;
  EXPECT_EQ(pages, 4u);  // after x, space, the F1's 0 and its scan code
}

TEST_F(ScreenTest, EveryCellTakesTheStartAttributeWithoutTheBlinkBit) {
  WritePackage();
  // Powered on by hand, so that Run does not power on again and the cells set below are still
  // there when the installer starts.
  PowerOn();
  pc::video().setCursor(10, 3);
  // The start attribute is the one under the cursor: 0x9E without its top bit is 0x1E, the value
  // expected in every cell below.
  pc::video().setCell(10, 3, {' ', 0x9E});  // blinking yellow on blue
  // A different attribute in the top left corner tells a read at the cursor from a read at the
  // first cell.
  pc::video().setCell(0, 0, {' ', 0x47});
  host.type("xyyyh");
  pc::RunResult result = Run();
  ASSERT_TRUE(result.ended);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      ASSERT_EQ(pc::video().cell(column, row).attr, 0x1E) << column << "," << row;
    }
  }
}

struct DisplayCase {
  int initialMode;
  int modeAfter;
};

// Inherits the fixture for the files and the host, and takes the mode pair from the parameter.
class DisplaySetUp : public InstallerTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplaySetUp, GraphicsModeBecomesColourTextAndTextModesStay) {
  WritePackage();
  pc::MachineConfig config;
  config.initialMode = GetParam().initialMode;
  // The monochrome text mode is given its matching adapter and display; the other modes run on the
  // default configuration.
  if (config.initialMode == pc::kModeMonoText) {
    config.adapter = pc::kAdapterMda;
    config.display = pc::kDisplayMono;
  }
  PowerOn(config);
  // With no keys scripted the run stops at its first wait, which leaves the instruction page on
  // the screen to be checked.
  pc::RunResult result = Run();
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(pc::video().mode(), GetParam().modeAfter);
  ExpectBanner();
  ExpectWindow(InstructionLines());
}

INSTANTIATE_TEST_SUITE_P(Modes, DisplaySetUp,
                         ::testing::Values(DisplayCase{pc::kModeColourText, pc::kModeColourText},
                                           DisplayCase{pc::kModeMonoText, pc::kModeMonoText},
                                           DisplayCase{pc::kModeGraphics, pc::kModeColourText}));

}  // namespace
}  // namespace installer_test
