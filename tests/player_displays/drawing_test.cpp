// The displays drawn on the headless host: in the graphics mode as pixels, in colour and
// monochrome text as half blocks or as the host's dot cells (Braille, sextants), from
// tones and from songs rendered with libxmp.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "pc/host/headless.h"
#include "pc/host/render.h"
#include "pc/rom_font.h"
#include "player/analysis/scope.h"
#include "player/analysis/spectrum.h"
#include "player/displays/displays.h"
#include "player/displays/graphics_text.h"
#include "player/displays/inks.h"
#include "player/displays/views.h"
#include "tests/player_displays/tiny_mod.h"

namespace player {
namespace {

// The PC in `mode`, with the screen filled with a marker in the header rows.
class Screen {
 public:
  explicit Screen(int mode, pc::DotShape dots = pc::DotShape::None) {
    pc::MachineConfig config;
    config.initialMode = mode;
    config.textDots = dots;
    config.display = mode == pc::kModeMonoText ? pc::kDisplayAnalogMono : pc::kDisplayAnalogColour;
    host_.powerOn(config);
    pc::video().setMode(mode);
    pc::video().clearDamage();
  }
  pc::Video& video() { return pc::video(); }

 private:
  pc::HeadlessHost host_;
};

std::vector<int16_t> stereoTone(double leftHz, double rightHz, int frames, int rate = 44100) {
  std::vector<int16_t> out(2 * frames);
  for (int i = 0; i < frames; ++i) {
    const double t = 2 * std::numbers::pi * i / rate;
    out[2 * i] = static_cast<int16_t>(leftHz > 0 ? std::lround(16000 * std::sin(leftHz * t)) : 0);
    out[2 * i + 1] =
        static_cast<int16_t>(rightHz > 0 ? std::lround(16000 * std::sin(rightHz * t)) : 0);
  }
  return out;
}

HeardFrame heardOf(const std::vector<int16_t>& output, int rate = 44100) {
  HeardFrame heard;
  heard.output = output;
  heard.rate = rate;
  return heard;
}

pkg::Answers answers(bool scope, bool channels, bool analyser) {
  pkg::Answers a;
  a.oscilloscope = scope;
  a.channelOscilloscopes = channels;
  a.spectrumAnalyser = analyser;
  return a;
}

int pixelsOf(pc::Video& video, CellRect r, uint8_t colour) {
  int n = 0;
  for (int y = r.top * 14; y < (r.top + r.rows) * 14; ++y) {
    for (int x = r.left * 8; x < (r.left + r.columns) * 8; ++x) n += video.pixel(x, y) == colour;
  }
  return n;
}

TEST(Drawing, AllAnswersOffDrawsNothing) {
  for (int mode : {pc::kModeGraphics, pc::kModeColourText, pc::kModeMonoText}) {
    Screen screen(mode);
    Displays displays(pkg::answersOf(1), kBody, 4);  // only the high rate
    EXPECT_FALSE(displays.any());
    const std::vector<int16_t> out = stereoTone(440, 440, 2048);
    displays.draw(screen.video(), heardOf(out));
    EXPECT_FALSE(screen.video().damage().any()) << mode;
  }
}

TEST(Drawing, GraphicsScopeCrossesTheCentreLineAtTheTonesPeriod) {
  Screen screen(pc::kModeGraphics);
  Displays displays(answers(true, false, false), kBody, 4);
  const CellRect area = displays.layout().oscilloscope;
  // 441 Hz on the left (100 frames a period), silence on the right.
  const std::vector<int16_t> out = stereoTone(441, 0, 4096);
  displays.draw(screen.video(), heardOf(out));
  pc::Video& video = screen.video();
  const uint8_t left = inkColour(Ink::Left, DisplayClass::Graphics);
  const uint8_t right = inkColour(Ink::Right, DisplayClass::Graphics);
  // Nothing above the body changed.
  for (int y = 0; y < kBody.top * 14; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_EQ(video.pixel(x, y), 0) << x << "," << y;
  }
  // The left trace: a connected line in every column of its half, crossing the centre row
  // upwards once a period.
  const int y0 = area.top * 14 + 2, rows = area.rows * 14 - 4;
  const int centre = y0 + static_cast<int>(std::lround((rows - 1) / 2.0));
  std::vector<int> rising;
  int previousTop = -1;
  for (int x = 3; x <= 320 - 4; ++x) {
    int top = -1;
    for (int y = y0; y < y0 + rows && top < 0; ++y) {
      if (video.pixel(x, y) == left) top = y;
    }
    ASSERT_GE(top, 0) << "column " << x;
    // Going up through the centre row: the previous column lay below it.
    if (previousTop > centre && top <= centre) rising.push_back(x);
    previousTop = top;
  }
  const double columnsPerPeriod = (320 - 6) * 100.0 / 1014;  // window of 23 ms at 44.1 kHz
  ASSERT_GE(rising.size(), 3u);
  for (size_t i = 1; i < rising.size(); ++i) {
    EXPECT_NEAR(rising[i] - rising[i - 1], columnsPerPeriod, 2.0);
  }
  // The silent right trace is a flat line on the centre row.
  for (int x = 320 + 3; x <= 640 - 4; ++x) {
    EXPECT_EQ(video.pixel(x, centre), right) << x;
    EXPECT_NE(video.pixel(x, centre - 1), right) << x;
  }
  // Below the scope nothing is drawn.
  EXPECT_EQ(pixelsOf(video, {0, area.top + area.rows, 80, 25 - area.top - area.rows}, left), 0);
}

// The column (in the analyser's cells) with the tallest bar in text, counting half blocks.
int tallestTextBar(pc::Video& video, CellRect area) {
  int best = -1, bestHeight = 0;
  for (int c = 0; c < area.columns; ++c) {
    int height = 0;
    for (int r = 0; r < area.rows; ++r) {
      const pc::Cell cell = video.cell(area.left + c, area.top + r);
      height += cell.ch == 219 ? 2 : (cell.ch == 220 || cell.ch == 223) ? 1 : 0;
    }
    if (height > bestHeight) best = c, bestHeight = height;
  }
  return best;
}

TEST(Drawing, TextAnalyserPeaksInTheTonesBarAndUsesOnlyBlocks) {
  for (int mode : {pc::kModeColourText, pc::kModeMonoText}) {
    SCOPED_TRACE(mode);
    Screen screen(mode);
    Displays displays(answers(true, false, true), kBody, 4);
    const DisplayLayout& layout = displays.layout();
    const std::vector<int16_t> out = stereoTone(2000, 2000, 4096);
    displays.draw(screen.video(), heardOf(out));
    pc::Video& video = screen.video();
    EXPECT_EQ(tallestTextBar(video, layout.analyser), bandOf(2000, 80, 44100));
    // Every body cell is a blank or a block; the header rows are untouched.
    std::set<uint8_t> attrs;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        const pc::Cell cell = video.cell(column, row);
        if (row < kBody.top) {
          EXPECT_EQ(cell, (pc::Cell{' ', 7}));
          continue;
        }
        EXPECT_TRUE(cell.ch == ' ' || cell.ch == 219 || cell.ch == 220 || cell.ch == 223)
            << column << "," << row;
        if (cell.ch != ' ') attrs.insert(cell.attr);
      }
    }
    // Monochrome: light grey and white on black only, never underlined (foreground 1).
    if (mode == pc::kModeMonoText) {
      for (uint8_t a : attrs) EXPECT_TRUE(a == 0x07 || a == 0x0F) << int(a);
    }
    // A 300 Hz tone's scope: its trace reaches above and below the centre in both halves.
    const std::vector<int16_t> low = stereoTone(300, 300, 4096);
    displays.draw(video, heardOf(low));
    const CellRect scope = layout.oscilloscope;
    const DisplayClass display = displayClassOf(video);
    for (Ink ink : {Ink::Left, Ink::Right}) {
      std::set<int> rows;
      for (int row = scope.top; row < scope.top + scope.rows; ++row) {
        for (int column = 0; column < 80; ++column) {
          const pc::Cell cell = video.cell(column, row);
          if (cell.ch != ' ' && (cell.attr & 15) == inkColour(ink, display)) rows.insert(row);
        }
      }
      const int centre = scope.top + scope.rows / 2;
      ASSERT_FALSE(rows.empty());
      EXPECT_LT(*rows.begin(), centre - 1);
      EXPECT_GT(*rows.rbegin(), centre + 1);
    }
  }
}

