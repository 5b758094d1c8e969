#include "pc/host/render.h"

#include "pc/mouse.h"
#include "pc/host/rom_font.h"
#include "pc/host/text_look.h"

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
CellColours cellColours(Cell cell, bool blinkOn) {
  const Video& v = video();
  TextLook look = textLook(cell.attr, v.mode() == kModeMonoText, v.brightBackground());
  bool hidden = look.blink && !blinkOn;
  return {v.colour(hidden ? look.bg : look.fg), v.colour(look.bg), look.underline && !hidden};
}

// The monochrome underline's scan line in the 14-line cell.
constexpr int kUnderlineRow = 12;

void renderText(Frame& frame, bool blinkOn) {
  const Video& v = video();
  for (int row = 0; row < Video::kRows; ++row) {
    for (int column = 0; column < Video::kColumns; ++column) {
      Cell cell = v.cell(column, row);
      auto [fore, back, underline] = cellColours(cell, blinkOn);
      for (int y = 0; y < kGlyphHeight; ++y) {
        uint8_t bits = (underline && y == kUnderlineRow) ? 0xFF
                                                         : kRomFont[cell.ch * kGlyphHeight + y];
        Rgb* out = &frame[(row * kGlyphHeight + y) * Video::kWidth + column * 8];
        for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? fore : back;
      }
    }
  }
}

void renderGraphics(Frame& frame) {
  const Video& v = video();
  Rgb colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = v.colour(i);
  for (int y = 0; y < Video::kHeight; ++y) {
    for (int x = 0; x < Video::kWidth; ++x) {
      frame[y * Video::kWidth + x] = colours[v.pixel(x, y)];
    }
  }
}

void renderPointer(Frame& frame) {
  const Mouse& m = mouse();
  if (!m.visible()) return;
  if (video().graphics()) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 10; ++x) {
        int px = m.x() + x, py = m.y() + y;
        if (px < 0 || py < 0 || px >= Video::kWidth || py >= Video::kHeight) continue;
        if (kArrow[y][x] == ' ') continue;
        frame[py * Video::kWidth + px] = kArrow[y][x] == '#' ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
      }
    }
    return;
  }
  // Text modes: the cell under the pointer shows inverted.
  if (m.x() < 0 || m.x() >= Video::kColumns || m.y() < 0 || m.y() >= Video::kRows) return;
  for (int y = 0; y < kGlyphHeight; ++y) {
    Rgb* out = &frame[(m.y() * kGlyphHeight + y) * Video::kWidth + m.x() * 8];
    for (int x = 0; x < 8; ++x) {
      out[x] = Rgb{static_cast<uint8_t>(255 - out[x].r), static_cast<uint8_t>(255 - out[x].g),
                   static_cast<uint8_t>(255 - out[x].b)};
    }
  }
}
}  // namespace

void renderScreen(Frame& frame, bool pointer, bool blinkOn) {
  if (video().graphics()) {
    renderGraphics(frame);
  } else {
    renderText(frame, blinkOn);
  }
  if (pointer) renderPointer(frame);
}

Rgb cursorColour() {
  const Video& v = video();
  return cellColours(v.cell(v.cursorColumn(), v.cursorRow()), true).fore;
}

}  // namespace pc
