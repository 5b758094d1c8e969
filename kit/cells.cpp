/*
 * Draws, reads, saves and restores screen cells in both text and graphics modes. Rectangles,
 * outlines and shadows all come down to PutCell or ExchangeCell, which skip positions off the
 * screen. Those two and RestoreCell also update a shared table of shown cells, because pixels
 * cannot be turned back into characters. In graphics mode CellAt answers from that table, and
 * SaveCell stores its entry behind the pixels.
 */
#include "kit/cells.h"

#include <algorithm>
#include <array>

#include "pc/text_cell.h"
#include "pc/video.h"

namespace kit::detail {
namespace {

using pc::kCellHeight;
using pc::kCellWidth;
constexpr int kPixelWords = kCellWidth * kCellHeight / 4;

// Row-major table, indexed by row * kColumns + column. Nothing checks the index here, so callers
// test OnScreen first.
std::array<ShownCell, pc::Video::kCells>& shown() {
  static std::array<ShownCell, pc::Video::kCells> cells{};
  return cells;
}

bool OnScreen(int column, int row) {
  return column >= 0 && column < pc::Video::kColumns && row >= 0 && row < pc::Video::kRows;
}

// A rectangle wholly off the screen comes out reversed, which makes the callers' loops run zero
// times: columns -5 to -2 become 0 to -2.
Rect Clipped(Rect r) {
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, pc::Video::kColumns - 1),
          std::min(r.bottom, pc::Video::kRows - 1)};
}

void DrawGlyph(int column, int row, uint8_t ch, uint8_t attribute) {
  State& s = state();
  const uint8_t* glyph = nullptr;
  if (s.font >= 1 && s.font <= kHighestHandle && s.fontInstalled[s.font]) {
    // Skips the two header bytes, then takes one byte per pixel row: with 14-row cells, character
    // 65 starts at 2 + 65 * 14 = 912.
    glyph = fonts()[s.font].data() + 2 + ch * kCellHeight;
  }
  pc::drawTextCell(pc::video(), column, row, glyph, attribute);
}

}  // namespace

// Changes attributes only in mode 2. A foreground whose low three bits are 0 keeps its background
// and gains bit 4, so 0x08 becomes 0x10. Others lose their background and keep only their
// intensity: 0x4E gives 15, 0x21 gives 7.
uint8_t MappedAttribute(uint8_t attribute) {
  if (state().monoMode != 2) return attribute;
  if ((attribute & 7) == 0) return (attribute & 0xF0) | 0x10;
  return (attribute & 8) ? 15 : 7;
}

void PutCell(int column, int row, uint8_t ch, uint8_t attribute) {
  if (!OnScreen(column, row)) return;
  pc::Video& video = pc::video();
  if (video.graphics()) {
    DrawGlyph(column, row, ch, attribute);
  } else {
    attribute = MappedAttribute(attribute);
    video.setCell(column, row, {ch, attribute});
    // A screen drawn by the kit has no text cursor blinking somewhere in it.
    video.setCursorVisible(false);
  }
  shown()[row * pc::Video::kColumns + column] = {ch, attribute};
}

void ExchangeCell(int column, int row) {
  if (!OnScreen(column, row)) return;
  pc::Video& video = pc::video();
  ShownCell& cell = shown()[row * pc::Video::kColumns + column];
  if (video.graphics()) {
    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = 0; x < kCellWidth; ++x) {
        int px = column * kCellWidth + x, py = row * kCellHeight + y;
        video.setPixel(px, py, 15 - video.pixel(px, py));
      }
    }
    // Both halves are inverted like the pixels, so the remembered cell still matches the screen:
    // 0x07 becomes 0xF8.
    cell.attribute =
        static_cast<uint8_t>(((15 - (cell.attribute >> 4)) << 4) | (15 - (cell.attribute & 15)));
  } else {
    pc::Cell c = video.cell(column, row);
    c.attr = static_cast<uint8_t>((c.attr >> 4) | (c.attr << 4));
    video.setCell(column, row, c);
    cell = {c.ch, c.attr};
  }
}

void FillRect(Rect r, uint8_t ch, uint8_t attribute) {
  r = Clipped(r);
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int column = r.left; column <= r.right; ++column) PutCell(column, row, ch, attribute);
  }
}

