// Compares a screenshot of a terminal showing the graphics screen as a picture with the
// headless rendering of the same screen, scaled as the picture is: the picture is laid
// out for a text area of COLUMNS x ROWS cells of CELL_W x CELL_H pixels as the terminal
// host lays it out, and found in the screenshot at the offset (up to 32 pixels right and
// down, for the terminal's border and scroll bar) where it matches best.
//   picture_compare sixel|kitty SHOT.png COLUMNS ROWS CELL_W CELL_H REFERENCE.png
//   picture_compare palette SHOT.png COLUMNS ROWS CELL_W CELL_H
//   ... --mask X,Y,W,H   (any number, anywhere after the mode)
// sixel: every pixel the screen pixel nearestSource names; kitty: the window host's
// scaler's picture; palette: every pixel of the picture one of the VGA's 16 colours or
// the pointer's white and black (a screen that keeps changing, the player's). A mask is
// a rectangle of the 640x350 screen left out: every picture pixel drawn from it (in the
// kitty picture also from the screen pixel next to it, which the scaler blends in).
// Prints the share of pixels that differ and the offset; exit 0 when none does.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/host/terminal/picture_presenter.h"
#include "pc/host/window/screen_scaler.h"
#include "pc/video.h"
#include "tests/support/png_image.h"