TEST(Drawing, PeaksStayAboveFallingBars) {
  Screen screen(pc::kModeGraphics);
  Displays displays(answers(false, false, true), kBody, 4);
  const CellRect area = displays.layout().analyser;
  const std::vector<int16_t> loud = stereoTone(1000, 1000, 4096), quiet(8192, 0);
  xmp_frame_info frame{};
  HeardFrame heard = heardOf(loud);
  heard.frame = &frame;
  displays.draw(screen.video(), heard);
  const uint8_t peak = inkColour(Ink::Peak, DisplayClass::Graphics);
  const int band = bandOf(1000, 80, 44100);
  const int x = band * 8;
  auto peakRow = [&] {
    for (int y = area.top * 14; y < (area.top + area.rows) * 14; ++y) {
      if (screen.video().pixel(x, y) == peak) return y;
    }
    return -1;
  };
  auto barTop = [&] {
    for (int y = area.top * 14; y < (area.top + area.rows) * 14; ++y) {
      const uint8_t p = screen.video().pixel(x, y);
      if (p != 0 && p != peak) return y;
    }
    return (area.top + area.rows) * 14;
  };
  const int loudPeak = peakRow();
  ASSERT_GE(loudPeak, 0);
  // 0.2 s of silence later: the bar has dropped, the peak is still held.
  heard.output = quiet;
  frame.time = 200;
  displays.draw(screen.video(), heard);
  EXPECT_EQ(peakRow(), loudPeak);
  EXPECT_GT(barTop(), loudPeak + 20);
  // A second later it has fallen, and the channel beside it never had a bar.
  frame.time = 1200;
  displays.draw(screen.video(), heard);
  EXPECT_GT(peakRow(), loudPeak + 20);
  EXPECT_EQ(screen.video().pixel((band + 20) * 8, (area.top + area.rows) * 14 - 1), 0);
}

