#include "installer/questions.h"

#include <string_view>

#include "installer/pages.h"
#include "installer/screen_io.h"

uint16_t oscilloscope = 0;
uint16_t channelOscilloscopes = 0;
uint16_t spectrumAnalyser = 0;
uint16_t highSamplingRate = 0;

namespace {

constexpr std::string_view kYesNoKeys = "jnyJNY";
constexpr std::string_view kRateKeys = "nhNH";

// Shows question `index` (0-3) with its prompt on window line 5 and waits for a key of
// `accepted`; every other key is ignored. "n" and "N" answer 0, the others 1.
uint16_t Ask(int index, std::string_view accepted) {
  const QuestionText& page = kQuestionPages[index];
  ClearTextWindow();
  for (int line = 0; line < page.lineCount; ++line) {
    WriteLine(BilingualLine(page.lines[line], kQuestionLineLength));
  }
  if (page.lineCount < kMaxQuestionLines) LineBreak();
  WriteText(kPrompt);
  for (;;) {
    char key = static_cast<char>(ReadKey());
    if (key != 0 && accepted.find(key) != std::string_view::npos) {
      return (key == 'n' || key == 'N') ? 0 : 1;
    }
  }
}

}  // namespace

void AskOscilloscope() { oscilloscope = Ask(0, kYesNoKeys); }
void AskChannelOscilloscopes() { channelOscilloscopes = Ask(1, kYesNoKeys); }
void AskSpectrumAnalyser() { spectrumAnalyser = Ask(2, kYesNoKeys); }
void AskSamplingRate() { highSamplingRate = Ask(3, kRateKeys); }
