/*
 * Draws the adapter's state as RGB pixels for a chosen set of pixel rows. One path maps graphics
 * pixels through the palette and the other builds text cells from glyphs or dot patterns; each
 * gives back the rows it really drew, which in text modes can be more than were asked for. That
 * result, not the request, limits the pointer, which goes on last over fresh pixels. The frame
 * belongs to the caller and keeps its old content outside the drawn rows. The pointer's place
 * comes from the global mouse(), whichever Video is passed in.
 */
#include "pc/host/render.h"

#include <algorithm>

#include "pc/host/text_look.h"
#include "pc/mouse.h"
#include "pc/rom_font.h"

namespace pc {

namespace {
constexpr int kGlyphHeight = 14;

// A 10x16 arrow: '#' white, '.' black outline, ' ' transparent.
constexpr const char* kArrow[16] = {
    ".         ", "..        ", ".#.       ", ".##.      ", ".###.     ", ".####.    ",
    ".#####.   ", ".######.  ", ".#######. ", ".########.", ".#####....", ".##.##.   ",
    ".#. .##.  ", "..  .##.  ", "     .##. ", "     ...  ",
};

struct CellColours {
  Rgb fore, back;
  bool underline;
};

// The colours a text cell shows by the adapter's rules; a blinking cell shows its
// background only in the off phase.
CellColours cellColours(const Video& v, Cell cell, bool blinkOn) {
  TextLook look = textLook(cell.attr, v.mode() == kModeMonoText, v.brightBackground());
  bool hidden = look.blink && !blinkOn;
  return {v.colour(hidden ? look.bg : look.fg), v.colour(look.bg), look.underline && !hidden};
}

// The monochrome underline's scan line in the 14-line cell.
constexpr int kUnderlineRow = 12;

bool touchesTextRow(const PixelRows& rows, int row) {
  for (int y = 0; y < kGlyphHeight; ++y) {
    if (rows[static_cast<size_t>(row * kGlyphHeight + y)]) return true;
  }
  return false;
}

// A dot cell's dots in its 8 x 14 pixels: Braille as separate dots (each 3 pixels wide,
// with a gap of one), sextants as the blocks they are.
void renderDots(Rgb* cellTopLeft, DotShape shape, uint8_t dots, Rgb fore, Rgb back) {
  const int rows = dotRows(shape);
  const bool gaps = shape == DotShape::Braille;
  for (int y = 0; y < kGlyphHeight; ++y) {
    const int row = y * rows / kGlyphHeight;
    const bool rowGap = gaps && (y + 1) * rows / kGlyphHeight != row;  // a dot's last line
    Rgb* out = cellTopLeft + y * Video::kWidth;
    for (int x = 0; x < 8; ++x) {
      const int column = x / 4;
      const bool on = (dots & dotBit(column, row)) && !(gaps && (rowGap || x % 4 == 3));
      out[x] = on ? fore : back;
    }
  }
}

PixelRows renderText(Frame& frame, const Video& v, const PixelRows& rows, bool blinkOn) {
  PixelRows rendered;
  for (int row = 0; row < Video::kRows; ++row) {
    if (!touchesTextRow(rows, row)) continue;
    // One wanted pixel row brings in its whole text row: asking for row 30 draws text row 2, pixel
    // rows 28 to 41.
    rendered |= textPixelRows(row, row + 1);
    for (int column = 0; column < Video::kColumns; ++column) {
      Cell cell = v.cell(column, row);
      auto [fore, back, underline] = cellColours(v, cell, blinkOn);
      // A non-empty dot pattern replaces the cell's character but keeps the colours of its
      // attribute.
      if (const uint8_t dots = v.dots(column, row); dots && v.dotShape() != DotShape::None) {
        renderDots(&frame[row * kGlyphHeight * Video::kWidth + column * 8], v.dotShape(), dots,
                   fore, back);
        continue;
      }
      for (int y = 0; y < kGlyphHeight; ++y) {
        // The underline replaces the glyph's own bits on its line. The font holds 14 bytes per
        // character, so 'A' (65) starts at byte 910.
        uint8_t bits =
            (underline && y == kUnderlineRow) ? 0xFF : kRomFont[cell.ch * kGlyphHeight + y];
        Rgb* out = &frame[(row * kGlyphHeight + y) * Video::kWidth + column * 8];
        // Bit 7 is the leftmost pixel.
        for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? fore : back;
      }
    }
  }
  return rendered;
}

PixelRows renderGraphics(Frame& frame, const Video& v, const PixelRows& rows) {
  Rgb colours[16];
  // The 16 colours are looked up once per call, not once per pixel.
  for (int i = 0; i < 16; ++i) colours[i] = v.colour(i);
  for (int y = 0; y < Video::kHeight; ++y) {
    if (!rows[static_cast<size_t>(y)]) continue;
    Rgb* out = &frame[y * Video::kWidth];
    const uint8_t* in = v.pixelRow(y);
    // The mask keeps the index inside the 16 colours whatever the pixel byte holds.
    for (int x = 0; x < Video::kWidth; ++x) out[x] = colours[in[x] & 15];
  }
  return rows;
}

// The mouse position counts pixels in graphics and character cells in text modes, so the two
// branches clip against different limits.
void renderPointer(Frame& frame, const Video& v, const PixelRows& rows) {
  const Mouse& m = mouse();
  if (!m.visible()) return;
  if (v.graphics()) {
    for (int y = 0; y < 16; ++y) {
      int py = m.y() + y;
      if (py < 0 || py >= Video::kHeight || !rows[static_cast<size_t>(py)]) continue;
      for (int x = 0; x < 10; ++x) {
        int px = m.x() + x;
        if (px < 0 || px >= Video::kWidth) continue;
        if (kArrow[y][x] == ' ') continue;
        frame[py * Video::kWidth + px] = kArrow[y][x] == '#' ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
      }
    }
    return;
  }
  // Text modes: the cell under the pointer shows inverted, drawn only over a text row
  // just rendered (inverting twice would undo it).
  if (m.x() < 0 || m.x() >= Video::kColumns || m.y() < 0 || m.y() >= Video::kRows) return;
  // Testing the first pixel row is enough, since renderText reports text rows only as a whole.
  if (!rows[static_cast<size_t>(m.y() * kGlyphHeight)]) return;
  for (int y = 0; y < kGlyphHeight; ++y) {
    Rgb* out = &frame[(m.y() * kGlyphHeight + y) * Video::kWidth + m.x() * 8];
    for (int x = 0; x < 8; ++x) {
      out[x] = Rgb{static_cast<uint8_t>(255 - out[x].r), static_cast<uint8_t>(255 - out[x].g),
                   static_cast<uint8_t>(255 - out[x].b)};
    }
  }
}
}  // namespace

PixelRows renderRows(Frame& frame, const Video& video, const PixelRows& rows, bool pointer,
                     bool blinkOn) {
  PixelRows rendered = video.graphics() ? renderGraphics(frame, video, rows)
                                        : renderText(frame, video, rows, blinkOn);
  if (pointer) renderPointer(frame, video, rendered);
  return rendered;
}

void renderScreen(Frame& frame, bool pointer, bool blinkOn) {
  renderRows(frame, video(), PixelRows().set(), pointer, blinkOn);
}

PixelRows textPixelRows(int first, int last) {
  PixelRows rows;
  // Clamping both ends makes rows off the screen vanish: (-1, 1) gives pixel rows 0 to 13, and an
  // empty or reversed range gives none.
  for (int y = std::max(first, 0) * kGlyphHeight; y < std::min(last, Video::kRows) * kGlyphHeight;
       ++y) {
    rows.set(static_cast<size_t>(y));
  }
  return rows;
}

PixelRows pointerRows(const Video& video) {
  const Mouse& m = mouse();
  PixelRows rows;
  if (!m.visible()) return rows;
  if (!video.graphics()) {
    // Only the column needs a test here; textPixelRows clips the row.
    if (m.x() < 0 || m.x() >= Video::kColumns) return rows;
    return textPixelRows(m.y(), m.y() + 1);
  }
  for (int y = std::max(m.y(), 0); y < std::min(m.y() + 16, Video::kHeight); ++y) {
    rows.set(static_cast<size_t>(y));
  }
  return rows;
}

Rgb cursorColour(const Video& v) {
  // The on phase is passed so that a blinking cell still gives its foreground.
  return cellColours(v, v.cell(v.cursorColumn(), v.cursorRow()), true).fore;
}

Rgb cursorColour() { return cursorColour(video()); }

}  // namespace pc
