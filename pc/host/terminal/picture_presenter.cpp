#include "pc/host/terminal/picture_presenter.h"

#include <algorithm>
#include <cstring>

#include "pc/host/terminal/kitty_picture.h"
#include "pc/host/terminal/picture_libraries.h"
#include "pc/mouse.h"

namespace pc::term {

namespace {

// Palette entries of the sixel picture beyond the screen's 16: the pointer's colours.
constexpr uint8_t kPointerWhite = 16, kPointerBlack = 17;
constexpr int kPaletteSize = 18;

void moveTo(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace

bool picturesLoadable(const PictureAbilities& abilities, std::string& why) {
  return abilities.protocol != PictureAbilities::Protocol::Sixel || sixelCalls(why) != nullptr;
}

std::vector<int> nearestSource(int source, int size) {
  std::vector<int> nearest;
  for (const window::Taps& t : window::axisTaps(source, size)) {
    int best = 0;
    for (int k = 1; k < t.count; ++k) {
      if (t.weight[k] > t.weight[best]) best = k;
    }
    nearest.push_back(t.first + best);
  }
  return nearest;
}

PicturePresenter::PicturePresenter(const PictureAbilities& abilities)
    : abilities_(abilities),
      indexes_(static_cast<size_t>(Video::kWidth) * Video::kHeight, 0),
      shown_(indexes_.size(), 0) {
  if (abilities_.protocol == PictureAbilities::Protocol::Sixel) {
    sixel_ = std::make_unique<SixelPicture>();
  } else {
    frame_ = std::make_unique<Frame>();
  }
  layout();
}

void PicturePresenter::resize(int columns, int rows, int pixelWidth, int pixelHeight) {
  if (columns == columns_ && rows == rows_ && pixelWidth == pixelWidth_ &&
      pixelHeight == pixelHeight_) {
    return;
  }
  columns_ = std::max(columns, 1);
  rows_ = std::max(rows, 1);
  pixelWidth_ = pixelWidth;
  pixelHeight_ = pixelHeight;
  layout();
}

void PicturePresenter::setCellSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  abilities_.cellWidth = width;
  abilities_.cellHeight = height;
  layout();
}

void PicturePresenter::setMaxSize(int width, int height) {
  if (width <= 0 || height <= 0 || (width == abilities_.maxWidth && height == abilities_.maxHeight))
    return;
  abilities_.maxWidth = width;
  abilities_.maxHeight = height;
  layout();
}

void PicturePresenter::layout() {
  // A cell as the terminal said, else as its size in pixels gives it.
  auto cell = [&](int told, int pixels, int area, int count, int fallback) {
    if (told > 0) return told;
    if (pixels >= count) return pixels / count;
    if (area >= count) return area / count;
    return fallback;
  };
  cellWidth_ =
      cell(abilities_.cellWidth, pixelWidth_, abilities_.areaWidth, columns_, kDefaultCellWidth);
  cellHeight_ =
      cell(abilities_.cellHeight, pixelHeight_, abilities_.areaHeight, rows_, kDefaultCellHeight);
  bool sixel = abilities_.protocol == PictureAbilities::Protocol::Sixel;
  areaWidth_ = columns_ * cellWidth_;
  // A sixel picture reaching the last row would scroll the screen when the cursor
  // moves below it: that row stays text.
  areaHeight_ = std::max(rows_ - (sixel ? 1 : 0), 1) * cellHeight_;
  if (sixel && abilities_.maxWidth > 0) areaWidth_ = std::min(areaWidth_, abilities_.maxWidth);
  if (sixel && abilities_.maxHeight > 0) areaHeight_ = std::min(areaHeight_, abilities_.maxHeight);
  place_ = window::letterbox(areaWidth_, areaHeight_);
  sourceColumn_ = nearestSource(Video::kWidth, place_.w);
  sourceRow_ = nearestSource(Video::kHeight, place_.h);
  if (frame_) scaler_.configure(place_.w, place_.h, 0, 8, 16);
  all_ = true;
}

window::ScreenPoint PicturePresenter::screenPoint(int x, int y, bool pixels) const {
  int px = pixels ? x : x * cellWidth_ + cellWidth_ / 2;
  int py = pixels ? y : y * cellHeight_ + cellHeight_ / 2;
  window::Viewport area{areaWidth_, areaHeight_, areaWidth_, areaHeight_};
  return window::screenPosition(area, px, py, true);
}

PixelRows PicturePresenter::changedRows(const Video& video) const {
  const Video::Damage& d = video.damage();
  PixelRows rows;
  if (all_ || d.all || d.palette) return rows.set();
  rows = d.pixelRows;
  if (mouse().changed) rows |= pointerShown_ | pointerRows(video);
  return rows;
}

void PicturePresenter::clear(std::string& out) {
  if (!showing_) return;
  if (abilities_.protocol == PictureAbilities::Protocol::Kitty) out += kKittyDeleteAll;
  out += "\x1b[0m\x1b[2J";
  showing_ = false;
  all_ = true;
}

void PicturePresenter::paint(const Video& video, std::string& out) {
  if (place_.w <= 0 || place_.h <= 0) return;
  PixelRows rows = changedRows(video);
  if (rows.none()) return;
  if (sixel_) {
    takeScreen(video, rows);
    // What differs from the picture shown, row by row: the span of screen columns.
    // A new palette changes every pixel whatever its index.
    const bool everything = all_ || video.damage().all || video.damage().palette;
    std::vector<Span> spans(Video::kHeight);
    for (int y = 0; y < Video::kHeight; ++y) {
      if (!rows[static_cast<size_t>(y)]) continue;
      const uint8_t* now = &indexes_[static_cast<size_t>(y) * Video::kWidth];
      const uint8_t* was = &shown_[static_cast<size_t>(y) * Video::kWidth];
      int first = 0, last = Video::kWidth;
      if (!everything) {
        while (first < last && now[first] == was[first]) ++first;
        while (last > first && now[last - 1] == was[last - 1]) --last;
      }
      spans[static_cast<size_t>(y)] = Span{first, last};
      std::memcpy(const_cast<uint8_t*>(was), now, Video::kWidth);
    }
    std::string bands;
    int count = all_ ? 0 : paintSixel(spans, bands);
    if (all_ || picturesShown_ + count > kMaxPictures) {
      // The whole picture again, the pictures before it scrolled off the screen: a
      // terminal keeps a few pictures and drops the topmost first, which must never be
      // one still seen.
      for (int y = 0; y < Video::kHeight; ++y) {
        spans[static_cast<size_t>(y)] = Span{0, Video::kWidth};
        std::memcpy(&shown_[static_cast<size_t>(y) * Video::kWidth],
                    &indexes_[static_cast<size_t>(y) * Video::kWidth], Video::kWidth);
      }
      if (showing_) out += "\x1b[" + std::to_string(rows_) + "S";
      startOver(out);
      picturesShown_ = paintSixel(spans, out);
    } else {
      out += bands;
      picturesShown_ += count;
    }
  } else {
    if (all_) startOver(out);
    paintKitty(video, rows, out);
  }
  pointerShown_ = pointerRows(video);
  all_ = false;
  showing_ = true;
}

void PicturePresenter::startOver(std::string& out) {
  // The bars around the picture in black, the cursor hidden; no picture left over.
  if (abilities_.protocol == PictureAbilities::Protocol::Kitty) out += kKittyDeleteAll;
  out += "\x1b[?25l\x1b[0;40m\x1b[2J\x1b[0m";
}

// The screen rows `rows` as colour indexes, with the pointer drawn in.
void PicturePresenter::takeScreen(const Video& video, const PixelRows& rows) {
  palette_.assign(kPaletteSize, Rgb{});
  for (int i = 0; i < 16; ++i) palette_[static_cast<size_t>(i)] = video.colour(i);
  palette_[kPointerWhite] = Rgb{255, 255, 255};
  palette_[kPointerBlack] = Rgb{0, 0, 0};
  for (int y = 0; y < Video::kHeight; ++y) {
    if (!rows[static_cast<size_t>(y)]) continue;
    std::memcpy(&indexes_[static_cast<size_t>(y) * Video::kWidth], video.pixelRow(y),
                Video::kWidth);
  }
  PixelRows under = rows & pointerRows(video);
  if (under.none()) return;
  if (!frame_) frame_ = std::make_unique<Frame>();
  renderRows(*frame_, video, under, true, true);
  for (int y = 0; y < Video::kHeight; ++y) {
    if (!under[static_cast<size_t>(y)]) continue;
    uint8_t* row = &indexes_[static_cast<size_t>(y) * Video::kWidth];
    const Rgb* drawn = &(*frame_)[static_cast<size_t>(y) * Video::kWidth];
    for (int x = 0; x < Video::kWidth; ++x) {
      if (drawn[x] == palette_[row[x] & 15]) continue;
      row[x] = drawn[x] == palette_[kPointerWhite] ? kPointerWhite : kPointerBlack;
    }
  }
}

int PicturePresenter::paintSixel(const std::vector<Span>& spans, std::string& out) {
  int pictures = 0;
  // A terminal with few colour registers gets the pointer in the screen's own colours.
  std::vector<Rgb> palette = palette_;
  bool fewRegisters = abilities_.colourRegisters > 0 && abilities_.colourRegisters < kPaletteSize;
  if (fewRegisters) palette.resize(16);
  // The bars around the picture inside a band are black.
  uint8_t black = kPointerBlack;
  if (fewRegisters) {
    black = 0;
    for (int i = 0; i < 16; ++i) {
      if (palette[static_cast<size_t>(i)] == Rgb{}) black = static_cast<uint8_t>(i);
    }
  }
  // Pictures cover whole cells: a terminal may fill the rest of a cell a picture ends in
  // with its background.
  auto wholeCells = [](int pixels, int cell) { return (pixels + cell - 1) / cell * cell; };
  auto changed = [&](int oy) {
    return !spans[static_cast<size_t>(sourceRow_[static_cast<size_t>(oy)])].empty();
  };
  int y = 0;
  while (y < place_.h) {
    if (!changed(y)) {
      ++y;
      continue;
    }
    // A run of changed rows; gaps shorter than a text row are sent along. Its columns:
    // every screen column changed in it.
    int end = y + 1, last = y + 1;
    Span columns = spans[static_cast<size_t>(sourceRow_[static_cast<size_t>(y)])];
    while (end < place_.h && end < last + cellHeight_) {
      if (changed(end)) {
        last = end + 1;
        const Span& more = spans[static_cast<size_t>(sourceRow_[static_cast<size_t>(end)])];
        columns = Span{std::min(columns.first, more.first), std::max(columns.last, more.last)};
      }
      ++end;
    }
    // The output columns that show those screen columns, in whole cells.
    int ox0 = static_cast<int>(
        std::lower_bound(sourceColumn_.begin(), sourceColumn_.end(), columns.first) -
        sourceColumn_.begin());
    int ox1 = static_cast<int>(
        std::lower_bound(sourceColumn_.begin(), sourceColumn_.end(), columns.last) -
        sourceColumn_.begin());
    if (columns.first == 0) ox0 = -place_.x;  // the bar on the left goes along
    if (columns.last == Video::kWidth) ox1 = areaWidth_ - place_.x;
    const int column = (place_.x + ox0) / cellWidth_;
    const int left = column * cellWidth_;
    const int right = std::min(wholeCells(place_.x + ox1, cellWidth_), columns_ * cellWidth_);
    const int width = right - left;
    const int row = (place_.y + y) / cellHeight_;
    const int top = row * cellHeight_;
    const int bottom =
        std::min(wholeCells(place_.y + last, cellHeight_), std::max(areaHeight_, place_.y + last));
    const int height = bottom - top;
    band_.assign(static_cast<size_t>(width) * height, black);
    for (int ty = top; ty < top + height; ++ty) {
      int oy = ty - place_.y;
      if (oy < 0 || oy >= place_.h) continue;
      const uint8_t* source =
          &indexes_[static_cast<size_t>(sourceRow_[static_cast<size_t>(oy)]) * Video::kWidth];
      uint8_t* line = &band_[static_cast<size_t>(ty - top) * width];
      for (int tx = std::max(left, place_.x); tx < std::min(right, place_.x + place_.w); ++tx) {
        uint8_t index = source[sourceColumn_[static_cast<size_t>(tx - place_.x)]];
        if (fewRegisters && index >= 16) index = index == kPointerWhite ? 15 : 0;
        line[tx - left] = index;
      }
    }
    moveTo(out, row, column);
    sixel_->encode(band_.data(), width, height, palette, out);
    ++pictures;
    y = last;
  }
  return pictures;
}

void PicturePresenter::paintKitty(const Video& video, const PixelRows& rows, std::string& out) {
  // The rows go to the scaler as the window host gives them: straight from the colour
  // indexes, the rows under the pointer through the picture where it is drawn.
  PixelRows under = rows & pointerRows(video);
  Rgb colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = video.colour(i);
  for (int y = 0; y < Video::kHeight; ++y) {
    if (rows[static_cast<size_t>(y)] && !under[static_cast<size_t>(y)]) {
      scaler_.loadIndexed(y, video.pixelRow(y), colours);
    }
  }
  if (under.any()) {
    renderRows(*frame_, video, under, true, true);
    for (int y = 0; y < Video::kHeight; ++y) {
      if (under[static_cast<size_t>(y)]) scaler_.load(*frame_, y, y + 1);
    }
  }
  std::vector<window::Band> bands = scaler_.commit(all_);
  // The text rows the changed output rows lie in, each a picture of its own.
  std::vector<bool> strips(static_cast<size_t>(rows_), false);
  for (const window::Band& b : bands) {
    for (int r = (place_.y + b.first) / cellHeight_; r <= (place_.y + b.last - 1) / cellHeight_;
         ++r) {
      if (r >= 0 && r < rows_) strips[static_cast<size_t>(r)] = true;
    }
  }
  const int column = place_.x / cellWidth_;
  // The scaler writes output rows where they lie in the whole picture.
  packed_.resize(static_cast<size_t>(place_.w) * place_.h);
  for (int r = 0; r < rows_; ++r) {
    if (!strips[static_cast<size_t>(r)]) continue;
    int top = std::max(r * cellHeight_, place_.y);
    int bottom = std::min((r + 1) * cellHeight_, place_.y + place_.h);
    if (top >= bottom) continue;
    int height = bottom - top;
    scaler_.write(top - place_.y, bottom - place_.y, reinterpret_cast<uint8_t*>(packed_.data()),
                  place_.w * 4);
    const uint32_t* from = &packed_[static_cast<size_t>(top - place_.y) * place_.w];
    size_t count = static_cast<size_t>(place_.w) * height;
    strip_.resize(count * 3);
    for (size_t i = 0; i < count; ++i) {
      strip_[i * 3] = static_cast<uint8_t>(from[i]);
      strip_[i * 3 + 1] = static_cast<uint8_t>(from[i] >> 8);
      strip_[i * 3 + 2] = static_cast<uint8_t>(from[i] >> 16);
    }
    moveTo(out, r, column);
    appendKittyPicture(strip_, place_.w, height, static_cast<uint32_t>(r + 1),
                       place_.x - column * cellWidth_, top - r * cellHeight_, out);
  }
}

}  // namespace pc::term
