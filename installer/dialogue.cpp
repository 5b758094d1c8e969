/*
 * Drives the installation as one straight sequence: the banner on the whole screen, then the pages
 * in a window beneath it, so that clearing a page leaves the banner standing. The question calls
 * store their answers in shared variables, so InstallVariant must come after all four. Escape and
 * normal completion both end with exit code 0.
 */
#include "installer/dialogue.h"

#include "installer/package_check.h"
#include "installer/pages.h"
#include "installer/questions.h"
#include "installer/screen_io.h"
#include "installer/variant.h"
#include "pc/dos/dos.h"

namespace {
constexpr uint8_t kEscape = 27;

void WriteInstructionTail() {
  for (int line = kInstructionTailFirst; line < kInstructionLines; ++line) {
    WriteLine(BilingualLine(kInstructionPage[line], kInstructionLineLength));
  }
}
}  // namespace

void ShowBanner() {
  UseWholeScreen();
  ClearTextWindow();
  for (int row = 1; row <= kBannerRows; ++row) WriteLine(BannerRow(row));
}

bool InstructionScreen() {
  bool present = true;
  bool abort = false;
  ClearTextWindow();
  for (const BilingualText& line : kInstructionPage) {
    WriteLine(BilingualLine(line, kInstructionLineLength));
  }
  LineBreak();
  // present starts true, so the first pass only waits for a key. A failed check brings up the
  // error page, and the next key tests the files again.
  do {
    if (!present) {
      ClearTextWindow();
      for (const BilingualText& line : kErrorPage) {
        WriteLine(BilingualLine(line, kInstructionLineLength));
      }
      LineBreak();
      WriteInstructionTail();
      LineBreak();
    }
    if (ReadKey() == kEscape) abort = true;
    if (!abort) present = CheckPackageFiles();
  } while (!abort && !present);
  return !abort;
}

void RunInstaller() {
  SetUpDisplay();
  ShowBanner();
  UsePageWindow();
  if (!InstructionScreen()) pc::dos().terminate(0);
  AskOscilloscope();
  AskChannelOscilloscopes();
  AskSpectrumAnalyser();
  AskSamplingRate();
  InstallVariant();
  LineBreak();
  WriteLine(BilingualLine(kClosingText, kClosingLineLength));
  pc::dos().terminate(0);
}
