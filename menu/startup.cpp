// Start-up and the main loop of the song menu.
#include "menu/startup.h"

#include "kit/kit.h"
#include "menu/catalogue.h"
#include "menu/font.h"
#include "menu/menu_screen.h"
#include "menu/program_data.h"
#include "pc/video.h"

namespace menu {
namespace {

// Palette entry 3 (cyan) shows dark blue in the enhanced class: EGA colour value 8,
// blue at one third of full intensity.
constexpr int kDesktopPaletteEntry = 3;
constexpr uint8_t kDarkBlue = 8;

void SetUpEnhanced() {
  pc::video().setMode(pc::kModeGraphics);
  pc::video().setPalette(kDesktopPaletteEntry, kDarkBlue);
  Int font = 1;
  Int result = 0;
  kit::InstallFont(font, kProgramFont, result);
  font = 1;
  kit::SelectFont(font);
  enhanced = 1;
}

void SetUpMonochrome() {
  Int mode = 2;
  kit::SetMonoMode(mode);
  enhanced = 0;
}

void SetUpColourText() {
  pc::video().setMode(pc::kModeColourText);
  Int on = 1;
  kit::BrightBackground(on);
  enhanced = 0;
}

}  // namespace

void StartUp() {
  CreateProgramData();
  kit::InitWindows();
  Int adapter = 0, display = 0, columns = 0, rows = 0, mode = 0;
  kit::VideoInfo(adapter, display, columns, rows, mode);
  if (adapter == pc::kAdapterVga && display == pc::kDisplayAnalogColour) {
    SetUpEnhanced();
  } else if (mode == pc::kModeMonoText) {
    SetUpMonochrome();
  } else {
    SetUpColourText();
  }
  BuildSongList(songCount);
}

void PaintDesktop() {
  Int left = 1, top = 1, right = 80, bottom = 25, character = 255, attribute = 48;
  kit::ScreenFill(left, top, right, bottom, character, attribute);
}

void MainLoop() {
  for (;;) {
    if (enhanced == 1) pc::video().setPalette(kDesktopPaletteEntry, kDarkBlue);
    PaintDesktop();
    MenuScreen(songCount);
  }
}

void SongpickMain() {
  StartUp();
  MainLoop();
}

}  // namespace menu
