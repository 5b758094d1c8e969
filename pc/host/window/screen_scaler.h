#pragma once
// Scales the 640x350 screen to its rectangle in the window, sharp at every size: each
// screen pixel is first grown nearest-neighbour by the largest whole multiple that fits
// on each axis, then one smooth pass brings it to the final size by how much of each
// grown pixel an output pixel covers. Strokes of the 8x14 font so keep equal widths, and
// only the one output pixel lying across the seam of two screen pixels blends them.
// Below 1x on an axis the same pass averages the pixels an output pixel spans.
//
// It keeps the screen as last scaled and, given a new one, finds the rows that changed,
// so that a key press costs a few output rows, not a whole frame.

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <vector>

#include "pc/host/render.h"

namespace pc::window {

// How an output pixel on one axis takes its colour: `count` screen pixels from `first`
// on, weighted in 256ths (summing to 256). One tap is a pure screen pixel.
struct Taps {
  static constexpr int kMax = 4;
  int first = 0, count = 0;
  uint16_t weight[kMax] = {};
};

// The taps of every output pixel when `source` screen pixels become `size` output
// pixels. Below a third of the size an output pixel takes the three pixels at its centre.
std::vector<Taps> axisTaps(int source, int size);

// Output rows [first, last).
struct Band {
  int first = 0, last = 0;
  friend bool operator==(Band, Band) = default;
};

class ScreenScaler {
 public:
  // The output size and where the 8-bit red, green and blue channels sit in a 32-bit
  // output pixel; `opaque` are bits set in every pixel (an alpha channel). Everything is
  // scaled again at the next commit.
  void configure(int width, int height, int redShift, int greenShift, int blueShift,
                 uint32_t opaque = 0);
  int width() const { return width_; }
  int height() const { return height_; }

  // Takes a rendered screen, or its rows [first, last) only. Until commit() it can still
  // be drawn over (the cursor).
  void load(const Frame& frame, int first = 0, int last = Video::kHeight);
  void fill(int x, int y, int w, int h, Rgb colour);
  // Takes screen row `y` as 640 colour indexes (the graphics mode), shown in `colours`.
  void loadIndexed(int y, const uint8_t* indexes, const Rgb (&colours)[16]);

  // Scales what changed since the last commit (everything with `all` or after
  // configure()) and gives the output rows to write again (valid until the next commit).
  const std::vector<Band>& commit(bool all = false);

  // The output columns [left, right) that changed in `band` at the last commit: all of
  // them after a full one.
  struct Columns {
    int left = 0, right = 0;
  };
  Columns changedColumns(Band band) const;

  // Writes output rows [first, last) into `pixels`, whose row 0 is output row 0 and
  // whose rows are `pitch` bytes apart: their output columns [left, right) only (right
  // negative: to the last).
  void write(int first, int last, uint8_t* pixels, int pitch, int left = 0, int right = -1) const;

  const std::vector<Taps>& columns() const { return columns_; }
  const std::vector<Taps>& rows() const { return rows_; }

 private:
  uint32_t pack(Rgb c) const {
    return static_cast<uint32_t>(c.r) << redShift_ | static_cast<uint32_t>(c.g) << greenShift_ |
           static_cast<uint32_t>(c.b) << blueShift_ | opaque_;
  }
  // Scales screen row `row` across in the output columns that take from `screen`.
  void scaleRow(int row, Columns screen);
  // The output columns that take from screen columns `screen`.
  Columns outputColumns(Columns screen) const;
  // Committed screen row `row` scaled across.
  const uint32_t* wideRow(int row) const;
  // Rows [first, last) loaded or drawn over in screen columns [left, right).
  void touch(int first, int last, int left = 0, int right = Video::kWidth) {
    for (int row = first; row < last; ++row) {
      touched_.set(static_cast<size_t>(row));
      indexed_.reset(static_cast<size_t>(row));
      widen(row, left, right);
    }
  }
  void widen(int row, int left, int right) {
    Columns& c = changed_[static_cast<size_t>(row)];
    if (c.left >= c.right) {
      c = Columns{left, right};
    } else {
      c = Columns{std::min(c.left, left), std::max(c.right, right)};
    }
  }

  int width_ = 0, height_ = 0;
  int redShift_ = 16, greenShift_ = 8, blueShift_ = 0;
  uint32_t opaque_ = 0;
  std::vector<Taps> columns_, rows_;
  std::vector<uint32_t> next_, shown_;  // the screen packed: loaded, and last committed
  // Each committed screen row scaled across; at the screen's own width the committed
  // rows themselves.
  std::vector<uint32_t> wide_;
  bool fresh_ = true;  // configured since the last commit
  // The screen rows loaded or drawn over since the last commit; only they can differ.
  std::bitset<Video::kHeight> touched_;
  // Rows known to differ from the committed screen (found as they were loaded).
  std::bitset<Video::kHeight> differ_;
  // The colour indexes of the rows last taken by loadIndexed(), in the colours packed
  // as `indexColours_`; a row whose bit is set holds them still (nothing was loaded or
  // drawn over it since), so only the pixels whose index changed need packing again.
  std::vector<uint8_t> indexes_;
  uint32_t indexColours_[16] = {};
  std::bitset<Video::kHeight> indexed_;
  // The screen columns of each row that may have changed since the last commit, and
  // the output columns of each output row that did at the last commit.
  Columns changed_[Video::kHeight] = {};
  std::vector<Columns> written_;
  std::vector<Band> bands_;  // the last commit's, kept from frame to frame
};

}  // namespace pc::window
