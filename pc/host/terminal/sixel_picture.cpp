#include "pc/host/terminal/sixel_picture.h"

#include <sixel.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace pc::term {

SixelPicture::SixelPicture() {
  if (SIXEL_FAILED(sixel_output_new(&output_, &SixelPicture::collect, this, nullptr))) {
    throw std::runtime_error("no sixel output");
  }
  // Plain 7-bit ESC P ... ESC \, which every terminal and multiplexer reads.
  sixel_output_set_8bit_availability(output_, 0);
  sixel_output_set_encode_policy(output_, SIXEL_ENCODEPOLICY_FAST);
}

SixelPicture::~SixelPicture() {
  if (output_) sixel_output_unref(output_);
}

int SixelPicture::collect(char* data, int size, void* context) {
  auto* self = static_cast<SixelPicture*>(context);
  if (self->sink_ && size > 0) self->sink_->append(data, static_cast<size_t>(size));
  return 0;
}

void SixelPicture::encode(const uint8_t* indexes, int width, int height,
                          std::span<const Rgb> palette, std::string& out) {
  if (width <= 0 || height <= 0) return;
  int colours = static_cast<int>(std::min<size_t>(palette.size(), kMaxColours));
  std::vector<unsigned char> rgb(static_cast<size_t>(colours) * 3, 0);
  for (int i = 0; i < colours; ++i) {
    rgb[static_cast<size_t>(i) * 3] = palette[static_cast<size_t>(i)].r;
    rgb[static_cast<size_t>(i) * 3 + 1] = palette[static_cast<size_t>(i)].g;
    rgb[static_cast<size_t>(i) * 3 + 2] = palette[static_cast<size_t>(i)].b;
  }
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_dither_new(&dither, colours, nullptr))) return;
  sixel_dither_set_palette(dither, rgb.data());
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  sink_ = &out;
  // libsixel reads the pixels only.
  sixel_encode(const_cast<unsigned char*>(indexes), width, height, 8, dither, output_);
  sink_ = nullptr;
  sixel_dither_unref(dither);
}

}  // namespace pc::term
