// Compares a screenshot of the window with the headless rendering of the same screen,
// allowing for the window's scaling: the screen must fill the 4:3 letterbox, each
// screenshot pixel a blend of the screen pixels nearest to it, the bars black.
//   window_compare shot.png x y width height reference.png   (the window's place in shot)
//   window_compare --pixel shot.png x y                       (prints "r g b")
// Prints the share of pixels that do not match; exit 0 when the screenshot matches.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/host/window/screen_geometry.h"

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const {
    return &rgb[(static_cast<size_t>(y) * width + x) * 3];
  }
};

bool load(const char* path, Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path)) return false;
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
}

constexpr int kTolerance = 10;

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--pixel") {
    Image shot;
    if (!load(argv[2], shot)) return 2;
    int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return 2;
    const unsigned char* p = shot.at(x, y);
    std::printf("%d %d %d\n", p[0], p[1], p[2]);
    return 0;
  }
  if (argc != 7) {
    std::fprintf(stderr, "usage: window_compare shot.png x y width height reference.png\n");
    return 2;
  }
  Image shot, ref;
  if (!load(argv[1], shot) || !load(argv[6], ref)) {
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
  std::printf("screen %dx%d+%d+%d mismatch %.5f bars %ld lit %ld\n", dest.w, dest.h, dest.x,
              dest.y, share, barPixels, litBar);
  return share < 0.001 && litBar == 0 ? 0 : 1;
}
