#pragma once
// Brings a terminal from what it shows to what the stand-in PC's screen holds: only the
// cells that differ are written, colours as exact RGB, the ANSI colours or none at all
// (attributes then show through intensity, inverse, underline and blink), each CP437
// glyph in the terminal's character set, a dot cell as its Braille or sextant character
// in UTF-8, the mouse pointer as an inverted cell once the terminal has reported the
// mouse. Each run costs the fewest bytes the terminal allows: the shortest cursor move
// or the unchanged cells written again, a repeat (REP) for a run of one ASCII character, a
// colour only where it changes. The 80x25 screen sits centred in a larger terminal; a
// smaller one or the graphics mode gets a notice instead.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "pc/host/terminal/output_set.h"
#include "pc/mouse.h"
#include "pc/video.h"

namespace pc::term {

struct TerminalCaps {
  ColourSupport colours = ColourSupport::Sixteen;
  // Light grey on black, the attribute a line-mode program finds on the screen at
  // start, shows in the terminal's own default colours (as on a console it would).
  bool defaultColours = false;
  std::shared_ptr<const GlyphSet> glyphs;  // empty: UTF-8
  bool repeat = false;                     // REP (CSI n b) repeats the last ASCII character
};

class ScreenPainter {
 public:
  explicit ScreenPainter(TerminalCaps caps = {}, bool centred = true);

  // The terminal's size; the next paint redraws everything.
  void resize(int columns, int rows);
  // The terminal's contents are unknown (after a child program or a suspension).
  void invalidate();
  // The terminal has reported the mouse: from now on the pointer shows.
  void pointerReported() { pointerReported_ = true; }

  // Appends to `out` what brings the terminal up to date with `video` and the pointer.
  // Only the cells the video marks as damaged are read again: whoever clears the damage
  // between two frames without painting must invalidate() the painter.
  void paint(const Video& video, const Mouse& mouse, std::string& out);

  // The screen's rows 0 to lastRow - 1 in full and row lastRow up to lastColumn, with
  // their colours, as lines for the normal screen (trailing blanks dropped).
  std::string rowsAsLines(const Video& video, int lastRow, int lastColumn) const;

  // Where the screen's top-left cell is on the terminal (0-based).
  int originColumn() const { return originColumn_; }
  int originRow() const { return originRow_; }
  bool showingScreen() const { return shown_ == View::Screen; }
  // Writes a cursor move to the terminal's 0-based cell.
  static void moveTo(std::string& out, int column, int row);
  // The shortest sequence that moves the cursor from (fromColumn, fromRow) to (column,
  // row): an absolute move, or relative moves, line feeds (with `lineFeeds`) and a
  // carriage return. From an unknown place (-1) only the absolute move.
  static std::string cursorMove(int fromColumn, int fromRow, int column, int row, bool lineFeeds);
  // The terminal's output is not post-processed (no OPOST): a line feed only goes down.
  void setLineFeeds(bool on) { lineFeeds_ = on; }

 private:
  enum class View : uint8_t { Unknown, Screen, TooSmall, Graphics };
  enum : uint8_t { kBlink = 1, kUnderline = 2, kBold = 4, kReverse = 8 };

  struct Look {
    uint8_t ch = ' ';
    uint8_t fg = 7, bg = 0;  // PC colour indices
    uint8_t flags = 0;
    uint8_t dots = 0;  // a dot cell's pattern (then `ch` is not shown)
    friend bool operator==(Look, Look) = default;
  };
  struct Pen {
    uint8_t fg = 7, bg = 0, flags = 0;
    friend bool operator==(Pen, Pen) = default;
  };

  Look lookOf(const Video& video, int column, int row) const;
  // The bytes that show a look's character.
  const std::string& textOf(const Look& look) const;
  // Brings the cursor to the terminal's (column, row), where the screen's cell `index`
  // shows: by the shortest move, or by writing the unchanged cells before it again
  // where that is shorter.
  void placeCursor(std::string& out, int column, int row, int index);
  // Takes the video's dot shape; true when it changed.
  bool useDotShape(const Video& video);
  Pen penOf(const Look& look) const;
  // Whether the terminal's pen shows `look` as it is in the screen's cell `index`.
  bool fits(const Look& look, int index) const;
  void setPen(std::string& out, const Video& video, Pen pen, bool& known, Pen& current) const;
  void colourCode(std::string& out, const Video& video, uint8_t index, bool background) const;
  // Writes a glyph, switching the line-drawing set on or off as it needs; `lineDrawing`
  // is what the terminal has now (-1 unknown).
  void glyph(std::string& out, const Look& look, int& lineDrawing) const;
  void notice(std::string& out, const char* text);

  TerminalCaps caps_;
  std::shared_ptr<const GlyphSet> glyphs_;
  bool centred_;
  int columns_ = 80, rows_ = 25;
  int originColumn_ = 0, originRow_ = 0;
  View shown_ = View::Unknown;
  std::array<Look, Video::kCells> cells_{};
  // What the terminal has now: pen, cursor place (-1 unknown) and cursor visibility.
  bool penKnown_ = false;
  Pen pen_;
  int atColumn_ = -1, atRow_ = -1;
  int cursorShown_ = -1;
  int cursorCell_ = -1;  // the screen cell under the visible cursor, or -1
  int lineDrawing_ = -1;
  bool pointerReported_ = false;
  bool lineFeeds_ = false;
  int pointerCell_ = -1;  // the cell the pointer was drawn in, or -1
  // The characters of the dot cells, for the video's dot shape.
  DotShape dotShape_ = DotShape::None;
  std::array<std::string, 256> dotText_;
};

}  // namespace pc::term
