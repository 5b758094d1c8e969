#pragma once
// Sixel pictures through libsixel (loaded when the first is made): a picture of colour indexes with its own palette
// becomes one DCS string. The palette goes out as it is (no quantizing), so the 16
// colours of the screen stay exact. Every pixel is drawn (libsixel's transparent colour
// loses a column of the picture).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pc/video.h"

struct sixel_dither;
struct sixel_output;

namespace pc::term {

struct SixelCalls;

class SixelPicture {
 public:
  static constexpr int kMaxColours = 256;

  SixelPicture();
  ~SixelPicture();
  SixelPicture(const SixelPicture&) = delete;
  SixelPicture& operator=(const SixelPicture&) = delete;

  // Appends the sixel string of `width` x `height` indexes into `palette` (rows one
  // after the other) to `out`.
  void encode(const uint8_t* indexes, int width, int height, std::span<const Rgb> palette,
              std::string& out);

 private:
  static int collect(char* data, int size, void* context);

  const SixelCalls* sixel_ = nullptr;  // libsixel's calls
  sixel_output* output_ = nullptr;
  std::string* sink_ = nullptr;
  std::vector<uint8_t> compact_;  // the picture in the colours it uses
};

}  // namespace pc::term
