#pragma once
// The installer's page texts, code page 437 bytes. Each line is bilingual: German in
// columns 1-42, English from column 43, both filled with spaces to the page's length.

#include <string>
#include <string_view>

// Line lengths of the pages.
inline constexpr int kInstructionLineLength = 79;  // instruction and error pages
inline constexpr int kQuestionLineLength = 77;     // question pages, banner rows 5 and 6
inline constexpr int kBannerRuleLength = 74;       // banner rows 1 to 3
inline constexpr int kClosingLineLength = 60;
// Width of the German half; the English half starts right after it (column 43).
inline constexpr int kGermanWidth = 42;

struct BilingualText {
  std::string_view german;
  std::string_view english;
};

// The line laid out: German half padded to kGermanWidth, English half padded to length.
std::string BilingualLine(const BilingualText& text, int length);

inline constexpr int kInstructionLines = 15;
extern const BilingualText kInstructionPage[kInstructionLines];
// The error page's own lines; it continues with the instruction page's last three.
inline constexpr int kErrorLines = 2;
extern const BilingualText kErrorPage[kErrorLines];
inline constexpr int kInstructionTailFirst = 12;  // 0-based index of instruction line 13

// Question pages: questions 1, 3 and 4 have three lines, question 2 four.
inline constexpr int kQuestionCount = 4;
inline constexpr int kMaxQuestionLines = 4;
struct QuestionText {
  int lineCount;
  BilingualText lines[kMaxQuestionLines];
};
extern const QuestionText kQuestionPages[kQuestionCount];

extern const BilingualText kClosingText;

// Banner rows 1 to 7 as written, each later followed by a line break.
inline constexpr int kBannerRows = 7;
std::string BannerRow(int row);  // row 1..7

// The question prompt: 34 spaces, "---->" and a space.
inline constexpr std::string_view kPrompt = "                                  ----> ";