namespace {

using Image = PngImage;

pc::Rgb rgbAt(const Image& image, int x, int y) {
  const unsigned char* p = image.at(x, y);
  return {p[0], p[1], p[2]};
}

bool near(pc::Rgb a, pc::Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

struct Mask {
  int x, y, w, h;
  bool holds(int sx, int sy, int margin) const {
    return sx >= x - margin && sx < x + w + margin && sy >= y - margin && sy < y + h + margin;
  }
};

// Takes every "--mask X,Y,W,H" out of the arguments; false for one not of that form.
bool takeMasks(std::vector<std::string>& arguments, std::vector<Mask>& masks) {
  for (size_t i = 0; i < arguments.size();) {
    if (arguments[i] != "--mask") {
      ++i;
      continue;
    }
    Mask m{};
    char end = 0;
    if (i + 1 >= arguments.size() ||
        std::sscanf(arguments[i + 1].c_str(), "%d,%d,%d,%d%c", &m.x, &m.y, &m.w, &m.h, &end) != 4 ||
        m.w <= 0 || m.h <= 0) {
      return false;
    }
    masks.push_back(m);
    arguments.erase(arguments.begin() + static_cast<long>(i),
                    arguments.begin() + static_cast<long>(i) + 2);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  std::vector<Mask> masks;
  if (!takeMasks(args, masks) || args.size() < 7) {
    std::fprintf(stderr,
                 "usage: picture_compare sixel|kitty|palette SHOT COLUMNS ROWS CELL_W CELL_H "
                 "[REFERENCE] [--mask X,Y,W,H]...\n");
    return 2;
  }
  const std::string& mode = args[1];
  Image shot, reference;
  if (!loadPng(args[2].c_str(), shot)) {
    std::fprintf(stderr, "cannot read %s\n", args[2].c_str());
    return 2;
  }
  if (mode != "palette" && (args.size() < 8 || !loadPng(args[7].c_str(), reference) ||
                            reference.width != 640 || reference.height != 350)) {
    std::fprintf(stderr, "no 640x350 reference\n");
    return 2;
  }
  pc::term::PictureAbilities abilities;
  abilities.protocol = mode == "kitty" ? pc::term::PictureAbilities::Protocol::Kitty
                                       : pc::term::PictureAbilities::Protocol::Sixel;
  abilities.cellWidth = std::atoi(args[5].c_str());
  abilities.cellHeight = std::atoi(args[6].c_str());
  pc::term::PicturePresenter layout(abilities);
  layout.resize(std::atoi(args[3].c_str()), std::atoi(args[4].c_str()));
  const pc::window::Rect r = layout.place();
  const std::vector<int> columns = pc::term::nearestSource(640, r.w);
  const std::vector<int> rows = pc::term::nearestSource(350, r.h);
  // Which picture pixels are compared: those drawn from no mask.
  const int margin = mode == "kitty" ? 1 : 0;
  std::vector<char> compared(static_cast<size_t>(r.w) * r.h, 1);
  long masked = 0;
  for (int y = 0; y < r.h; ++y) {
    for (int x = 0; x < r.w; ++x) {
      for (const Mask& m : masks) {
        if (m.holds(columns[static_cast<size_t>(x)], rows[static_cast<size_t>(y)], margin)) {
          compared[static_cast<size_t>(y) * r.w + x] = 0;
          ++masked;
          break;
        }
      }
    }
  }

  // What each pixel of the picture should be.
  std::vector<pc::Rgb> expected(static_cast<size_t>(r.w) * r.h);
  if (mode == "sixel") {
    for (int y = 0; y < r.h; ++y) {
      for (int x = 0; x < r.w; ++x) {
        expected[static_cast<size_t>(y) * r.w + x] =
            rgbAt(reference, columns[static_cast<size_t>(x)], rows[static_cast<size_t>(y)]);
      }
    }
  } else if (mode == "kitty") {
    auto frame = std::make_unique<pc::Frame>();
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x)
        (*frame)[static_cast<size_t>(y) * 640 + x] = rgbAt(reference, x, y);
    }
    pc::window::ScreenScaler scaler;
    scaler.configure(r.w, r.h, 0, 8, 16);
    scaler.load(*frame);
    scaler.commit(true);
    std::vector<uint32_t> packed(expected.size());
    scaler.write(0, r.h, reinterpret_cast<uint8_t*>(packed.data()), r.w * 4);
    for (size_t i = 0; i < packed.size(); ++i) {
      expected[i] = {uint8_t(packed[i]), uint8_t(packed[i] >> 8), uint8_t(packed[i] >> 16)};
    }
  }
  pc::Rgb palette[18];
  for (int i = 0; i < 16; ++i) palette[i] = pc::Video::egaColour(pc::Video::defaultPalette(i));
  palette[16] = {255, 255, 255};
  palette[17] = {0, 0, 0};

  // Pixels that differ at an offset, over every `step`-th row and column.
  auto differing = [&](int ox, int oy, int step) {
    long wrong = 0;
    for (int y = 0; y < r.h; y += step) {
      for (int x = 0; x < r.w; x += step) {
        if (!compared[static_cast<size_t>(y) * r.w + x]) continue;
        int sx = ox + r.x + x, sy = oy + r.y + y;
        if (sx >= shot.width || sy >= shot.height) {
          ++wrong;
          continue;
        }
        pc::Rgb got = rgbAt(shot, sx, sy);
        if (mode == "palette") {
          bool any = false;
          for (const pc::Rgb& c : palette) any = any || near(got, c, 3);
          wrong += !any;
        } else {
          wrong += !near(got, expected[static_cast<size_t>(y) * r.w + x], 3);
        }
      }
    }
    return wrong;
  };
  // The offset found on a sample of the pixels, then every pixel compared there.
  long best = -1;
  int bestX = 0, bestY = 0;
  for (int oy = 0; oy <= 32; ++oy) {
    for (int ox = 0; ox <= 32; ++ox) {
      long wrong = differing(ox, oy, 7);
      if (best < 0 || wrong < best) best = wrong, bestX = ox, bestY = oy;
    }
  }
  best = differing(bestX, bestY, 1);
  std::printf("%.5f of %dx%d picture pixels differ (picture at %d,%d in the shot)",
              static_cast<double>(best) / (static_cast<double>(r.w) * r.h), r.w, r.h, bestX + r.x,
              bestY + r.y);
  if (masked > 0) std::printf(", %ld masked", masked);
  std::printf("\n");
  return best == 0 ? 0 : 1;
}
