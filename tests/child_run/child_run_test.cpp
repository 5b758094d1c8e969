// Reading the terminal's cursor position report among other input; the failure hint's
// line of its own. The terminal itself is driven by the tmux tests (tests/player_e2e).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pc/host/child_status.h"
#include "pc/host/terminal/child_run.h"

namespace pc::term {
namespace {

TEST(CursorReport, FoundAmongOtherInput) {
  struct Case {
    std::string bytes;
    int row, column;  // 0: no report
  };
  const Case cases[] = {
      {"\x1b[5;1R", 5, 1},
      {"\x1b[25;80R", 25, 80},
      {"typed ahead\x1b[12;34R", 12, 34},
      {"\x1b[A\x1b[B\x1b[3;7R", 3, 7},  // cursor keys before it
      {"\x1b[1;5R", 1, 5},              // the same bytes as Ctrl-F3 on some terminals
      {"\x1b\x1b[2;2R", 2, 2},
      {"\x1b[2;2Rmore", 2, 2},
      {"\x1b[5;1", 0, 0},  // cut short: more is to come
      {"\x1b[;1R", 0, 0},
      {"\x1b[5;R", 0, 0},
      {"\x1b[0;0R", 0, 0},
      {"\x1b[5:1R", 0, 0},
      {"\x1b[123456;1R", 0, 0},  // more digits than any screen
      {"\x1b[?5;1R", 0, 0},
      {"5;1R", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    const auto report = parseCursorReport(c.bytes);
    if (c.row == 0) {
      EXPECT_FALSE(report) << testing::PrintToString(c.bytes);
    } else {
      ASSERT_TRUE(report) << testing::PrintToString(c.bytes);
      EXPECT_EQ(report->row, c.row);
      EXPECT_EQ(report->column, c.column);
    }
  }
}

TEST(CursorReport, RandomInputAroundAReport) {
  std::mt19937 random(7);
  const std::string alphabet = "\x1b[;R0123456789?Ax";
  for (int round = 0; round < 20000; ++round) {
    std::string junk;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) junk += alphabet[random() % alphabet.size()];
    const auto alone = parseCursorReport(junk);
    if (alone) {
      EXPECT_GT(alone->row, 0);
      EXPECT_GT(alone->column, 0);
    }
    // A report after junk that holds none is found whole.
    if (!alone && junk.find('\x1b') == std::string::npos) {
      const auto report = parseCursorReport(junk + "\x1b[17;42R");
      ASSERT_TRUE(report) << testing::PrintToString(junk);
      EXPECT_EQ(report->row, 17);
      EXPECT_EQ(report->column, 42);
    }
  }
}

TEST(ChildFailureHint, SaysWhyOnOneLine) {
  struct Case {
    int status;
    const char* hint;
  };
  const Case cases[] = {
      {0, ""},
      {1, "The command ended with status 1 (failed). Press a key to go on."},
      {126, "The command ended with status 126 (cannot run). Press a key to go on."},
      {127, "The command ended with status 127 (not found). Press a key to go on."},
      {128, "The command ended with status 128 (failed). Press a key to go on."},
      {130, "The command ended with status 130 (signal SIGINT). Press a key to go on."},
      {137, "The command ended with status 137 (signal SIGKILL). Press a key to go on."},
      {255, "The command ended with status 255 (failed). Press a key to go on."},
  };
  for (const Case& c : cases) EXPECT_EQ(childFailureHint(c.status), c.hint) << c.status;
  // Every status fits the 80 columns of one line.
  for (int status = 1; status < 256; ++status) {
    EXPECT_LE(childFailureHint(status).size(), 79u) << childFailureHint(status);
  }
}

// A string a child left open (DCS, OSC, ...) is ended before anything else is written:
// otherwise the terminal takes the hint and the reset, and then the menu, as its content.
TEST(ChildTerminal, AnOpenStringIsEndedFirst) {
  const std::string end = "\x18\x1b\\";  // CAN, then ST
  for (const std::string& text :
       {childModeReset(false), childModeReset(true), failureHintText("Status 1.", 80)}) {
    EXPECT_EQ(text.substr(0, end.size()), end) << testing::PrintToString(text);
  }
}

TEST(ChildTerminal, OriginModeOffPutsTheCursorBack) {
  EXPECT_EQ(originModeOff(CursorReport{7, 3}), "\x1b[?6l\x1b[7;3H");
  EXPECT_EQ(originModeOff(std::nullopt), "\x1b[?6l");
}

TEST(ChildTerminal, TheHintStartsALineOfItsOwnAndClearsItsRest) {
  const std::string text = failureHintText("Status 1.", 80);
  const size_t blanks = text.find(std::string(80, ' ') + "\rStatus 1.\x1b[K");
  ASSERT_NE(blanks, std::string::npos);
  EXPECT_EQ(blanks + 80 + 1 + 9 + 3, text.size());
  // Plain, wrapping text in G0 whatever the child left: no insert mode, no attributes.
  const std::string before = text.substr(0, blanks);
  for (const char* part : {"\x1b[0m", "\x1b[4l", "\x0f", "\x1b(B", "\x1b[?7h"}) {
    EXPECT_NE(before.find(part), std::string::npos) << testing::PrintToString(part);
  }
}

}  // namespace
}  // namespace pc::term