void ExchangeRect(Rect r) {
  r = Clipped(r);
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int column = r.left; column <= r.right; ++column) ExchangeCell(column, row);
  }
}

void DrawBox(Rect r, int style, uint8_t attribute) {
  style &= 15;
  if (style == 0) return;
  const FrameChars& f = state().frames[style];
  for (int column = r.left + 1; column < r.right; ++column) {
    PutCell(column, r.top, f[kTop], attribute);
    PutCell(column, r.bottom, f[kBottom], attribute);
  }
  for (int row = r.top + 1; row < r.bottom; ++row) {
    PutCell(r.left, row, f[kLeft], attribute);
    PutCell(r.right, row, f[kRight], attribute);
  }
  PutCell(r.left, r.top, f[kTopLeft], attribute);
  PutCell(r.right, r.top, f[kTopRight], attribute);
  PutCell(r.left, r.bottom, f[kBottomLeft], attribute);
  PutCell(r.right, r.bottom, f[kBottomRight], attribute);
}

void DrawShadow(Rect r) {
  constexpr uint8_t kShadow = 8;
  // For a box from (2, 2) to (10, 5) this fills column 11, rows 3 to 6; the next fill takes row 6,
  // columns 3 to 10, so the corner is drawn once.
  FillRect({r.right + 1, r.top + 1, r.right + 1, r.bottom + 1}, ' ', kShadow);
  FillRect({r.left + 1, r.bottom + 1, r.right, r.bottom + 1}, ' ', kShadow);
}

int WordsPerCell() { return pc::video().graphics() ? kPixelWords + 1 : 1; }

void SaveCell(int column, int row, std::span<uint16_t> words) {
  pc::Video& video = pc::video();
  if (!video.graphics()) {
    pc::Cell c = video.cell(column, row);
    words[0] = static_cast<uint16_t>(c.ch | (c.attr << 8));
    return;
  }
  int i = 0;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; x += 4) {
      uint16_t word = 0;
      for (int k = 0; k < 4; ++k) {
        // The leftmost pixel goes into the lowest four bits: colours 1, 2, 3, 4 pack to 0x4321.
        word |= static_cast<uint16_t>(
            (video.pixel(column * kCellWidth + x + k, row * kCellHeight + y) & 15) << (4 * k));
      }
      words[i++] = word;
    }
  }
  ShownCell cell = CellAt(column, row);
  words[kPixelWords] = static_cast<uint16_t>(cell.ch | (cell.attribute << 8));
}

// The words must come from SaveCell in the same kind of video mode, as the layouts differ.
// Attributes go back without MappedAttribute, since they were saved as shown.
void RestoreCell(int column, int row, std::span<const uint16_t> words) {
  if (!OnScreen(column, row)) return;
  pc::Video& video = pc::video();
  ShownCell& cell = shown()[row * pc::Video::kColumns + column];
  if (!video.graphics()) {
    pc::Cell c{static_cast<uint8_t>(words[0] & 0xFF), static_cast<uint8_t>(words[0] >> 8)};
    video.setCell(column, row, c);
    cell = {c.ch, c.attr};
    return;
  }
  int i = 0;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; x += 4) {
      uint16_t word = words[i++];
      for (int k = 0; k < 4; ++k) {
        video.setPixel(column * kCellWidth + x + k, row * kCellHeight + y,
                       static_cast<uint8_t>((word >> (4 * k)) & 15));
      }
    }
  }
  cell = {static_cast<uint8_t>(words[kPixelWords] & 0xFF),
          static_cast<uint8_t>(words[kPixelWords] >> 8)};
}

void ResetShownCells() { shown().fill(ShownCell{}); }

}  // namespace kit::detail

namespace kit {

// Text mode reads the adapter itself, so cells written there by other code are seen too.
ShownCell CellAt(int column, int row) {
  if (!detail::OnScreen(column, row)) return {};
  pc::Video& video = pc::video();
  if (!video.graphics()) {
    pc::Cell c = video.cell(column, row);
    return {c.ch, c.attr};
  }
  return detail::shown()[row * pc::Video::kColumns + column];
}

}  // namespace kit
