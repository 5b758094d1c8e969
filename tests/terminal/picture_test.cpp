// Pictures in the terminal: what the answers to the host's questions say, the scaling,
// and the sixel and kitty output read back by small decoders onto a canvas as a terminal
// would draw it: the whole screen at first, then only the changed bands.

#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "pc/host/terminal/kitty_picture.h"
#include "pc/host/terminal/picture_presenter.h"
#include "pc/host/terminal/terminal_query.h"
#include "pc/host/window/screen_scaler.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/video.h"

namespace pc::term {
namespace {

// A terminal's pixels: cursor moves (CUP) place the pictures that follow.
struct Canvas {
  int width, height, cellWidth, cellHeight;
  std::vector<Rgb> pixels;
  int cursorRow = 0, cursorColumn = 0;
  int pictures = 0;
  Canvas(int w, int h, int cw, int ch)
      : width(w), height(h), cellWidth(cw), cellHeight(ch), pixels(static_cast<size_t>(w) * h) {}
  void set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = c;
  }
  Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

int number(const std::string& s, size_t& i) {
  int v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
  return v;
}

// Draws one sixel string (from after "q" to before ST) at the cursor; unset pixels stay.
void drawSixel(const std::string& body, Canvas& c) {
  std::vector<Rgb> registers(256);
  int colour = 0, x = 0, band = 0;
  const int left = c.cursorColumn * c.cellWidth, top = c.cursorRow * c.cellHeight;
  for (size_t i = 0; i < body.size();) {
    char ch = body[i];
    if (ch == '"') {  // raster attributes
      ++i;
      while (i < body.size() &&
             (std::isdigit(static_cast<unsigned char>(body[i])) || body[i] == ';'))
        ++i;
    } else if (ch == '#') {
      ++i;
      colour = number(body, i);
      if (i < body.size() && body[i] == ';') {
        ++i;
        int kind = number(body, i);
        ++i;
        int r = number(body, i);
        ++i;
        int g = number(body, i);
        ++i;
        int b = number(body, i);
        EXPECT_EQ(kind, 2);  // RGB in percent
        registers[static_cast<size_t>(colour)] =
            Rgb{uint8_t((r * 255 + 50) / 100), uint8_t((g * 255 + 50) / 100),
                uint8_t((b * 255 + 50) / 100)};
      }
    } else if (ch == '$') {
      x = 0, ++i;
    } else if (ch == '-') {
      x = 0, band += 6, ++i;
    } else if (ch == '!' || (ch >= '?' && ch <= '~')) {
      int repeat = 1;
      if (ch == '!') {
        ++i;
        repeat = number(body, i);
        ch = body[i];
      }
      int bits = ch - '?';
      for (int k = 0; k < repeat; ++k, ++x) {
        for (int b = 0; b < 6; ++b) {
          if (bits & (1 << b))
            c.set(left + x, top + band + b, registers[static_cast<size_t>(colour)]);
        }
      }
      ++i;
    } else {
      ++i;
    }
  }
}

std::vector<uint8_t> unbase64(const std::string& s) {
  auto value = [](char ch) -> int {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    return ch == '+' ? 62 : ch == '/' ? 63 : -1;
  };
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int count = 0;
  for (char ch : s) {
    int v = value(ch);
    if (v < 0) continue;
    bits = bits << 6 | static_cast<uint32_t>(v);
    if ((count += 6) >= 8) out.push_back(static_cast<uint8_t>(bits >> (count -= 8)));
  }
  return out;
}

int key(const std::string& head, const char* name) {
  size_t at = head.find(std::string(name) + "=");
  if (at == std::string::npos) return -1;
  size_t i = at + std::string(name).size() + 1;
  return number(head, i);
}

// Draws a kitty command's picture (chunks joined) at the cursor with its offsets.
void drawKitty(const std::string& head, const std::string& payload, Canvas& c) {
  int w = key(head, "s"), h = key(head, "v");
  std::vector<uint8_t> packed = unbase64(payload);
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  uLongf size = rgb.size();
  ASSERT_EQ(uncompress(rgb.data(), &size, packed.data(), packed.size()), Z_OK);
  ASSERT_EQ(size, rgb.size());
  int left = c.cursorColumn * c.cellWidth + key(head, "X"),
      top = c.cursorRow * c.cellHeight + key(head, "Y");
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      c.set(left + x, top + y, Rgb{p[0], p[1], p[2]});
    }
  }
}