TEST(Drawing, ChannelScopesShowPlayingChannelsOnly) {
  // Channels 0 and 5 play a sine sample; the others are silent.
  const auto song = test::tinyMod(6, {test::sineCycle(32)}, {{0, 0, 428, 1}, {5, 0, 320, 1}});
  for (int mode : {pc::kModeGraphics, pc::kModeColourText}) {
    SCOPED_TRACE(mode);
    Screen screen(mode);
    ASSERT_TRUE(test::renderSong(
        song, 44100, 8,
        [&](const xmp_module_info& module, const xmp_frame_info& frame,
            std::span<const int16_t> output) {
          Displays displays(answers(false, true, false), kBody, module.mod->chn);
          ASSERT_EQ(displays.layout().channelBoxes.size(), 6u);
          HeardFrame heard{&module, &frame, output, 44100};
          displays.draw(screen.video(), heard);
          const DisplayClass display = displayClassOf(screen.video());
          const uint8_t channel = inkColour(Ink::Channel, display);
          for (int i = 0; i < 6; ++i) {
            const CellRect box = displays.layout().channelBoxes[i];
            // Rows of the box the channel's trace reaches: many for a sine, none for silence.
            std::set<int> rows;
            if (display == DisplayClass::Graphics) {
              for (int y = box.top * 14; y < (box.top + box.rows) * 14; ++y) {
                for (int x = box.left * 8; x < (box.left + box.columns) * 8; ++x) {
                  if (screen.video().pixel(x, y) == channel) rows.insert(y);
                }
              }
            } else {
              for (int r = 0; r < box.rows; ++r) {
                for (int c = 0; c < box.columns; ++c) {
                  const pc::Cell cell = screen.video().cell(box.left + c, box.top + r);
                  if (cell.ch != ' ' && (cell.attr & 15) == channel) rows.insert(r);
                }
              }
            }
            const bool playing = i == 0 || i == 5;
            if (playing) {
              EXPECT_GE(rows.size(), display == DisplayClass::Graphics ? 30u : 3u) << i;
            } else {
              EXPECT_TRUE(rows.empty()) << i;
            }
          }
        }));
  }
}

