// Compares a screenshot of the window with the headless rendering of the same screen,
// allowing for the window's scaling: the screen must fill the 4:3 letterbox, each
// screenshot pixel a blend of the screen pixels nearest to it, the bars black.
//   window_compare shot.png x y width height reference.png   (the window's place in shot)
//   window_compare --pixel shot.png x y                       (prints "r g b")
//   window_compare --stripes shot.png x y width height rows|columns from to across
// Prints the share of pixels that do not match; exit 0 when the screenshot matches.
// --stripes reads the card's fine lines (white and blue 0,0,255, one screen pixel each)
// along one window line: screen rows (or columns) from..to at screen column (or row)
// `across`, and prints how many window pixels each screen line shows most of, how many
// it shows pure, and the most blended window pixels between two of them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/host/window/screen_geometry.h"
#include "tests/support/png_image.h"

namespace {

using Image = PngImage;

constexpr int kTolerance = 10;

bool near(const unsigned char* p, int r, int g, int b) {
  return std::abs(p[0] - r) <= kTolerance && std::abs(p[1] - g) <= kTolerance &&
         std::abs(p[2] - b) <= kTolerance;
}

// Lengths of the runs of equal values, without the first and the last (which the ends of
// the range may cut short).
std::vector<int> inner(const std::vector<int>& values) {
  std::vector<int> runs;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i == 0 || values[i] != values[i - 1]) runs.push_back(0);
    ++runs.back();
  }
  if (runs.size() < 2) return {};
  return std::vector<int>(runs.begin() + 1, runs.end() - 1);
}

int stripes(const Image& shot, int left, int top, int width, int height, bool rows, int from,
            int to, int across) {
  pc::window::Rect dest = pc::window::letterbox(width, height);
  int screenSize = rows ? 350 : 640, destSize = rows ? dest.h : dest.w;
  int destFrom = rows ? dest.y : dest.x;
  // The window line through the middle of screen line `across`.
  int otherAt =
      rows ? dest.x + (2 * across + 1) * dest.w / 1280 : dest.y + (2 * across + 1) * dest.h / 700;
  // Along it, for screen lines from..to: 0 blue, 1 white, 2 blended; and the colour
  // each pixel shows most of (a blended one by its red channel).
  std::vector<int> kinds, leans;
  for (int i = 0; i < destSize; ++i) {
    double screen = (i + 0.5) * screenSize / destSize;
    if (screen < from || screen >= to + 1) continue;
    int x = rows ? left + otherAt : left + destFrom + i;
    int y = rows ? top + destFrom + i : top + otherAt;
    const unsigned char* p = shot.at(x, y);
    int kind = near(p, 255, 255, 255) ? 1 : near(p, 0, 0, 255) ? 0 : 2;
    kinds.push_back(kind);
    leans.push_back(kind == 2 ? p[0] >= 128 : kind);
  }
  // Pure runs, with the blended pixels between them as runs of their own.
  std::vector<int> pure, blended;
  std::vector<int> runs = inner(kinds);
  std::vector<int> runKinds;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (i == 0 || kinds[i] != kinds[i - 1]) runKinds.push_back(kinds[i]);
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    (runKinds[i + 1] == 2 ? blended : pure).push_back(runs[i]);
  }
  std::vector<int> shown = inner(leans);
  auto low = [](const std::vector<int>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
  };
  auto high = [](const std::vector<int>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
  };
  std::printf("lines %zu shown %d..%d pure %d..%d blended %d\n", shown.size(), low(shown),
              high(shown), low(pure), high(pure), high(blended));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--pixel") {
    Image shot;
    if (!loadPng(argv[2], shot)) return 2;
    int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return 2;
    const unsigned char* p = shot.at(x, y);
    std::printf("%d %d %d\n", p[0], p[1], p[2]);
    return 0;
  }
  if (argc == 11 && std::string(argv[1]) == "--stripes") {
    Image shot;
    if (!loadPng(argv[2], shot)) return 2;
    return stripes(shot, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                   std::atoi(argv[6]), std::string(argv[7]) == "rows", std::atoi(argv[8]),
                   std::atoi(argv[9]), std::atoi(argv[10]));
  }
  if (argc != 7) {
    std::fprintf(stderr, "usage: window_compare shot.png x y width height reference.png\n");
    return 2;
  }
  Image shot, ref;
  if (!loadPng(argv[1], shot) || !loadPng(argv[6], ref)) {
    std::fprintf(stderr, "window_compare: cannot read the images\n");
    return 2;
  }
  int left = std::atoi(argv[2]), top = std::atoi(argv[3]);
  int width = std::atoi(argv[4]), height = std::atoi(argv[5]);
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > shot.width ||
      top + height > shot.height) {
    std::fprintf(stderr, "window_compare: the window is not inside the screenshot\n");
    return 2;
  }
  pc::window::Rect dest = pc::window::letterbox(width, height);
  long mismatches = 0, barPixels = 0, litBar = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = shot.at(left + x, top + y);
      bool inside = x >= dest.x && x < dest.x + dest.w && y >= dest.y && y < dest.y + dest.h;
      if (!inside) {
        ++barPixels;
        if (p[0] > kTolerance || p[1] > kTolerance || p[2] > kTolerance) ++litBar;
        continue;
      }
      // The screen position of this pixel's centre and the screen pixels around it.
      double sx = (x - dest.x + 0.5) * ref.width / dest.w - 0.5;
      double sy = (y - dest.y + 0.5) * ref.height / dest.h - 0.5;
      int x0 = std::clamp(static_cast<int>(sx), 0, ref.width - 1);
      int y0 = std::clamp(static_cast<int>(sy), 0, ref.height - 1);
      int x1 = std::min(x0 + 1, ref.width - 1), y1 = std::min(y0 + 1, ref.height - 1);
      bool ok = true;
      for (int c = 0; c < 3; ++c) {
        int lo = 255, hi = 0;
        for (int ry : {y0, y1}) {
          for (int rx : {x0, x1}) {
            lo = std::min<int>(lo, ref.at(rx, ry)[c]);
            hi = std::max<int>(hi, ref.at(rx, ry)[c]);
          }
        }
        if (p[c] < lo - kTolerance || p[c] > hi + kTolerance) ok = false;
      }
      if (!ok) ++mismatches;
    }
  }
  double share = static_cast<double>(mismatches) / (static_cast<double>(dest.w) * dest.h);
  std::printf("screen %dx%d+%d+%d mismatch %.5f bars %ld lit %ld\n", dest.w, dest.h, dest.x, dest.y,
              share, barPixels, litBar);
  return share < 0.001 && litBar == 0 ? 0 : 1;
}