// Plays a terminal's part: CUP, ED 2 (black), sixel and kitty strings.
void play(const std::string& out, Canvas& c) {
  std::string kittyHead, kittyPayload;
  for (size_t i = 0; i < out.size();) {
    if (out.compare(i, 2, "\x1b[") == 0) {
      size_t j = i + 2;
      std::string params;
      while (j < out.size() && !(out[j] >= 0x40 && out[j] <= 0x7E)) params += out[j++];
      if (out[j] == 'H') {
        size_t k = 0;
        c.cursorRow = number(params, k) - 1;
        ++k;
        c.cursorColumn = number(params, k) - 1;
      } else if (out[j] == 'J') {
        std::fill(c.pixels.begin(), c.pixels.end(), Rgb{});
      }
      i = j + 1;
    } else if (out.compare(i, 2, "\x1bP") == 0) {
      size_t q = out.find('q', i), end = out.find("\x1b\\", i);
      drawSixel(out.substr(q + 1, end - q - 1), c);
      ++c.pictures;
      i = end + 2;
    } else if (out.compare(i, 3, "\x1b_G") == 0) {
      size_t semicolon = out.find(';', i), end = out.find("\x1b\\", i);
      std::string head = out.substr(i + 3, semicolon - i - 3);
      if (head.find("a=T") != std::string::npos) kittyHead = head, kittyPayload.clear();
      kittyPayload += out.substr(semicolon + 1, end - semicolon - 1);
      if (head.find("m=0") != std::string::npos && !kittyHead.empty()) {
        drawKitty(kittyHead, kittyPayload, c);
        ++c.pictures;
        kittyHead.clear();
      }
      i = end + 2;
    } else {
      ++i;
    }
  }
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MachineConfig config;
    config.adapter = kAdapterVga;
    config.display = kDisplayAnalogColour;
    config.initialMode = kModeGraphics;
    powerOn(config);
    // A card: colour bars, a one-pixel grid, a diagonal.
    Video& v = video();
    for (int y = 0; y < Video::kHeight; ++y) {
      for (int x = 0; x < Video::kWidth; ++x) {
        uint8_t colour = static_cast<uint8_t>(x / 40);
        if (x % 32 == 0 || y % 25 == 0) colour = 15;
        if (x == y) colour = 14;
        v.setPixel(x, y, colour);
      }
    }
  }

  // The canvas must show the screen, each pixel of the picture's place the screen pixel
  // nearestSource names; the bars black. Sixel colours are percentages: a little off.
  // Gives the pixels that differ.
  static std::vector<std::pair<int, int>> differences(const Canvas& c, const PicturePresenter& p) {
    std::vector<std::pair<int, int>> found;
    const window::Rect& r = p.place();
    std::vector<int> columns = nearestSource(Video::kWidth, r.w),
                     rows = nearestSource(Video::kHeight, r.h);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        Rgb expected = inside ? video().colour(video().pixel(columns[static_cast<size_t>(x - r.x)],
                                                             rows[static_cast<size_t>(y - r.y)]))
                              : Rgb{};
        Rgb got = c.at(x, y);
        if (std::abs(got.r - expected.r) > 2 || std::abs(got.g - expected.g) > 2 ||
            std::abs(got.b - expected.b) > 2) {
          found.emplace_back(x, y);
        }
      }
    }
    return found;
  }
  static void expectScreen(const Canvas& c, const PicturePresenter& p) {
    EXPECT_EQ(differences(c, p).size(), 0u);
  }
};

