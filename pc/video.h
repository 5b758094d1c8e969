#pragma once
// The video adapter: text modes 3 (80x25 colour) and 7 (80x25 monochrome), graphics
// mode 10h (640x350, 16 colours), the 16 EGA palette registers, the bright-background
// switch, the cursor and the BIOS teletype with its scrolling text window. Every write
// marks what changed so that a host presents only that.

#include <array>
#include <bitset>
#include <cstdint>
#include <span>

namespace pc {

// Adapter and display codes as the video BIOS reports them.
enum : int {
  kAdapterNone = 0,
  kAdapterMda = 1,
  kAdapterCga = 2,
  kAdapterEga = 3,
  kAdapterMcga = 4,
  kAdapterVga = 5,
};
enum : int {
  kDisplayNone = 0,
  kDisplayMono = 1,
  kDisplayColour = 2,
  kDisplayEnhancedColour = 3,
  kDisplayAnalogMono = 4,
  kDisplayAnalogColour = 5,
};
// BIOS video modes.
enum : int { kModeColourText = 3, kModeMonoText = 7, kModeGraphics = 0x10 };

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  friend bool operator==(Cell, Cell) = default;
};

// Dot cells, an addition of this platform to the PC's text modes: a host that can show
// a text cell as a grid of dots (a terminal's Braille patterns or sextants, dots drawn in
// a window) says which grid; a program may then give a cell a dot pattern beside its
// character and attribute. The dots show in the attribute's foreground on its
// background; a host that shows no dots shows the character instead.
enum class DotShape : uint8_t {
  None,
  Braille,  // 2 x 4 dots a cell
  Sextant,  // 2 x 3 dots a cell
};
inline constexpr int kDotColumns = 2;
inline constexpr int dotRows(DotShape shape) {
  return shape == DotShape::Braille ? 4 : shape == DotShape::Sextant ? 3 : 0;
}
// The bit of the dot in `column` (0-1) and `row` (0 at the top) of a dot pattern.
inline constexpr uint8_t dotBit(int column, int row) {
  return static_cast<uint8_t>(1u << (row * kDotColumns + column));
}

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
};

class Video {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 350;
  static constexpr int kCells = kColumns * kRows;

  // What changed since the host last presented.
  struct Damage {
    bool all = true;  // mode change or explicit full redraw
    std::bitset<kCells> cells;
    std::bitset<kHeight> pixelRows;
    bool palette = false;
    bool cursor = false;
    bool any() const { return all || cells.any() || pixelRows.any() || palette || cursor; }
  };

  void powerOn(int adapter, int display, int mode);

  int adapter() const { return adapter_; }
  int display() const { return display_; }

  // Sets a BIOS video mode: clears the screen (text: blanks in attribute 7; graphics:
  // colour 0), homes the cursor, resets the text window to the whole screen and the
  // palette to its power-on values. Unknown modes fall back to mode 3.
  void setMode(int mode);
  int mode() const { return mode_; }
  bool graphics() const { return mode_ == kModeGraphics; }

  // Text cells, 0-based. Outside the screen reads give a blank and writes do nothing.
  Cell cell(int column, int row) const;
  void setCell(int column, int row, Cell cell);

  // The dot cells the host shows (None: none); the host sets it at power-on.
  void setDotShape(DotShape shape);
  DotShape dotShape() const { return dotShape_; }
  // A cell's dot pattern (dotBit), 0 for a cell that shows its character. setCell()
  // makes a cell a character cell again; a pattern of 0 is a character cell.
  uint8_t dots(int column, int row) const;
  void setDotCell(int column, int row, Cell cell, uint8_t dots);

  // Graphics pixels (colour index 0-15), 0-based.
  uint8_t pixel(int x, int y) const;
  // Graphics pixel row `y` (0 <= y < kHeight), kWidth colour indexes.
  const uint8_t* pixelRow(int y) const { return &pixels_[static_cast<size_t>(y) * kWidth]; }
  void setPixel(int x, int y, uint8_t colour);
  // A run of pixels from (x, y) to the right on one row, clipped to the screen: the same
  // as setPixel for each, in one call for drawing that covers large areas every frame.
  void setPixels(int x, int y, std::span<const uint8_t> colours);

  // Cursor, 0-based.
  void setCursor(int column, int row);
  int cursorColumn() const { return cursorColumn_; }
  int cursorRow() const { return cursorRow_; }
  void setCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }

  // The teletype's text window, 0-based and inclusive; the cursor goes to its top left.
  void setTextWindow(int left, int top, int right, int bottom);
  int windowLeft() const { return windowLeft_; }
  int windowTop() const { return windowTop_; }
  int windowRight() const { return windowRight_; }
  int windowBottom() const { return windowBottom_; }
  // Blank the text window in `attr` and put the cursor at its top left.
  void clearTextWindow(uint8_t attr);
  // BIOS-style teletype in text modes: CR to the window's left edge, LF to the next row
  // (scrolling the window up at its bottom), BS one left, BEL ignored, any other byte
  // written with `attr` at the cursor, then the cursor advances, wrapping at the
  // window's right edge.
  void teletype(uint8_t ch, uint8_t attr);
  // A host that also needs the teletype's output as a stream (plain lines on a pipe)
  // sets a tap; it sees every byte teletype() gets, and `cleared` (if given) hears of
  // every clearTextWindow(), where a page ends.
  using TeletypeTap = void (*)(uint8_t ch, void* context);
  using ClearTap = void (*)(void* context);
  void setTeletypeTap(TeletypeTap tap, void* context, ClearTap cleared = nullptr) {
    tap_ = tap;
    clearTap_ = cleared;
    tapContext_ = context;
  }

  // Palette registers hold 6-bit EGA colour values (bits: 0 b, 1 g, 2 r, 3 B, 4 G, 5 R).
  uint8_t palette(int reg) const { return palette_[reg & 15]; }
  void setPalette(int reg, uint8_t value);
  static uint8_t defaultPalette(int reg);
  static Rgb egaColour(uint8_t value);
  // The colour an index (0-15) shows on screen now. In text modes the standard
  // colours (brown, not dark yellow); in graphics through the palette registers.
  Rgb colour(int index) const;

  // Attribute bit 7: bright background (true) or blinking (false).
  void setBrightBackground(bool on);
  bool brightBackground() const { return brightBackground_; }

  const Damage& damage() const { return damage_; }
  void clearDamage();
  void markAll() { damage_.all = true; }

 private:
  void markCell(int column, int row) { damage_.cells.set(row * kColumns + column); }
  void scrollWindowUp(uint8_t attr);

  int adapter_ = kAdapterVga;
  int display_ = kDisplayAnalogColour;
  int mode_ = kModeColourText;
  std::array<Cell, kCells> cells_{};
  std::array<uint8_t, kCells> dots_{};
  DotShape dotShape_ = DotShape::None;
  std::array<uint8_t, kWidth * kHeight> pixels_{};
  bool pixelsClear_ = true;  // every pixel 0
  std::array<uint8_t, 16> palette_{};
  int cursorColumn_ = 0, cursorRow_ = 0;
  bool cursorVisible_ = true;
  int windowLeft_ = 0, windowTop_ = 0, windowRight_ = kColumns - 1, windowBottom_ = kRows - 1;
  bool brightBackground_ = false;
  Damage damage_;
  TeletypeTap tap_ = nullptr;
  ClearTap clearTap_ = nullptr;
  void* tapContext_ = nullptr;
};

Video& video();

}  // namespace pc
