/*
 * Turns screen pixels into output pixels in two passes, across and then down, normally redoing
 * just the rows that differ. configure() must come first: it works out the taps of both axes and
 * sizes the buffers. load(), loadIndexed() and fill() pack colours into next_ and widen the
 * touched range; commit() compares those rows with shown_, scales the changed ones across into
 * wide_ and returns the output rows they reach. write() then mixes rows of wide_ into the caller's
 * pixels, so it shows what was last committed, not what was loaded since.
 */
#include "pc/host/window/screen_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pc::window {

// With 640 pixels widened to 960, output pixel 1 spans 640 to 1280 in the units below. Screen
// pixel 0 ends at 960, so pixels 0 and 1 both cover 320 of the 640 and get weight 128.
std::vector<Taps> axisTaps(int source, int size) {
  // Growing each screen pixel nearest-neighbour by a whole multiple and then averaging
  // what an output pixel covers comes to the same as averaging the screen pixels it
  // covers, so the multiple drops out. Lengths are counted in units of 1/size screen
  // pixel (= 1/source output pixel): screen pixel s spans [s * size, (s + 1) * size),
  // output pixel i spans [i * source, (i + 1) * source).
  std::vector<Taps> taps(static_cast<size_t>(std::max(size, 0)));
  for (int i = 0; i < size; ++i) {
    long from = static_cast<long>(i) * source, to = from + source;
    // Up to a ratio of 3 an output pixel touches at most four screen pixels, which is Taps::kMax.
    // Beyond it the span is cut to three pixels' length about its middle: 640 to 200 turns the
    // span 0 to 640 into 20 to 620, with weights 77, 85, 85 and 9.
    if (source > 3 * size) {
      long middle = from + source / 2;
      from = middle - 3L * size / 2;
      to = from + 3L * size;
    }
    long length = to - from;
    Taps& t = taps[static_cast<size_t>(i)];
    long covered = 0;
    int given = 0;
    for (long s = from / size; s * size < to && s < source; ++s) {
      long overlap = std::min(to, (s + 1) * size) - std::max(from, s * size);
      covered += overlap;
      // Rounding the running total, not the single weights, makes them sum to exactly 256: three
      // equal shares come out as 85, 86 and 85.
      int upTo = static_cast<int>((covered * 256 + length / 2) / length);
      int weight = upTo - given;
      given = upTo;
      if (weight == 0) {  // a sliver at either end too thin to show
        if (t.count == 0) continue;
        break;
      }
      if (t.count == 0) t.first = static_cast<int>(s);
      if (t.count < Taps::kMax) t.weight[t.count++] = static_cast<uint16_t>(weight);
    }
  }
  return taps;
}

namespace {

// Weighted sum of packed pixels with 8-bit channels at byte boundaries, weights in
// 256ths summing to 256: two channels at a time, each with room for the products.
uint32_t blend(const uint32_t* const* pixels, const uint16_t* weights, int count, int index) {
  uint32_t low = 0, high = 0;
  for (int k = 0; k < count; ++k) {
    uint32_t p = pixels[k][index];
    low += (p & 0x00FF00FFu) * weights[k];
    high += ((p >> 8) & 0x00FF00FFu) * weights[k];
  }
  // The weighted sum of a channel is at most 255 * 256 = 65280, so it fits 16 bits and nothing
  // carries into the next channel. high was taken from channels moved down 8 bits, so its results
  // already sit in their final bytes and need no shift.
  return ((low >> 8) & 0x00FF00FFu) | (high & 0xFF00FF00u);
}

// blend() of two rows into `out`, four pixels at a time.
void blendTwo(const uint32_t* a, const uint32_t* b, uint32_t wa, uint32_t wb, uint32_t* out,
              int width) {
  using Four = uint32_t __attribute__((vector_size(16)));
  const Four even = {0x00FF00FFu, 0x00FF00FFu, 0x00FF00FFu, 0x00FF00FFu};
  const Four odd = ~even;
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    Four p, q;
    std::memcpy(&p, a + x, sizeof p);
    std::memcpy(&q, b + x, sizeof q);
    Four low = (p & even) * wa + (q & even) * wb;
    Four high = ((p >> 8) & even) * wa + ((q >> 8) & even) * wb;
    Four result = ((low >> 8) & even) | (high & odd);
    std::memcpy(out + x, &result, sizeof result);
  }
  const uint32_t* pair[2] = {a, b};
  const uint16_t weights[2] = {static_cast<uint16_t>(wa), static_cast<uint16_t>(wb)};
  for (; x < width; ++x) out[x] = blend(pair, weights, 2, x);
}

}  // namespace

void ScreenScaler::configure(int width, int height, int redShift, int greenShift,
                             int blueShift, uint32_t opaque) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  redShift_ = redShift;
  greenShift_ = greenShift;
  blueShift_ = blueShift;
  opaque_ = opaque;
  columns_ = axisTaps(Video::kWidth, width_);
  rows_ = axisTaps(Video::kHeight, height_);
  next_.assign(static_cast<size_t>(Video::kWidth) * Video::kHeight, 0);
  shown_.assign(next_.size(), 0);
  wide_.assign(static_cast<size_t>(width_) * Video::kHeight, 0);
  // wide_ is blank now, so the next commit() must scale every row, even one equal to shown_.
  fresh_ = true;
}