TEST(Drawing, ModeChangeRedrawsInTheNewClass) {
  Screen screen(pc::kModeColourText);
  Displays displays(answers(true, true, true), kBody, 4);
  const std::vector<int16_t> out = stereoTone(440, 660, 4096);
  displays.draw(screen.video(), heardOf(out));
  const CellRect analyser = displays.layout().analyser;
  EXPECT_GT(tallestTextBar(screen.video(), analyser), 0);
  screen.video().setMode(pc::kModeGraphics);
  displays.draw(screen.video(), heardOf(out));
  EXPECT_GT(pixelsOf(screen.video(), displays.layout().oscilloscope,
                     inkColour(Ink::Left, DisplayClass::Graphics)),
            300);
  EXPECT_GT(pixelsOf(screen.video(), displays.layout().analyser,
                     inkColour(Ink::BarLow, DisplayClass::Graphics)),
            300);
}

TEST(GraphicsText, CellsInGraphicsUseTheRomFontAndInTextTheAdapter) {
  Screen screen(pc::kModeGraphics);
  putText(screen.video(), 78, 1, "AB!", 0x1E);  // yellow on blue; "!" is off the screen
  for (int glyph = 0; glyph < 2; ++glyph) {
    const uint8_t ch = static_cast<uint8_t>('A' + glyph);
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool set = pc::kRomFont[ch * 14 + y] & (0x80 >> x);
        ASSERT_EQ(screen.video().pixel((78 + glyph) * 8 + x, 14 + y), set ? 14 : 1);
      }
    }
  }
  screen.video().setMode(pc::kModeColourText);
  putText(screen.video(), 0, 0, "Hi", 0x1E);
  EXPECT_EQ(screen.video().cell(1, 0), (pc::Cell{'i', 0x1E}));
}

}  // namespace
}  // namespace player

namespace player {
namespace {

TEST(PixelRuns, ClipAndMarkOnlyRowsThatChange) {
  Screen screen(pc::kModeGraphics);
  pc::Video& video = screen.video();
  const std::vector<uint8_t> run{1, 2, 0x13, 4};  // the high bits are not a colour
  video.setPixels(-2, 5, run);
  EXPECT_EQ(video.pixel(0, 5), 3);
  EXPECT_EQ(video.pixel(1, 5), 4);
  EXPECT_EQ(video.pixel(2, 5), 0);
  EXPECT_TRUE(video.damage().pixelRows.test(5));
  video.setPixels(638, 6, run);  // clipped at the right edge
  EXPECT_EQ(video.pixel(639, 6), 2);
  video.clearDamage();
  video.setPixels(-2, 5, run);   // the same again: nothing changes
  video.setPixels(0, 400, run);  // below the screen
  EXPECT_FALSE(video.damage().any());
  video.setMode(pc::kModeGraphics);  // a mode set clears what the runs drew
  EXPECT_EQ(video.pixel(0, 5), 0);
  EXPECT_EQ(video.pixel(639, 6), 0);
}

}  // namespace
}  // namespace player

