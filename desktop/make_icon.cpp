// Draws the programs' icons from the menu's own screen font, in the colours of their
// screens. The menu's: a raised button of the menu, its border from the font's button
// glyphs, with a note sign on the face. The player's: its screen in small, the header
// bar with the note sign over the spectrum analyser's bars and their falling peaks.
// Writes a scalable SVG and, when built with libpng, a PNG, both 48 x 48 pixels.
//   make_icon menu|player ICON.svg [ICON.png]

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#ifdef HAVE_PNG
#include <png.h>
#endif

#include "menu/font.h"

namespace {

constexpr int kSize = 48;
constexpr int kCorner = 4;  // radius of the rounded corners

struct Rgb {
  uint8_t r, g, b;
  friend bool operator==(Rgb, Rgb) = default;
};

// The menu window's interior, the button border and the button face, as the enhanced
// edition shows them in its graphics display.
constexpr Rgb kWindowBlue{0x00, 0x00, 0xAA};
constexpr Rgb kBorderBlue{0x00, 0x00, 0x55};
constexpr Rgb kFaceGrey{0x55, 0x55, 0x55};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
// The player's screen: black, its header bar, the analyser's bars and peaks.
constexpr Rgb kBlack{0x00, 0x00, 0x00};
constexpr Rgb kHeaderBlue{0x00, 0x00, 0xAA};
constexpr Rgb kBarGreen{0x55, 0xFF, 0x55};
constexpr Rgb kPeakYellow{0xFF, 0xFF, 0x55};

// The button: five cells by three rows, border glyphs around a face holding the double
// note (code 14).
constexpr int kColumns = 5, kRows = 3;
constexpr std::array<std::array<uint8_t, kColumns>, kRows> kButton{{
    {235, 242, 242, 242, 241},
    {236, 255, 14, 255, 240},
    {237, 238, 238, 238, 239},
}};
constexpr int kLeft = 4, kTop = 3;  // where the button's first cell lies

using Picture = std::array<std::array<Rgb, kSize>, kSize>;

bool glyphPixel(uint8_t code, int x, int y) {
  const kit::FontData& font = menu::kProgramFont;
  return (font[2 + code * 14 + y] >> (7 - x)) & 1;
}

struct Icon {
  Picture picture;
  Rgb background;
};

// Draws the glyph `code` with its top-left corner at x, y (clipped to the icon).
void drawGlyph(Picture& picture, uint8_t code, int left, int top, Rgb foreground, Rgb background) {
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 8; ++x) {
      int px = left + x, py = top + y;
      if (px >= 0 && py >= 0 && px < kSize && py < kSize) {
        picture[py][px] = glyphPixel(code, x, y) ? foreground : background;
      }
    }
  }
}

Icon drawMenu() {
  Picture picture;
  for (auto& row : picture) row.fill(kWindowBlue);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      uint8_t code = kButton[row][column];
      bool face = row == 1 && column > 0 && column < kColumns - 1;
      Rgb foreground = face ? kWhite : kBorderBlue;
      Rgb background = face ? kFaceGrey : kWindowBlue;
      drawGlyph(picture, code, kLeft + column * 8, kTop + row * 14, foreground, background);
    }
  }
  return {picture, kWindowBlue};
}

// The analyser's bars: heights in pixels, with the peak two pixels above each.
constexpr std::array<int, 10> kBars = {14, 22, 27, 19, 24, 16, 11, 15, 9, 6};

Icon drawPlayer() {
  Picture picture;
  for (auto& row : picture) row.fill(kBlack);
  // The header bar: the note sign in white on blue, as the player's title bar.
  for (int y = 0; y < 16; ++y) picture[y].fill(kHeaderBlue);
  drawGlyph(picture, 14, 20, 1, kWhite, kHeaderBlue);
  // Bars three pixels wide, a pixel apart, standing on the bottom edge.
  for (size_t i = 0; i < kBars.size(); ++i) {
    int left = 4 + static_cast<int>(i) * 4;
    for (int x = left; x < left + 3; ++x) {
      for (int y = kSize - 2; y >= kSize - 2 - kBars[i]; --y) picture[y][x] = kBarGreen;
      picture[kSize - 5 - kBars[i]][x] = kPeakYellow;
    }
  }
  return {picture, kBlack};
}

// Outside the rounded corners the icon is transparent.
bool inside(int x, int y) {
  auto out = [](int d) { return d < kCorner ? kCorner - d : 0; };
  int dx = std::max(out(x), out(kSize - 1 - x));
  int dy = std::max(out(y), out(kSize - 1 - y));
  return dx == 0 || dy == 0 ||
         (dx - 0.5) * (dx - 0.5) + (dy - 0.5) * (dy - 0.5) <= kCorner * kCorner;
}

std::string hex(Rgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// Horizontal runs of pixels of one colour as rectangles, over the background.
bool writeSvg(const Icon& icon, const char* path) {
  const Picture& picture = icon.picture;
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\" "
      "shape-rendering=\"crispEdges\">\n";
  svg += "<rect width=\"48\" height=\"48\" rx=\"" + std::to_string(kCorner) + "\" fill=\"" +
         hex(icon.background) + "\"/>\n";
  std::vector<Rgb> colours;
  for (const auto& row : picture) {
    for (Rgb c : row) {
      if (!(c == icon.background) &&
          std::find(colours.begin(), colours.end(), c) == colours.end()) {
        colours.push_back(c);
      }
    }
  }
  for (Rgb colour : colours) {
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize;) {
        // The rounded corners stay transparent, as in the PNG.
        auto drawn = [&](int at) { return picture[y][at] == colour && inside(at, y); };
        if (!drawn(x)) {
          ++x;
          continue;
        }
        int start = x;
        while (x < kSize && drawn(x)) ++x;
        svg += "<rect x=\"" + std::to_string(start) + "\" y=\"" + std::to_string(y) +
               "\" width=\"" + std::to_string(x - start) + "\" height=\"1\" fill=\"" + hex(colour) +
               "\"/>\n";
      }
    }
  }
  svg += "</svg>\n";
  std::ofstream out(path, std::ios::binary);
  out << svg;
  return static_cast<bool>(out.flush());
}

#ifdef HAVE_PNG
bool writePng(const Picture& picture, const char* path) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && !setjmp(png_jmpbuf(png));
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(kSize * 4);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        Rgb c = picture[y][x];
        uint8_t alpha = inside(x, y) ? 255 : 0;
        row[x * 4 + 0] = c.r;
        row[x * 4 + 1] = c.g;
        row[x * 4 + 2] = c.b;
        row[x * 4 + 3] = alpha;
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::string_view which = argc > 1 ? argv[1] : "";
  if (argc < 3 || argc > 4 || (which != "menu" && which != "player")) {
    std::fprintf(stderr, "usage: make_icon menu|player ICON.svg [ICON.png]\n");
    return 2;
  }
  Icon icon = which == "menu" ? drawMenu() : drawPlayer();
  if (!writeSvg(icon, argv[2])) {
    std::perror(argv[2]);
    return 1;
  }
  if (argc == 4) {
#ifdef HAVE_PNG
    if (!writePng(icon.picture, argv[3])) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", argv[3]);
      return 1;
    }
#else
    std::fprintf(stderr, "make_icon: built without libpng, no %s\n", argv[3]);
    return 1;
#endif
  }
  return 0;
}