TEST(PictureAnswers, TellTheProtocolAndSizes) {
  using K = Reply::Kind;
  // xterm as a VT340.
  std::vector<Reply> xterm = {{K::Graphics, 1, 0, 1024, 0, false, false},
                              {K::Graphics, 2, 0, 800, 500, false, false},
                              {K::Mode, 1016, 2, 0, 0, false, false},
                              {K::Attributes, 63, 0, 0, 0, true, false}};
  auto a = picturesFromReplies(xterm);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->protocol, PictureAbilities::Protocol::Sixel);
  EXPECT_EQ(a->colourRegisters, 1024);
  EXPECT_EQ(a->maxWidth, 800);
  EXPECT_EQ(a->maxHeight, 500);
  EXPECT_TRUE(a->pixelMouse);
  EXPECT_EQ(a->cellWidth, 0);
  // kitty: OK to the picture query, sizes, no sixel.
  std::vector<Reply> kitty = {{K::Kitty, 0, 0, 0, 0, false, true},
                              {K::Window, 4, 0, 400, 639, false, false},
                              {K::Window, 6, 0, 20, 9, false, false},
                              {K::Mode, 1016, 0, 0, 0, false, false},
                              {K::Attributes, 62, 0, 0, 0, false, false}};
  a = picturesFromReplies(kitty);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->protocol, PictureAbilities::Protocol::Kitty);
  EXPECT_EQ(a->cellWidth, 9);
  EXPECT_EQ(a->cellHeight, 20);
  EXPECT_EQ(a->areaWidth, 639);
  EXPECT_EQ(a->areaHeight, 400);
  EXPECT_FALSE(a->pixelMouse);  // 0: the mode is unknown
  // A terminal with neither, and one that refuses its graphics attributes.
  EXPECT_FALSE(picturesFromReplies(std::vector<Reply>{{K::Attributes, 62, 0, 0, 0, false, false}}));
  EXPECT_FALSE(picturesFromReplies(std::vector<Reply>{{K::Kitty, 0, 0, 0, 0, false, false}}));
  a = picturesFromReplies(std::vector<Reply>{{K::Graphics, 2, 3, 0, 0, false, false},
                                             {K::Attributes, 64, 0, 0, 0, true, false}});
  ASSERT_TRUE(a);
  EXPECT_EQ(a->maxWidth, 0);
}

TEST(PictureScaling, WholeMultiplesAreExact) {
  std::vector<int> same = nearestSource(640, 640), twice = nearestSource(640, 1280);
  for (int x = 0; x < 640; ++x) EXPECT_EQ(same[static_cast<size_t>(x)], x);
  for (int x = 0; x < 1280; ++x) EXPECT_EQ(twice[static_cast<size_t>(x)], x / 2);
  // In between every screen pixel still shows, in order.
  std::vector<int> rows = nearestSource(350, 480);
  for (size_t y = 1; y < rows.size(); ++y) EXPECT_LE(rows[y] - rows[y - 1], 1);
  EXPECT_EQ(rows.front(), 0);
  EXPECT_EQ(rows.back(), 349);
}

TEST_F(PictureTest, SixelShowsTheScreenThenOnlyWhatChanged) {
  PictureAbilities a;
  a.maxWidth = 800, a.maxHeight = 500;
  PicturePresenter p(a);
  p.resize(80, 25, 804, 504);  // xterm counts its border in
  EXPECT_EQ(p.cellWidth(), 10);
  EXPECT_EQ(p.cellHeight(), 20);
  // The last text row stays out of the picture: 800 x 480, so 640 x 480 centred.
  EXPECT_EQ(p.place(), (window::Rect{80, 0, 640, 480}));
  Canvas c(800, 500, 10, 20);
  std::string out;
  p.paint(video(), out);
  video().clearDamage();
  mouse().changed = false;
  play(out, c);
  expectScreen(c, p);
  size_t full = out.size();

  // One changed row goes out as one picture from the top of its text row.
  for (int x = 100; x < 200; ++x) video().setPixel(x, 200, 12);
  out.clear();
  p.paint(video(), out);
  video().clearDamage();
  int before = c.pictures;
  play(out, c);
  EXPECT_EQ(c.pictures, before + 1);
  EXPECT_LT(out.size() * 10, full);
  // Row 200 of 350 shows in text row 14, column 100 of 640 in cell column 19.
  EXPECT_NE(out.find("\x1b[14;19H"), std::string::npos);
  // The same pixels drawn again are no change.
  for (int x = 100; x < 200; ++x) video().setPixel(x, 200, 12);
  out.clear();
  p.paint(video(), out);
  video().clearDamage();
  EXPECT_EQ(out.find("\x1bP"), std::string::npos);
  expectScreen(c, p);

  // Nothing changed: nothing goes out.
  out.clear();
  p.paint(video(), out);
  EXPECT_TRUE(out.empty());

  // A new palette changes every pixel.
  video().setPalette(1, 0x3F);
  out.clear();
  p.paint(video(), out);
  video().clearDamage();
  play(out, c);
  expectScreen(c, p);
}

