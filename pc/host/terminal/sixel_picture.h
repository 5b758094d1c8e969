#pragma once
// Sixel pictures through libsixel: a picture of colour indexes with its own palette
// becomes one DCS string. The palette goes out as it is (no quantizing), so the 16
// colours of the screen stay exact; pixels of the transparent index are left unset,
// and the terminal keeps what it showed there.

#include <cstdint>
#include <span>
#include <string>

#include "pc/video.h"

struct sixel_dither;
struct sixel_output;

namespace pc::term {

class SixelPicture {
 public:
  // Up to this many colours, the transparent index not counted.
  static constexpr int kMaxColours = 255;

  SixelPicture();
  ~SixelPicture();
  SixelPicture(const SixelPicture&) = delete;
  SixelPicture& operator=(const SixelPicture&) = delete;

  // Appends the sixel string of `width` x `height` indexes (rows one after the other)
  // to `out`. Index palette.size() is transparent.
  void encode(const uint8_t* indexes, int width, int height, std::span<const Rgb> palette,
              std::string& out);

 private:
  static int collect(char* data, int size, void* context);

  sixel_output* output_ = nullptr;
  std::string* sink_ = nullptr;
};

}  // namespace pc::term