namespace player {
namespace {

TEST(HalfBlocks, TwoDotsACell) {
  using D = DisplayClass;
  struct Case {
    Ink top, bottom;
    D display;
    pc::Cell cell;
  };
  const Case cases[] = {
      {Ink::Blank, Ink::Blank, D::ColourText, {' ', 0x07}},
      {Ink::Left, Ink::Left, D::ColourText, {219, 10}},
      {Ink::Left, Ink::Blank, D::ColourText, {223, 10}},
      {Ink::Blank, Ink::Right, D::ColourText, {220, 11}},
      // Both: the stronger in front, the other as a dim background.
      {Ink::Left, Ink::Channel, D::ColourText, {223, 0x6A}},  // light green on brown
      {Ink::Peak, Ink::BarLow, D::ColourText, {220, 0x7A}},   // a mark above a bar
      // A background without a dim shade (dark grey), and the monochrome adapter: the
      // stronger dot alone.
      {Ink::Centre, Ink::Left, D::ColourText, {220, 10}},
      {Ink::Frame, Ink::Left, D::MonoText, {220, 15}},
      {Ink::Left, Ink::Channel, D::MonoText, {219, 15}},  // both white
      {Ink::Frame, Ink::Blank, D::MonoText, {223, 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(halfBlockCell(c.top, c.bottom, c.display), c.cell)
        << int(c.top) << " over " << int(c.bottom);
  }
}

TEST(Drawing, EachAnswerSetDrawsInItsOwnAreasOnly) {
  const std::vector<int16_t> out = stereoTone(300, 450, 4096);
  for (int number = 0; number < 16; number += 2) {  // the rate bit does not draw
    SCOPED_TRACE(number);
    Screen screen(pc::kModeColourText);
    Displays displays(pkg::answersOf(number), kBody, 4);
    displays.draw(screen.video(), heardOf(out));
    const DisplayLayout& layout = displays.layout();
    for (const CellRect& r : {layout.oscilloscope, layout.channels, layout.analyser}) {
      int drawn = 0;
      for (int row = r.top; row < r.top + r.rows; ++row) {
        for (int column = r.left; column < r.left + r.columns; ++column) {
          drawn += screen.video().cell(column, row).ch != ' ';
        }
      }
      // Every display that is on shows something (the channel boxes at least their lines).
      EXPECT_EQ(drawn > 0, !r.empty());
    }
    int outside = 0;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        const bool mine = [&] {
          for (const CellRect& r : {layout.oscilloscope, layout.channels, layout.analyser}) {
            if (column >= r.left && column < r.left + r.columns && row >= r.top &&
                row < r.top + r.rows) {
              return true;
            }
          }
          return false;
        }();
        if (!mine) outside += screen.video().cell(column, row) != pc::Cell{' ', 7};
      }
    }
    EXPECT_EQ(outside, 0);
  }
}

}  // namespace
}  // namespace player

