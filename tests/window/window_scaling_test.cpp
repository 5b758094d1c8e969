// The window's scaling: whole multiples nearest-neighbour, one smooth pass to the final
// size, blends only across the seams of screen pixels; and only changed rows rescaled.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pc/host/window/screen_geometry.h"
#include "pc/host/window/screen_scaler.h"

namespace pc::window {
namespace {

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// An output image scaled from `frame` at `width` x `height`, as 0x00RRGGBB.
struct Output {
  int width, height;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Output scale(const Frame& frame, int width, int height) {
  ScreenScaler scaler;
  scaler.configure(width, height, 16, 8, 0);
  scaler.load(frame);
  scaler.commit();
  Output out{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  scaler.write(0, height, reinterpret_cast<uint8_t*>(out.pixels.data()), width * 4);
  return out;
}

// Stripes one screen pixel wide: across (columns alternate) or down (rows alternate).
std::unique_ptr<Frame> stripes(bool columns) {
  auto frame = std::make_unique<Frame>();
  for (int y = 0; y < Video::kHeight; ++y) {
    for (int x = 0; x < Video::kWidth; ++x) {
      (*frame)[y * Video::kWidth + x] = ((columns ? x : y) % 2) ? kWhite : kBlack;
    }
  }
  return frame;
}

// A line of output pixels across black and white stripes, read two ways: the pure
// pixels each screen pixel got (with the blended ones between two screen pixels), and the
// pixels each screen pixel shows most of (a blended pixel counting for the one it leans
// to), in order.
struct Runs {
  std::vector<int> pure, blended, shown;
};

Runs runs(const std::vector<uint32_t>& line) {
  Runs r;
  int blended = 0;
  uint32_t last = 1;  // neither black nor white
  for (uint32_t p : line) {
    if (p != 0 && p != 0xFFFFFF) {
      ++blended;
      continue;
    }
    if (p == last && blended == 0) {
      ++r.pure.back();
      continue;
    }
    if (!r.pure.empty()) r.blended.push_back(blended);
    r.pure.push_back(1);
    blended = 0;
    last = p;
  }
  bool white = false;
  for (size_t i = 0; i < line.size(); ++i) {
    bool leansWhite = (line[i] & 0xFF) >= 128;
    if (i == 0 || leansWhite != white) r.shown.push_back(0);
    ++r.shown.back();
    white = leansWhite;
  }
  return r;
}

TEST(WindowScaling, At1280x960EveryColumnIsTwoWideAndEveryRowAtLeastTwoHigh) {
  Rect dest = letterbox(1280, 960);
  ASSERT_EQ(dest, (Rect{0, 0, 1280, 960}));

  Output across = scale(*stripes(true), dest.w, dest.h);
  for (int y : {0, 1, 479, 959}) {
    std::vector<uint32_t> line(across.pixels.begin() + y * 1280,
                               across.pixels.begin() + (y + 1) * 1280);
    Runs r = runs(line);
    ASSERT_EQ(r.pure.size(), 640u) << "row " << y;
    for (int k = 0; k < 640; ++k) EXPECT_EQ(r.pure[k], 2) << "column " << k;
    for (int b : r.blended) EXPECT_EQ(b, 0);
    EXPECT_EQ(r.shown, r.pure);
  }

  Output down = scale(*stripes(false), dest.w, dest.h);
  for (int x : {0, 1, 640, 1279}) {
    std::vector<uint32_t> line;
    for (int y = 0; y < 960; ++y) line.push_back(down.at(x, y));
    // 960 / 350 = 2.74 window rows for each screen row: two or three, the seam between
    // two screen rows blended in one window row at most.
    Runs r = runs(line);
    ASSERT_EQ(r.pure.size(), 350u) << "column " << x;
    for (int b : r.blended) EXPECT_LE(b, 1);
    ASSERT_EQ(r.shown.size(), 350u) << "column " << x;
    for (int k = 0; k < 350; ++k) {
      EXPECT_GE(r.shown[k], 2) << "row " << k;
      EXPECT_LE(r.shown[k], 3) << "row " << k;
    }
  }
}

TEST(WindowScaling, SeamsBlendInOneOutputPixelAtMostAndWeightsAddUp) {
  struct Case {
    int source, size;
    // Pure output pixels every screen pixel gets at least: one less than the whole
    // multiple where the seams fall inside output pixels.
    int minPure;
  };
  const Case cases[] = {
      {640, 640, 1}, {640, 1280, 2}, {640, 1920, 3}, {640, 1000, 0}, {640, 1440, 1}, {350, 350, 1},
      {350, 480, 0}, {350, 700, 2},  {350, 960, 1},  {350, 1080, 1}, {350, 1050, 3}, {350, 2160, 5},
  };
  for (const Case& c : cases) {
    std::vector<Taps> taps = axisTaps(c.source, c.size);
    ASSERT_EQ(taps.size(), static_cast<size_t>(c.size));
    std::vector<int> pure(static_cast<size_t>(c.source), 0);
    int previousFirst = 0;
    for (int i = 0; i < c.size; ++i) {
      const Taps& t = taps[static_cast<size_t>(i)];
      int sum = 0;
      for (int k = 0; k < t.count; ++k) sum += t.weight[k];
      EXPECT_EQ(sum, 256) << c.source << "->" << c.size << " at " << i;
      ASSERT_GE(t.count, 1);
      EXPECT_LE(t.count, 2) << "growing blends two neighbours at most";
      EXPECT_GE(t.first, previousFirst);
      previousFirst = t.first;
      if (t.count == 1) ++pure[static_cast<size_t>(t.first)];
      // A blended output pixel never follows another across the same seam.
      if (t.count == 2 && i > 0) {
        const Taps& before = taps[static_cast<size_t>(i - 1)];
        EXPECT_FALSE(before.count == 2 && before.first == t.first)
            << c.source << "->" << c.size << " at " << i;
      }
    }
    for (int s = 0; s < c.source; ++s) {
      EXPECT_GE(pure[static_cast<size_t>(s)], c.minPure)
          << c.source << "->" << c.size << " pixel " << s;
    }
  }
}

TEST(WindowScaling, BelowOneTimesOutputPixelsAverageWhatTheyCover) {
  // Half size: every output pixel is the even mix of two screen pixels.
  for (const Taps& t : axisTaps(640, 320)) {
    ASSERT_EQ(t.count, 2);
    EXPECT_EQ(t.weight[0], 128);
    EXPECT_EQ(t.weight[1], 128);
  }
  Output half = scale(*stripes(true), 320, 240);
  EXPECT_EQ(half.at(10, 10), 0x7F7F7Fu);
  // Far below: still whole weights and at most four screen pixels each.
  for (int size : {100, 240, 333}) {
    for (const Taps& t : axisTaps(640, size)) {
      int sum = 0;
      for (int k = 0; k < t.count; ++k) sum += t.weight[k];
      EXPECT_EQ(sum, 256);
      EXPECT_LE(t.count, Taps::kMax);
      EXPECT_LT(t.first + t.count, 641);
    }
  }
}

TEST(WindowScaling, ColoursKeepTheirChannelsAndOnlyChangedRowsComeBack) {
  auto frame = std::make_unique<Frame>();
  frame->fill(Rgb{0x12, 0x34, 0x56});
  ScreenScaler scaler;
  // Blue in the high byte, as some displays want it.
  scaler.configure(1000, 750, 0, 8, 16);
  scaler.load(*frame);
  std::vector<Band> first = scaler.commit();
  ASSERT_EQ(first, (std::vector<Band>{{0, 750}}));
  std::vector<uint32_t> out(1000u * 750u);
  scaler.write(0, 750, reinterpret_cast<uint8_t*>(out.data()), 1000 * 4);
  EXPECT_EQ(out[12345], 0x563412u);
  // With an alpha channel every pixel is opaque, blended ones too.
  ScreenScaler alpha;
  alpha.configure(1000, 750, 16, 8, 0, 0xFF000000u);
  alpha.load(*stripes(true));
  alpha.commit();
  alpha.write(0, 750, reinterpret_cast<uint8_t*>(out.data()), 1000 * 4);
  EXPECT_EQ(out[0], 0xFF000000u);
  EXPECT_EQ(out[1] >> 24, 0xFFu);  // 1000 / 640: the second pixel lies across a seam
  EXPECT_NE(out[1] & 0xFFFFFF, 0u);
  EXPECT_NE(out[1] & 0xFFFFFF, 0xFFFFFFu);

  // The same screen again: nothing to write.
  scaler.load(*frame);
  EXPECT_TRUE(scaler.commit().empty());

  // One text row (screen rows 28 to 41) and a cursor drawn over row 20: two bands, each
  // the output rows that take from those screen rows.
  for (int y = 28; y < 42; ++y) (*frame)[y * 640 + 300] = kWhite;
  scaler.load(*frame);
  scaler.fill(8, 20 * 14 + 11, 8, 2, kWhite);
  std::vector<Band> bands = scaler.commit();
  ASSERT_EQ(bands.size(), 2u);
  auto rowsOf = [&](int from, int to) {
    Band b{750, 0};
    const std::vector<Taps>& rows = scaler.rows();
    for (int y = 0; y < 750; ++y) {
      const Taps& t = rows[static_cast<size_t>(y)];
      if (t.first + t.count - 1 >= from && t.first <= to) {
        b.first = std::min(b.first, y);
        b.last = y + 1;
      }
    }
    return b;
  };
  EXPECT_EQ(bands[0], rowsOf(28, 41));
  EXPECT_EQ(bands[1], rowsOf(291, 292));
  // Scaling to a new size starts again from the whole screen.
  scaler.configure(640, 480, 16, 8, 0);
  scaler.load(*frame);
  EXPECT_EQ(scaler.commit(), (std::vector<Band>{{0, 480}}));
}

// Graphics rows taken as colour indexes: a row loaded again with a few indexes changed
// comes back in the output columns that take from them alone, and writing those gives
// the picture that scaling the whole screen again gives; new colours bring every row.
TEST(WindowScaling, IndexedRowsComeBackInTheColumnsThatChanged) {
  for (int width : {640, 1000}) {
    SCOPED_TRACE(width);
    Rgb colours[16];
    for (int i = 0; i < 16; ++i) {
      colours[i] = Rgb{static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 16), 0x40};
    }
    std::vector<uint8_t> indexes(static_cast<size_t>(Video::kWidth) * Video::kHeight);
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<uint8_t>(i * 7 % 16);
    const int height = width * 3 / 4;
    ScreenScaler scaler, whole;
    scaler.configure(width, height, 16, 8, 0);
    auto loadAll = [&](ScreenScaler& s, const Rgb(&c)[16]) {
      for (int y = 0; y < Video::kHeight; ++y) s.loadIndexed(y, &indexes[y * Video::kWidth], c);
    };
    loadAll(scaler, colours);
    scaler.commit();
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    scaler.write(0, height, reinterpret_cast<uint8_t*>(out.data()), width * 4);
    // The same rows again: nothing.
    loadAll(scaler, colours);
    EXPECT_TRUE(scaler.commit().empty());

    // Two pixels of row 100 (columns 194 and 205, one group of sixteen), one of row 300.
    indexes[100 * Video::kWidth + 194] ^= 5;
    indexes[100 * Video::kWidth + 205] ^= 9;
    indexes[300 * Video::kWidth + 600] ^= 3;
    loadAll(scaler, colours);
    std::vector<Band> bands = scaler.commit();
    ASSERT_EQ(bands.size(), 2u);
    for (const Band& b : bands) {
      const ScreenScaler::Columns c = scaler.changedColumns(b);
      EXPECT_GT(c.right, c.left);
      EXPECT_LE(c.right - c.left, (16 + 2) * width / Video::kWidth + 2) << "a group, not a row";
      scaler.write(b.first, b.last, reinterpret_cast<uint8_t*>(out.data()), width * 4, c.left,
                   c.right);
    }
    const ScreenScaler::Columns first = scaler.changedColumns(bands[0]);
    EXPECT_LE(first.left, 194 * width / Video::kWidth);
    EXPECT_GE(first.right, 206 * width / Video::kWidth);
    whole.configure(width, height, 16, 8, 0);
    loadAll(whole, colours);
    whole.commit();
    std::vector<uint32_t> expected(out.size());
    whole.write(0, height, reinterpret_cast<uint8_t*>(expected.data()), width * 4);
    EXPECT_EQ(out, expected);

    // A colour changes: every row comes back, across the whole width.
    colours[0] = Rgb{1, 2, 3};
    loadAll(scaler, colours);
    bands = scaler.commit();
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0], (Band{0, height}));
    EXPECT_EQ(scaler.changedColumns(bands[0]).left, 0);
    EXPECT_EQ(scaler.changedColumns(bands[0]).right, width);
  }
}

}  // namespace
}  // namespace pc::window
