/*
 * Keeps the screen contents: text cells with a parallel array of dot patterns, and a framebuffer
 * of colour indices. Setters compare before they store and note real changes in damage_, which
 * gathers until clearDamage. Teletype output, clearing and scrolling work inside the text window
 * and reach the cells through setCell and setDotCell, so they are tracked the same way. setMode
 * resets the contents and marks everything.
 */
#include "pc/video.h"

#include <algorithm>
#include <cstring>

namespace pc {

namespace {
// The standard 16 colours of the text modes (and of the power-on EGA palette).
constexpr std::array<uint8_t, 16> kPowerOnPalette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

bool onScreen(int column, int row) {
  return column >= 0 && column < Video::kColumns && row >= 0 && row < Video::kRows;
}
}  // namespace

Video& video() {
  static Video instance;
  return instance;
}

void Video::powerOn(int adapter, int display, int mode) {
  adapter_ = adapter;
  display_ = display;
  // Assigned directly, since setMode marks the whole screen anyway.
  brightBackground_ = false;
  setMode(mode);
}

void Video::setMode(int mode) {
  if (mode != kModeColourText && mode != kModeMonoText && mode != kModeGraphics) {
    mode = kModeColourText;
  }
  mode_ = mode;
  cells_.fill(Cell{' ', 7});
  dots_.fill(0);
  // Cleared only when a pixel was set: a program that stays in text mode never touches
  // the framebuffer's memory.
  if (!pixelsClear_) pixels_.fill(0);
  pixelsClear_ = true;
  palette_ = kPowerOnPalette;
  cursorColumn_ = cursorRow_ = 0;
  cursorVisible_ = !graphics();
  windowLeft_ = windowTop_ = 0;
  windowRight_ = kColumns - 1;
  windowBottom_ = kRows - 1;
  // Earlier marks can go: `all` covers them.
  damage_ = Damage{};
  damage_.all = true;
}

Cell Video::cell(int column, int row) const {
  if (!onScreen(column, row)) return Cell{};
  return cells_[row * kColumns + column];
}

// A plain cell replaces any dot pattern that was there, hence the 0.
void Video::setCell(int column, int row, Cell cell) { setDotCell(column, row, cell, 0); }

void Video::setDotShape(DotShape shape) {
  if (shape == dotShape_) return;
  dotShape_ = shape;
  damage_.all = true;
}

uint8_t Video::dots(int column, int row) const {
  return onScreen(column, row) ? dots_[row * kColumns + column] : 0;
}

void Video::setDotCell(int column, int row, Cell cell, uint8_t dots) {
  if (!onScreen(column, row)) return;
  const int index = row * kColumns + column;
  // Rewriting a cell with what it already holds leaves no damage, so a program may redraw its
  // whole screen cheaply.
  if (cells_[index] == cell && dots_[index] == dots) return;
  cells_[index] = cell;
  dots_[index] = dots;
  markCell(column, row);
}

uint8_t Video::pixel(int x, int y) const {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
  return pixels_[y * kWidth + x];
}

void Video::setPixel(int x, int y, uint8_t colour) {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
  uint8_t& target = pixels_[y * kWidth + x];
  colour &= 15;
  // True guarantees that every pixel is 0. It is not regained by painting pixels back to 0; only
  // setMode sets it again.
  pixelsClear_ = pixelsClear_ && colour == 0;
  if (target == colour) return;
  target = colour;
  damage_.pixelRows.set(y);
}

void Video::setPixels(int x, int y, std::span<const uint8_t> colours) {
  if (y < 0 || y >= kHeight) return;
  // Clips to the row: 10 colours at x = -3 give first 0 and end 7, so colours[3] lands in column
  // 0.
  const int first = std::max(x, 0),
            end = std::min<int>(kWidth, x + static_cast<int>(colours.size()));
  // Sixteen pixels at a time, without branches: drawing that covers large areas every
  // frame (scopes) and a whole row a frame from an attached program both come this way.
  using Sixteen = uint8_t __attribute__((vector_size(16)));
  uint8_t* row = &pixels_[static_cast<size_t>(y) * kWidth];
  const uint8_t* from = colours.data() - x;
  Sixteen differ{}, set{};
  int i = first;
  for (; i + 16 <= end; i += 16) {
    Sixteen colour, old;
    std::memcpy(&colour, from + i, sizeof colour);
    std::memcpy(&old, row + i, sizeof old);
    colour &= 15;
    // Gathers every changed bit of the run; the pixels are stored regardless, and the row is
    // marked once at the end.
    differ |= old ^ colour;
    set |= colour;
    std::memcpy(row + i, &colour, sizeof colour);
  }
  // Folds the 16 lanes into single bytes, which the loop for the last 0 to 15 pixels then
  // continues.
  uint8_t differs = 0, sets = 0;
  for (int k = 0; k < 16; ++k) {
    differs |= differ[k];
    sets |= set[k];
  }
  for (; i < end; ++i) {
    const uint8_t colour = from[i] & 15;
    differs |= row[i] ^ colour;
    sets |= colour;
    row[i] = colour;
  }
  if (sets) pixelsClear_ = false;
  if (differs) damage_.pixelRows.set(y);
}

void Video::setCursor(int column, int row) {
  column = std::clamp(column, 0, kColumns - 1);
  row = std::clamp(row, 0, kRows - 1);
  if (column == cursorColumn_ && row == cursorRow_) return;
  cursorColumn_ = column;
  cursorRow_ = row;
  damage_.cursor = true;
}

void Video::setCursorVisible(bool visible) {
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  damage_.cursor = true;
}

void Video::setTextWindow(int left, int top, int right, int bottom) {
  windowLeft_ = std::clamp(left, 0, kColumns - 1);
  // The lower bound is the left edge just clamped, so the window holds at least one column: left
  // 10 with right 3 gives right 10. The rows work alike.
  windowRight_ = std::clamp(right, windowLeft_, kColumns - 1);
  windowTop_ = std::clamp(top, 0, kRows - 1);
  windowBottom_ = std::clamp(bottom, windowTop_, kRows - 1);
  setCursor(windowLeft_, windowTop_);
}

void Video::clearTextWindow(uint8_t attr) {
  // Called before any cell changes, so the tap can still find the old contents.
  if (clearTap_) clearTap_(tapContext_);
  for (int row = windowTop_; row <= windowBottom_; ++row) {
    for (int column = windowLeft_; column <= windowRight_; ++column) {
      setCell(column, row, Cell{' ', attr});
    }
  }
  setCursor(windowLeft_, windowTop_);
}

void Video::scrollWindowUp(uint8_t attr) {
  // Top row first, so that each row is read before it is overwritten. In a window one row high
  // nothing is copied and the row is just blanked.
  for (int row = windowTop_; row < windowBottom_; ++row) {
    for (int column = windowLeft_; column <= windowRight_; ++column) {
      setDotCell(column, row, cell(column, row + 1), dots(column, row + 1));
    }
  }
  for (int column = windowLeft_; column <= windowRight_; ++column) {
    setCell(column, windowBottom_, Cell{' ', attr});
  }
}

void Video::teletype(uint8_t ch, uint8_t attr) {
  // The tap gets every character, control codes included, before it takes effect.
  if (tap_) tap_(ch, tapContext_);
  // setCursor limits the cursor to the screen, not to the window, so one left outside is pulled to
  // the nearest edge first.
  int column = std::clamp(cursorColumn_, windowLeft_, windowRight_);
  int row = std::clamp(cursorRow_, windowTop_, windowBottom_);
  switch (ch) {
    case '\r': column = windowLeft_; break;
    // Moves down only and keeps the column; a new line from the left edge takes '\r' as well.
    case '\n':
      if (row == windowBottom_) {
        scrollWindowUp(attr);
      } else {
        ++row;
      }
      break;
    // Moves without erasing, and stops at the window's left edge.
    case '\b':
      if (column > windowLeft_) --column;
      break;
    case 7:  // bell
      break;
    default:
      setCell(column, row, Cell{ch, attr});
      // Wraps at once, not at the next character: writing the window's bottom right cell scrolls
      // immediately, and that character ends up one row higher.
      if (++column > windowRight_) {
        column = windowLeft_;
        if (row == windowBottom_) {
          scrollWindowUp(attr);
        } else {
          ++row;
        }
      }
      break;
  }
  setCursor(column, row);
}

void Video::setPalette(int reg, uint8_t value) {
  reg &= 15;
  value &= 0x3F;
  if (palette_[reg] == value) return;
  palette_[reg] = value;
  damage_.palette = true;
}

uint8_t Video::defaultPalette(int reg) { return kPowerOnPalette[reg & 15]; }

Rgb Video::egaColour(uint8_t value) {
  // Each primary has a high-intensity bit (0x20 red, 0x10 green, 0x08 blue) worth two
  // thirds and a low-intensity bit (0x04, 0x02, 0x01) worth one third.
  auto level = [value](int high, int low) {
    // 0x14 gives red 0xAA from bit 0x04 and green 0x55 from bit 0x10, with no blue: brown.
    int thirds = ((value & high) ? 2 : 0) + ((value & low) ? 1 : 0);
    return static_cast<uint8_t>(thirds * 0x55);
  };
  return Rgb{level(0x04, 0x20), level(0x02, 0x10), level(0x01, 0x08)};
}

Rgb Video::colour(int index) const {
  index &= 15;
  // Text modes ignore palette_, so setPalette changes colours only in graphics.
  return egaColour(graphics() ? palette_[index] : kPowerOnPalette[index]);
}

void Video::setBrightBackground(bool on) {
  if (on == brightBackground_) return;
  brightBackground_ = on;
  damage_.all = true;
}

// Drops the marks alone; the contents stay as they are.
void Video::clearDamage() { damage_ = Damage{false, {}, {}, false, false}; }

}  // namespace pc