namespace player {
namespace {

// The dots of the screen's dot cells as a picture: `rows` dots a cell down, two across;
// each dot with the colour of its cell (0 where it is off).
struct DotPicture {
  int rows = 0;
  uint8_t at(int x, int y) const {
    const pc::Video& v = pc::video();
    const int column = x / pc::kDotColumns, row = y / rows;
    const uint8_t dots = v.dots(column, row);
    return (dots & pc::dotBit(x % pc::kDotColumns, y % rows)) ? v.cell(column, row).attr & 15 : 0;
  }
};

class DotCells : public ::testing::TestWithParam<pc::DotShape> {};

INSTANTIATE_TEST_SUITE_P(Shapes, DotCells,
                         ::testing::Values(pc::DotShape::Braille, pc::DotShape::Sextant),
                         [](const auto& info) {
                           return info.param == pc::DotShape::Braille ? "braille" : "sextants";
                         });

TEST_P(DotCells, ScopeCrossesTheCentreAtTheTonesPeriodAtTheFinerResolution) {
  Screen screen(pc::kModeColourText, GetParam());
  Displays displays(answers(true, false, false), kBody, 4);
  const CellRect area = displays.layout().oscilloscope;
  const DotPicture dots{pc::dotRows(GetParam())};
  // 441 Hz on the left (100 frames a period), silence on the right.
  const std::vector<int16_t> out = stereoTone(441, 0, 4096);
  displays.draw(screen.video(), heardOf(out));
  const uint8_t left = inkColour(Ink::Left, DisplayClass::ColourText);
  const uint8_t right = inkColour(Ink::Right, DisplayClass::ColourText);
  const int y0 = area.top * dots.rows, rows = area.rows * dots.rows;
  const int centre = y0 + static_cast<int>(std::lround((rows - 1) / 2.0));
  // The left trace: a dot in every dot column of its half (160 / 2, less the gap),
  // crossing the centre row upwards once a period.
  std::vector<int> rising;
  std::set<int> reached;
  int previousTop = -1;
  for (int x = 0; x < 79; ++x) {
    int top = -1;
    for (int y = y0; y < y0 + rows; ++y) {
      if (dots.at(x, y) == left) {
        if (top < 0) top = y;
        reached.insert(y);
      }
    }
    ASSERT_GE(top, 0) << "dot column " << x;
    if (previousTop > centre && top <= centre) rising.push_back(x);
    previousTop = top;
  }
  // Two dots a cell: half the window across the scope.
  const double columnsPerPeriod = 79 * 100.0 / (scopeWindowFrames(44100) / 2);
  ASSERT_GE(rising.size(), 4u);
  for (size_t i = 1; i < rising.size(); ++i) {
    EXPECT_NEAR(rising[i] - rising[i - 1], columnsPerPeriod, 1.5);
  }
  // At the finer resolution: the tone, at half of full scale, reaches about half of the
  // scope's dot rows (72 in Braille, 54 in sextants, where half blocks have 36).
  EXPECT_GE(static_cast<int>(reached.size()), rows * 2 / 5);
  // The silent right trace: a flat line of dots on the centre row, nothing above it.
  for (int x = 80; x < 159; ++x) {
    EXPECT_EQ(dots.at(x, centre), right) << x;
    EXPECT_EQ(dots.at(x, centre - 1), 0) << x;
  }
  // Every body cell is a blank or a dot cell that stands as a half block elsewhere.
  for (int row = kBody.top; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const pc::Cell cell = screen.video().cell(column, row);
      if (screen.video().dots(column, row) == 0) {
        EXPECT_EQ(cell, (pc::Cell{' ', 7})) << column << "," << row;
      } else {
        EXPECT_TRUE(cell.ch == 219 || cell.ch == 220 || cell.ch == 223) << column << "," << row;
      }
    }
  }
}

TEST_P(DotCells, AnalyserPeaksInTheTonesBar) {
  Screen screen(pc::kModeColourText, GetParam());
  Displays displays(answers(false, false, true), kBody, 4);
  const CellRect area = displays.layout().analyser;
  const DotPicture dots{pc::dotRows(GetParam())};
  const std::vector<int16_t> out = stereoTone(2000, 2000, 4096);
  displays.draw(screen.video(), heardOf(out));
  // The tallest bar in dots, a band a cell.
  int best = -1, bestHeight = 0;
  for (int c = 0; c < area.columns; ++c) {
    int height = 0;
    for (int y = area.top * dots.rows; y < (area.top + area.rows) * dots.rows; ++y) {
      height += dots.at(2 * c, y) != 0;
    }
    if (height > bestHeight) best = c, bestHeight = height;
  }
  EXPECT_EQ(best, bandOf(2000, 80, 44100));
  // The bar's top is not bound to a cell's edge: it ends on a dot row within a cell.
  EXPECT_GT(bestHeight, dots.rows);
}

TEST(DotCells, ACellTakesTheStrongestInksColourAndGuidesGiveWay) {
  using I = Ink;
  constexpr I _ = I::Blank;
  constexpr uint8_t kAll = 0xFF;
  struct Case {
    const char* what;
    std::array<Ink, 8> inks;  // two a row, top down
    DotCell cell;
  };
  const Case cases[] = {
      {"blank", {_, _, _, _, _, _, _, _}, {{' ', 0x07}, 0}},
      {"a trace dot", {I::Left, _, _, _, _, _, _, _}, {{223, 10}, pc::dotBit(0, 0)}},
      {"a trace over the centre line: the line gives way",
       {_, _, I::Left, _, I::Centre, I::Centre, _, _},
       {{223, 10}, pc::dotBit(0, 1)}},
      {"the centre line alone",
       {_, _, _, _, I::Centre, I::Centre, _, _},
       {{220, 8}, static_cast<uint8_t>(pc::dotBit(0, 2) | pc::dotBit(1, 2))}},
      {"a peak above a bar: both, in the bar's colour",
       {I::Peak, I::Peak, _, _, I::BarLow, I::BarLow, I::BarLow, I::BarLow},
       {{219, 10}, static_cast<uint8_t>(kAll & ~(pc::dotBit(0, 1) | pc::dotBit(1, 1)))}},
      {"a frame line", {I::Frame, _, I::Frame, _, I::Frame, _, I::Frame, _}, {{219, 1}, 0x55}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dotCellOf(c.inks.data(), 4, DisplayClass::ColourText), c.cell) << c.what;
  }
  // Monochrome: white and light grey only.
  const std::array<Ink, 8> trace{I::Right, _, _, _, _, _, _, _};
  EXPECT_EQ(dotCellOf(trace.data(), 4, DisplayClass::MonoText).cell.attr, 15);
}

TEST(DotCells, AMovingTraceChangesOnlyTheCellsWhoseDotsMoved) {
  for (pc::DotShape shape : {pc::DotShape::Braille, pc::DotShape::Sextant, pc::DotShape::None}) {
    SCOPED_TRACE(static_cast<int>(shape));
    Screen screen(pc::kModeColourText, shape);
    pc::Video& video = screen.video();
    Canvas canvas;
    canvas.reset({0, 10, 80, 6}, DisplayClass::ColourText, shape);
    std::vector<float> values(canvas.width());
    for (size_t i = 0; i < values.size(); ++i) values[i] = std::sin(0.2 * static_cast<double>(i));
    auto draw = [&] {
      canvas.clear();
      drawCentre(canvas, 0, canvas.width() - 1, 0, canvas.height());
      drawTrace(canvas, 0, 0, canvas.height(), values, values, Ink::Left);
      canvas.show(video);
    };
    draw();
    std::vector<Ink> before(static_cast<size_t>(canvas.width()) * canvas.height());
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) before[y * canvas.width() + x] = canvas.at(x, y);
    }
    video.clearDamage();
    // The wave moves in a few columns only.
    for (int i = 50; i < 56; ++i) values[i] = -values[i];
    draw();
    std::set<int> moved;  // cell columns with a dot that changed
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        if (before[y * canvas.width() + x] != canvas.at(x, y))
          moved.insert(x / canvas.cellColumns());
      }
    }
    ASSERT_FALSE(moved.empty());
    EXPECT_LE(moved.size(), 8u / canvas.cellColumns() + 2);
    int damaged = 0;
    for (int i = 0; i < pc::Video::kCells; ++i) {
      if (!video.damage().cells.test(i)) continue;
      ++damaged;
      EXPECT_TRUE(moved.count(i % pc::Video::kColumns)) << "cell " << i % pc::Video::kColumns;
    }
    EXPECT_GT(damaged, 0);
  }
}