void ScreenScaler::load(const Frame& frame, int first, int last) {
  if (next_.empty()) return;
  first = std::clamp(first, 0, Video::kHeight);
  last = std::clamp(last, 0, Video::kHeight);
  touch(first, last);
  size_t from = static_cast<size_t>(first) * Video::kWidth;
  size_t to = static_cast<size_t>(last) * Video::kWidth;
  for (size_t i = from; i < to; ++i) next_[i] = pack(frame[i]);
}

void ScreenScaler::loadIndexed(int y, const uint8_t* indexes, const Rgb (&colours)[16]) {
  if (next_.empty() || y < 0 || y >= Video::kHeight) return;
  touch(y, y + 1);
  uint32_t packed[16];
  for (int i = 0; i < 16; ++i) packed[i] = pack(colours[i]);
  uint32_t* out = &next_[static_cast<size_t>(y) * Video::kWidth];
  for (int x = 0; x < Video::kWidth; ++x) out[x] = packed[indexes[x] & 15];
}

void ScreenScaler::fill(int x, int y, int w, int h, Rgb colour) {
  if (next_.empty()) return;
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, Video::kWidth), y1 = std::min(y + h, Video::kHeight);
  if (x0 >= x1 || y0 >= y1) return;
  touch(y0, y1);
  uint32_t packed = pack(colour);
  for (int row = y0; row < y1; ++row) {
    std::fill(&next_[static_cast<size_t>(row) * Video::kWidth + x0],
              &next_[static_cast<size_t>(row) * Video::kWidth + x1], packed);
  }
}

void ScreenScaler::scaleRow(int row) {
  const uint32_t* in = &next_[static_cast<size_t>(row) * Video::kWidth];
  uint32_t* out = &wide_[static_cast<size_t>(row) * width_];
  if (width_ == Video::kWidth) {  // one screen pixel to each output pixel
    std::memcpy(out, in, static_cast<size_t>(width_) * 4);
    return;
  }
  for (int x = 0; x < width_; ++x) {
    const Taps& t = columns_[static_cast<size_t>(x)];
    if (t.count == 1) {
      out[x] = in[t.first];
      continue;
    }
    const uint32_t* pixels[Taps::kMax];
    for (int k = 0; k < t.count; ++k) pixels[k] = in + t.first + k;
    // Index 0, because the pointers were already moved to this pixel's taps.
    out[x] = blend(pixels, t.weight, t.count, 0);
  }
}

std::vector<Band> ScreenScaler::commit(bool all) {
  std::vector<Band> bands;
  if (width_ == 0 || height_ == 0) return bands;
  all = all || fresh_;
  fresh_ = false;
  bool dirty[Video::kHeight];
  bool any = false;
  for (int row = 0; row < Video::kHeight; ++row) {
    size_t at = static_cast<size_t>(row) * Video::kWidth;
    bool touched = row >= touchedFirst_ && row < touchedLast_;
    // The touched range may take in rows between two drawn ones, or rows redrawn the same; the
    // comparison leaves those out.
    dirty[row] = all || (touched && std::memcmp(&next_[at], &shown_[at], Video::kWidth * 4) != 0);
    if (!dirty[row]) continue;
    any = true;
    scaleRow(row);
    std::memcpy(&shown_[at], &next_[at], Video::kWidth * 4);
  }
  touchedFirst_ = Video::kHeight;
  touchedLast_ = 0;
  if (!any) return bands;
  // An output row changes when any screen row it takes from changed.
  for (int y = 0; y < height_; ++y) {
    const Taps& t = rows_[static_cast<size_t>(y)];
    bool changed = false;
    // Growing 350 rows to 700, a change in screen row 10 marks output rows 20 and 21, joined below
    // into the band [20, 22).
    for (int k = 0; k < t.count && !changed; ++k) changed = dirty[t.first + k];
    if (!changed) continue;
    if (!bands.empty() && bands.back().last == y) {
      bands.back().last = y + 1;
    } else {
      bands.push_back(Band{y, y + 1});
    }
  }
  return bands;
}

void ScreenScaler::write(int first, int last, uint8_t* pixels, int pitch) const {
  first = std::max(first, 0);
  last = std::min(last, height_);
  for (int y = first; y < last; ++y) {
    const Taps& t = rows_[static_cast<size_t>(y)];
    // Counted from output row 0, not from first, so a caller passes the same pointer for each
    // band.
    auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
    const uint32_t* in[Taps::kMax];
    for (int k = 0; k < t.count; ++k) in[k] = &wide_[static_cast<size_t>(t.first + k) * width_];
    if (t.count == 1) {
      std::memcpy(out, in[0], static_cast<size_t>(width_) * 4);
      continue;
    }
    // When enlarging, an output row spans no more than two screen rows, so this is the costliest
    // case there.
    if (t.count == 2) {
      blendTwo(in[0], in[1], t.weight[0], t.weight[1], out, width_);
      continue;
    }
    for (int x = 0; x < width_; ++x) out[x] = blend(in, t.weight, t.count, x);
  }
}

}  // namespace pc::window
