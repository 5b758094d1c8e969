// The song menu through the real program code on the headless host: in the monochrome
// class every text is readable and nothing blinks, in the terminal's cells and in the
// window's pixels alike; a click whose press and release come in one report still
// chooses the song.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "pc/host/render.h"
#include "pc/host/terminal/screen_painter.h"
#include "pc/host/text_look.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "tests/menu/menu_fixture.h"

namespace menu_test {
namespace {

// Every non-blank cell of the run is readable: foreground and background differ, in the
// terminal's look and in the rendered glyph's pixels.
void ExpectReadable(int column, int row, int length, const char* what) {
  const pc::Video& v = pc::video();
  static pc::Frame frame;
  pc::renderScreen(frame, false);
  for (int c = column; c < column + length; ++c) {
    pc::Cell cell = v.cell(c, row);
    pc::TextLook look = pc::textLook(cell.attr, true, v.brightBackground());
    EXPECT_FALSE(look.blink) << what << " " << c;
    if (cell.ch == ' ' || cell.ch == 0 || cell.ch == 255) continue;
    EXPECT_NE(look.fg, look.bg) << what << " " << c << " attr " << int(cell.attr);
    if (cell.ch == 219) continue;  // a full block has one colour
    std::set<int> colours;
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < 8; ++x) {
        pc::Rgb p = frame[(row * 14 + y) * pc::Video::kWidth + c * 8 + x];
        colours.insert(p.r << 16 | p.g << 8 | p.b);
      }
    }
    EXPECT_EQ(colours.size(), 2u) << what << " " << c;
  }
}

// The frame a monochrome terminal gets has no blink (SGR 5) in it.
void ExpectNoBlinkInTerminalOutput() {
  using pc::term::ColourSupport;
  for (ColourSupport colours : {ColourSupport::Sixteen, ColourSupport::None}) {
    pc::term::TerminalCaps caps;
    caps.colours = colours;
    pc::term::ScreenPainter painter(caps);
    painter.resize(80, 25);
    std::string out;
    painter.paint(pc::video(), pc::mouse(), out);
    for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
      size_t end = out.find_first_of("HJmhl", at + 2);
      ASSERT_NE(end, std::string::npos);
      if (out[end] != 'm') continue;
      std::string params = ";" + out.substr(at + 2, end - at - 2) + ";";
      EXPECT_EQ(params.find(";5;"), std::string::npos) << params;
    }
  }
}

TEST(MenuLook, MonochromeTitleHelpLinesAndInfoValuesAreReadableAndNothingBlinks) {
  SongDir dir;
  dir.writeSongs(3);
  pc::HeadlessHost host;
  host.then([] {
    ASSERT_EQ(pc::video().mode(), pc::kModeMonoText);
    ExpectReadable(13, 2, 54, "title");
    ExpectReadable(14, 19, 52, "first help line");
    ExpectReadable(14, 20, 19, "second help line");
    ExpectReadable(19, 5, 14, "highlight");
    for (int row = 0; row < 25; ++row) ExpectReadable(0, row, 80, "screen");
    ExpectNoBlinkInTerminalOutput();
  });
  host.key(kEnter).then([] {
    EXPECT_EQ(Text(15, 7, 15), "MOD Name      :");
    // The window's look of the same screen, for a person to look at.
    std::filesystem::create_directories(SHOTS_DIR);
    EXPECT_TRUE(pc::HeadlessHost::savePng(SHOTS_DIR "/mono_info_rendered.png"));
    ExpectReadable(13, 5, 54, "info title");
    for (int row : {7, 9, 12, 13}) ExpectReadable(15, row, 49, "info line");
    ExpectNoBlinkInTerminalOutput();
  });
  EXPECT_FALSE(RunMenu(host, Display::Mono).ended);
  EXPECT_EQ(host.pendingSteps(), 0u);
}

TEST(MenuLook, AClickWithoutHoldChoosesTheSong) {
  for (Display display : {Display::ColourText, Display::Enhanced}) {
    SCOPED_TRACE(DisplayName(display));
    SongDir dir;
    dir.writeSongs(12);
    pc::HeadlessHost host;
    // Press and release arrive together, before the program looks at the buttons.
    host.then([&] {
      pc::mouse().moveTo(MouseX(display, 36), MouseY(display, 6));
      pc::mouse().setButtons(pc::kButtonLeft);
      pc::mouse().setButtons(0);
    });
    host.then([] { EXPECT_EQ(Text(15, 7, 15), "MOD Name      :"); });
    EXPECT_FALSE(RunMenu(host, display).ended);
    EXPECT_EQ(host.pendingSteps(), 0u);
  }
}

}  // namespace
}  // namespace menu_test