// What xterm keeps of sixel pictures to draw the screen again (after another window
// covered it): 16 of them, the topmost dropped first to make room; a scroll (SU) moves
// them all up.
struct KeptPictures {
  struct Kept {
    int row, column;
    std::string body;
  };
  std::vector<Kept> kept;
  void take(const std::string& out) {
    int row = 0, column = 0;
    for (size_t i = 0; i < out.size();) {
      if (out.compare(i, 2, "\x1b[") == 0) {
        size_t j = i + 2;
        std::string params;
        while (j < out.size() && !(out[j] >= 0x40 && out[j] <= 0x7E)) params += out[j++];
        size_t k = 0;
        if (out[j] == 'H') {
          row = number(params, k) - 1;
          ++k;
          column = number(params, k) - 1;
        } else if (out[j] == 'S') {
          int up = number(params, k);
          for (Kept& p : kept) p.row -= up;
        }
        i = j + 1;
      } else if (out.compare(i, 2, "\x1bP") == 0) {
        size_t q = out.find('q', i), end = out.find("\x1b\\", i);
        if (kept.size() == 16) {
          auto top = std::min_element(kept.begin(), kept.end(),
                                      [](const Kept& a, const Kept& b) { return a.row < b.row; });
          kept.erase(top);
        }
        kept.push_back(Kept{row, column, out.substr(q + 1, end - q - 1)});
        i = end + 2;
      } else {
        ++i;
      }
    }
  }
  // The screen drawn again from the pictures kept, oldest first.
  void redraw(Canvas& c) const {
    std::fill(c.pixels.begin(), c.pixels.end(), Rgb{});
    for (const Kept& p : kept) {
      c.cursorRow = p.row, c.cursorColumn = p.column;
      drawSixel(p.body, c);
    }
  }
};

TEST_F(PictureTest, SixelPicturesLeaveTheWholeOneToBeDrawnAgain) {
  PicturePresenter p(PictureAbilities{});
  p.resize(80, 25, 800, 500);
  Canvas c(800, 500, 10, 20);
  KeptPictures terminal;
  std::string out;
  p.paint(video(), out);
  video().clearDamage();
  terminal.take(out);
  // Small changes all over the screen, many more than the terminal keeps pictures.
  for (int i = 0; i < 40; ++i) {
    int y = 10 + (i * 37) % 330;
    for (int x = 50; x < 90; ++x) video().setPixel(x + i, y, static_cast<uint8_t>(i % 16));
    out.clear();
    p.paint(video(), out);
    video().clearDamage();
    terminal.take(out);
    terminal.redraw(c);
    expectScreen(c, p);
    if (HasFailure()) break;
  }
}

TEST_F(PictureTest, SixelDrawsThePointerAndTakesItAway) {
  PicturePresenter p(PictureAbilities{});
  p.resize(80, 25, 640, 400);  // 8 x 16 cells: 640 x 384, so 512 x 384
  Canvas c(640, 400, 8, 16);
  std::string out;
  p.paint(video(), out);
  video().clearDamage();
  play(out, c);
  mouse().show();
  mouse().moveTo(320, 175);
  out.clear();
  p.paint(video(), out);
  play(out, c);
  mouse().changed = false;
  const window::Rect& r = p.place();
  // The arrow differs from the screen in white and black, in its 10 x 16 box only.
  auto arrow = differences(c, p);
  EXPECT_GT(arrow.size(), 20u);
  for (auto [x, y] : arrow) {
    Rgb got = c.at(x, y);
    EXPECT_TRUE(got == (Rgb{255, 255, 255}) || got == Rgb{}) << x << "," << y;
    EXPECT_GE(x, r.x + 320 * r.w / 640 - 1);
    EXPECT_LE(x, r.x + 330 * r.w / 640 + 1);
    EXPECT_GE(y, r.y + 175 * r.h / 350 - 1);
    EXPECT_LE(y, r.y + 191 * r.h / 350 + 1);
  }
  mouse().hide();
  out.clear();
  p.paint(video(), out);
  play(out, c);
  expectScreen(c, p);
}