TEST(DotCells, TheWindowAndThePicturesDrawTheDotsInTheCell) {
  for (pc::DotShape shape : {pc::DotShape::Braille, pc::DotShape::Sextant}) {
    SCOPED_TRACE(static_cast<int>(shape));
    Screen screen(pc::kModeColourText, shape);
    // Light green on black: the top-left and the bottom-right dot.
    const int rows = pc::dotRows(shape);
    const uint8_t dots = pc::dotBit(0, 0) | pc::dotBit(1, rows - 1);
    screen.video().setDotCell(3, 2, {220, 0x0A}, dots);
    auto frame = std::make_unique<pc::Frame>();
    pc::renderScreen(*frame, false);
    const pc::Rgb green = screen.video().colour(10), black = screen.video().colour(0);
    auto at = [&](int x, int y) { return (*frame)[(2 * 14 + y) * pc::Video::kWidth + 3 * 8 + x]; };
    EXPECT_EQ(at(1, 1), green);   // inside the top-left dot
    EXPECT_EQ(at(5, 1), black);   // the top-right dot is off
    EXPECT_EQ(at(5, 12), green);  // inside the bottom-right dot
    EXPECT_EQ(at(1, 12), black);  // the bottom-left dot is off
    if (shape == pc::DotShape::Braille) {
      EXPECT_EQ(at(3, 1), black);  // a gap between the dots of a row
    }
    // The headless host reads the cell as its dot character.
    const std::string text = pc::HeadlessHost::rowText(2);
    EXPECT_EQ(text.substr(3, shape == pc::DotShape::Braille ? 3 : 4),
              shape == pc::DotShape::Braille ? "\u2881" : "\U0001FB1F");
    // A character written over it makes it a character cell again.
    screen.video().setCell(3, 2, {'A', 7});
    EXPECT_EQ(screen.video().dots(3, 2), 0);
  }
}

}  // namespace
}  // namespace player

