// Start-up on every kind of display: the class chosen, the screen set up for it, the
// desktop; and the error stop.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "kit/draw.h"
#include "kit/kit.h"
#include "menu/error_stop.h"
#include "menu/program_data.h"
#include "menu/startup.h"
#include "pc/host/headless.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "tests/support/scratch_dir.h"

namespace menu {
namespace {

// Start-up reads the current directory: run it in an empty one.
class StartUpTest : public ::testing::Test {
 protected:
  void Run(int adapter, int display, int mode, const std::function<void()>& after) {
    pc::HeadlessHost host;
    host.powerOn({adapter, display, mode, true});
    host.run([&] {
      StartUp();
      after();
    });
  }
  test_support::ScratchDir directory_{"start"};
};

enum Class { kEnhanced, kMono, kColour };

TEST_F(StartUpTest, DisplayClassFollowsAdapterDisplayAndMode) {
  struct Case {
    int adapter, display, mode;
    Class expected;
  };
  const Case cases[] = {
      {pc::kAdapterVga, pc::kDisplayAnalogColour, pc::kModeColourText, kEnhanced},
      // The enhanced test comes first: a VGA colour monitor left in mode 7 still gets it.
      {pc::kAdapterVga, pc::kDisplayAnalogColour, pc::kModeMonoText, kEnhanced},
      {pc::kAdapterEga, pc::kDisplayEnhancedColour, pc::kModeColourText, kColour},
      {pc::kAdapterEga, pc::kDisplayAnalogColour, pc::kModeColourText, kColour},
      {pc::kAdapterMcga, pc::kDisplayAnalogColour, pc::kModeColourText, kColour},
      {pc::kAdapterCga, pc::kDisplayColour, pc::kModeColourText, kColour},
      {pc::kAdapterVga, pc::kDisplayAnalogMono, pc::kModeMonoText, kMono},
      {pc::kAdapterMda, pc::kDisplayMono, pc::kModeMonoText, kMono},
      {pc::kAdapterVga, pc::kDisplayAnalogMono, pc::kModeColourText, kColour},
  };
  for (const Case& c : cases) {
    Run(c.adapter, c.display, c.mode, [&] {
      std::string name = "adapter " + std::to_string(c.adapter) + " display " +
                         std::to_string(c.display) + " mode " + std::to_string(c.mode);
      pc::Video& video = pc::video();
      switch (c.expected) {
        case kEnhanced:
          EXPECT_EQ(enhanced, 1) << name;
          EXPECT_EQ(video.mode(), pc::kModeGraphics) << name;
          EXPECT_EQ(video.palette(3), 8) << name;
          EXPECT_EQ(kit::CurrentFont(), 1) << name;
          break;
        case kMono: {
          EXPECT_EQ(enhanced, 0) << name;
          EXPECT_EQ(video.mode(), pc::kModeMonoText) << name;
          // Bit 7 is a background bit here too: nothing blinks.
          EXPECT_TRUE(video.brightBackground()) << name;
          // The kit maps what it writes: yellow on blue shows bright white on black.
          kit::Int l = 1, t = 1, r = 1, b = 1, ch = 'x', a = 0x1E;
          kit::ScreenFill(l, t, r, b, ch, a);
          EXPECT_EQ(video.cell(0, 0).attr, 0x0F) << name;
          break;
        }
        case kColour: {
          EXPECT_EQ(enhanced, 0) << name;
          EXPECT_EQ(video.mode(), pc::kModeColourText) << name;
          EXPECT_TRUE(video.brightBackground()) << name;
          kit::Int l = 1, t = 1, r = 1, b = 1, ch = 'x', a = 0x1E;
          kit::ScreenFill(l, t, r, b, ch, a);
          EXPECT_EQ(video.cell(0, 0).attr, 0x1E) << name;
          break;
        }
      }
      EXPECT_EQ(songCount, 0) << name;
    });
  }
}

TEST_F(StartUpTest, DesktopInTheTextClassesIsBlankCode255InBlackOnCyan) {
  for (int mode : {pc::kModeColourText, pc::kModeMonoText}) {
    Run(pc::kAdapterVga, mode == pc::kModeMonoText ? pc::kDisplayAnalogMono : pc::kDisplayColour,
        mode, [&] {
          PaintDesktop();
          for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
              // 48 keeps its value under the monochrome mapping (foreground black).
              ASSERT_EQ(pc::video().cell(column, row), (pc::Cell{255, 48}))
                  << mode << ": " << column << "," << row;
            }
          }
        });
  }
}