// The window host's picture of the screen, letterboxed in a canvas of `width` x `height`.
std::vector<Rgb> windowPicture(const window::Rect& r, int width, int height) {
  window::ScreenScaler scaler;
  scaler.configure(r.w, r.h, 0, 8, 16);
  Rgb colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = video().colour(i);
  for (int y = 0; y < Video::kHeight; ++y) scaler.loadIndexed(y, video().pixelRow(y), colours);
  scaler.commit(true);
  std::vector<uint32_t> packed(static_cast<size_t>(r.w) * r.h);
  scaler.write(0, r.h, reinterpret_cast<uint8_t*>(packed.data()), r.w * 4);
  std::vector<Rgb> out(static_cast<size_t>(width) * height);
  for (int y = 0; y < r.h; ++y) {
    for (int x = 0; x < r.w; ++x) {
      uint32_t v = packed[static_cast<size_t>(y) * r.w + x];
      out[static_cast<size_t>(r.y + y) * width + r.x + x] =
          Rgb{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)};
    }
  }
  return out;
}

TEST_F(PictureTest, KittyShowsTheWindowsPictureInStrips) {
  PictureAbilities a;
  a.protocol = PictureAbilities::Protocol::Kitty;
  a.cellWidth = 9, a.cellHeight = 20;
  PicturePresenter p(a);
  p.resize(91, 26);  // 819 x 520: 693 x 520 at 63, every row of cells its own strip
  EXPECT_EQ(p.place(), (window::Rect{63, 0, 693, 520}));
  Canvas c(819, 520, 9, 20);
  std::string out;
  p.paint(video(), out);
  video().clearDamage();
  play(out, c);
  EXPECT_EQ(c.pictures, 26);
  EXPECT_EQ(c.pixels, windowPicture(p.place(), 819, 520));

  // A change in one screen row: the strip of the text row it shows in, sent again.
  for (int x = 300; x < 400; ++x) video().setPixel(x, 100, 13);
  out.clear();
  p.paint(video(), out);
  video().clearDamage();
  c.pictures = 0;
  play(out, c);
  EXPECT_GE(c.pictures, 1);
  EXPECT_LE(c.pictures, 2);
  EXPECT_EQ(c.pixels, windowPicture(p.place(), 819, 520));

  // Taking the pictures away deletes them all.
  out.clear();
  p.clear(out);
  EXPECT_NE(out.find(kKittyDeleteAll), std::string::npos);
  EXPECT_FALSE(p.showing());
}

TEST_F(PictureTest, MouseReportsBecomeScreenPixels) {
  PicturePresenter p(PictureAbilities{});
  p.resize(80, 25, 800, 500);  // 640 x 480 at 80
  // Pixel reports: the picture's middle and its corners; the bars go to the edge.
  EXPECT_EQ(p.screenPoint(80 + 320, 240, true), (window::ScreenPoint{320, 175}));
  EXPECT_EQ(p.screenPoint(80, 0, true), (window::ScreenPoint{0, 0}));
  EXPECT_EQ(p.screenPoint(10, 479, true), (window::ScreenPoint{0, 349}));
  EXPECT_EQ(p.screenPoint(799, 10, true), (window::ScreenPoint{639, 7}));
  // Cell reports take the cell's middle: cell (40, 12) is pixels 400-409, 240-259.
  EXPECT_EQ(p.screenPoint(40, 12, false),
            (window::ScreenPoint{(405 - 80) * 640 / 640, 250 * 350 / 480}));
}

}  // namespace
}  // namespace pc::term
