/*
 * Encodes an indexed picture as sixel data through libsixel, appending it to the caller's string.
 * One output object lives as long as the instance and hands its bytes to a callback, which
 * forwards them to whichever string the current encode call has set as the sink. The library keeps
 * the instance's address for that callback, so the object must stay where it was constructed.
 */
#include "pc/host/terminal/sixel_picture.h"

#include "pc/host/terminal/picture_libraries.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace pc::term {

SixelPicture::SixelPicture() {
  std::string why;
  sixel_ = sixelCalls(why);
  if (!sixel_) throw std::runtime_error("no sixel pictures: " + why);
  if (SIXEL_FAILED(sixel_->outputNew(&output_, &SixelPicture::collect, this, nullptr))) {
    throw std::runtime_error("no sixel output");
  }
  // Plain 7-bit ESC P ... ESC \, which every terminal and multiplexer reads.
  sixel_->outputSet8bitAvailability(output_, 0);
  sixel_->outputSetEncodePolicy(output_, SIXEL_ENCODEPOLICY_FAST);
}

SixelPicture::~SixelPicture() {
  if (output_) sixel_->outputUnref(output_);
}

int SixelPicture::collect(char* data, int size, void* context) {
  auto* self = static_cast<SixelPicture*>(context);
  // Bytes arriving while no encode call has set a sink are dropped.
  if (self->sink_ && size > 0) self->sink_->append(data, static_cast<size_t>(size));
  return 0;
}

void SixelPicture::encode(const uint8_t* indexes, int width, int height,
                          std::span<const Rgb> palette, std::string& out) {
  if (width <= 0 || height <= 0) return;
  // Only the colours the picture uses go out, renumbered in order: a small change
  // costs few colour definitions.
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Maps each palette index to its new number, -1 while unseen. Pixels 5, 5, 2 become 0, 0, 1,
  // with colours 5 and 2 sent in that order; 8-bit indexes keep the count within 256.
  std::array<int, 256> number;
  number.fill(-1);
  std::vector<unsigned char> rgb;
  int colours = 0;
  compact_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    uint8_t index = indexes[i];
    if (number[index] < 0) {
      number[index] = colours++;
      Rgb c = index < palette.size() ? palette[index] : Rgb{};
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
    compact_[i] = static_cast<uint8_t>(number[index]);
  }
  sixel_dither_t* dither = nullptr;
  // Nothing has been written yet, so a failure here leaves `out` as it was.
  if (SIXEL_FAILED(sixel_->ditherNew(&dither, colours, nullptr))) return;
  sixel_->ditherSetPalette(dither, rgb.data());
  sixel_->ditherSetPixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  sink_ = &out;
  // libsixel reads the pixels only.
  sixel_->encode(compact_.data(), width, height, 8, dither, output_);
  sink_ = nullptr;
  sixel_->ditherUnref(dither);
}

}  // namespace pc::term