TEST_F(StartUpTest, DesktopInTheEnhancedClassIsDarkBlue) {
  Run(pc::kAdapterVga, pc::kDisplayAnalogColour, pc::kModeColourText, [] {
    PaintDesktop();
    pc::Video& video = pc::video();
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) ASSERT_EQ(video.pixel(x, y), 3) << x << "," << y;
    }
    pc::Rgb shown = video.colour(3);
    EXPECT_EQ(shown.r, 0);
    EXPECT_EQ(shown.g, 0);
    EXPECT_GT(shown.b, 0);
    EXPECT_LT(shown.b, 128);  // one third of full intensity
    EXPECT_EQ(kit::CellAt(79, 24).ch, 255);
    EXPECT_EQ(kit::CellAt(79, 24).attribute, 48);
  });
}

TEST_F(StartUpTest, StartUpEmptiesTheProgramData) {
  songList[7] = "OLD.MOD";
  menuItems[3] = "OLD";
  saveBuffer[100] = 5;
  Run(pc::kAdapterVga, pc::kDisplayColour, pc::kModeColourText, [] {
    EXPECT_TRUE(songList[7].empty());
    EXPECT_TRUE(menuItems[3].empty());
    EXPECT_EQ(saveBuffer[100], 0);
  });
}

TEST_F(StartUpTest, AfterASongTheMainLoopSetsPaletteThreeAgainRepaintsTheDesktopKeepsTheList) {
  std::ofstream("SONG.MOD") << "title";
  ::setenv("COMSPEC", "/bin/true", 1);  // the play command ends at once
  pc::HeadlessHost host;
  host.powerOn({pc::kAdapterVga, pc::kDisplayAnalogColour, pc::kModeColourText, true});
  bool checked = false;
  host.key(13)  // play the highlighted song: the song info window waits
      .then([] {
        pc::video().setPalette(3, 0);  // as a player program might leave it
        std::ofstream("NEW.MOD") << "added while the menu runs";
        kit::Int l = 1, t = 1, r = 1, b = 1, ch = 'Z', a = 0x4E;
        kit::ScreenFill(l, t, r, b, ch, a);
      })
      .key('x')  // closes the window; the play command runs; the menu is built again
      .then([&] {
        checked = true;
        EXPECT_EQ(pc::video().palette(3), 8);
        EXPECT_EQ(kit::CellAt(0, 0).ch, 255);
        EXPECT_EQ(kit::CellAt(0, 0).attribute, 48);
        EXPECT_EQ(pc::video().pixel(0, 0), 3);
        // The catalogue is not run again.
        EXPECT_EQ(songCount, 1);
        EXPECT_TRUE(menuItems[1].empty());
      });
  pc::RunResult result = host.run(SongpickMain);
  ::unsetenv("COMSPEC");
  EXPECT_FALSE(result.ended);
  EXPECT_TRUE(checked);
  EXPECT_EQ(host.suspensions(), 1);  // the play command ran once
}

TEST(ErrorStop, EndsWithCode255AndTheMessageOnANewLine) {
  pc::HeadlessHost host;
  pc::RunResult result = host.run([] { ErrorStop(2, 0x1A2B, 0x00C4); });
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_EQ(result.message, "\nError 02 occurred in module SONGPICK at address 1A2B:00C4\n");
}

}  // namespace
}  // namespace menu
