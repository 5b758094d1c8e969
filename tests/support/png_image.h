#pragma once
// A PNG file read whole as 8-bit RGB, for the tools that compare screenshots.

#include <png.h>

#include <cstddef>
#include <vector>

struct PngImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // The pixel's red, green and blue.
  const unsigned char* at(int x, int y) const {
    return &rgb[(static_cast<size_t>(y) * width + x) * 3];
  }
};

inline bool loadPng(const char* path, PngImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path)) return false;
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
}