namespace player {
namespace {

// In text a cell takes one colour, so that what is drawn in a row keeps to one colour
// where it can: a colour change costs the terminal bytes in every frame.
TEST(TextColours, ScopeZeroMarksAtTheEndsAndAnalyserRowsOfOneColour) {
  for (pc::DotShape shape : {pc::DotShape::None, pc::DotShape::Braille, pc::DotShape::Sextant}) {
    SCOPED_TRACE(static_cast<int>(shape));
    Screen screen(pc::kModeColourText, shape);
    // The zero of a band: a cell's width of dots at each end, nothing between.
    Canvas canvas;
    canvas.reset({0, 10, 40, 4}, DisplayClass::ColourText, shape);
    canvas.clear();
    drawCentre(canvas, 0, canvas.width() - 1, 0, canvas.height());
    const int y = Canvas::rowOf(0, 0, canvas.height());
    for (int x = 0; x < canvas.width(); ++x) {
      const bool end = x < canvas.cellColumns() || x >= canvas.width() - canvas.cellColumns();
      EXPECT_EQ(canvas.at(x, y), end ? Ink::Centre : Ink::Blank) << x;
    }
    // Loud, then a moment of quiet: the bars fall below their held peaks. Each analyser
    // row shows one colour, peaks and bars alike.
    Displays displays(answers(false, false, true), kBody, 4);
    const std::vector<int16_t> loud = stereoTone(1000, 3000, 4096), quiet(8192, 0);
    displays.draw(screen.video(), heardOf(loud));
    for (int i = 0; i < 8; ++i) displays.draw(screen.video(), heardOf(quiet));
    const CellRect area = displays.layout().analyser;
    int marks = 0;
    for (int row = area.top; row < area.top + area.rows; ++row) {
      std::set<int> colours;
      for (int column = area.left; column < area.left + area.columns; ++column) {
        const pc::Cell cell = screen.video().cell(column, row);
        if (cell.ch != ' ') colours.insert(cell.attr & 15);
      }
      marks += !colours.empty();
      EXPECT_LE(colours.size(), 1u) << "row " << row;
    }
    EXPECT_GT(marks, 1);  // bars and peaks on more than one row
  }
}

}  // namespace
}  // namespace player
