// The screen painter: what it writes, read back through a small terminal model, matches
// the stand-in PC's screen; a changed cell costs little; colours in each terminal kind.

#include "pc/host/terminal/screen_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "pc/machine.h"

namespace pc::term {
namespace {

// A terminal that understands what the painter writes: cursor moves (absolute and
// relative, carriage return), clears, SGR colours (true colour and the 16 ANSI colours),
// cursor visibility, UTF-8 text and REP.
class TerminalModel {
 public:
  // Stands for the terminal's own default colour (SGR 39 and 49).
  static constexpr Rgb kTerminalDefault{1, 2, 3};

  // What one position of the terminal shows. The defaults are also the pen after SGR 0: grey on
  // black, not kTerminalDefault, so a test that expects the terminal's default colours passes only
  // if the painter writes 39 and 49 itself.
  struct Cell {
    char32_t ch = ' ';
    Rgb fg{170, 170, 170}, bg{0, 0, 0};
    bool blink = false, underline = false, bold = false, reverse = false;
  };

  // `lineFeeds`: output is not post-processed, so a line feed may come and goes down.
  TerminalModel(int columns, int rows, bool lineFeeds = false)
      : columns_(columns), rows_(rows), lineFeeds_(lineFeeds), cells_(columns * rows) {}

  // Takes one whole frame; an escape sequence cut off at the end of `bytes` fails the test. The
  // ASSERT macros return from the function they stand in, which must therefore be void: a failure
  // here drops the rest of the frame, while one inside put() or csi() leaves only that call and
  // the loop goes on.
  void feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      unsigned char b = bytes[i];
      if (b == 0x1b) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences expected";
        // Parameters run up to the first byte in 0x40-0x7e, the final byte that names the command.
        // For "\x1b[12;5H" csi() gets "12;5" and 'H'.
        size_t j = i + 2;
        while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7e)) ++j;
        ASSERT_LT(j, bytes.size());
        csi(bytes.substr(i + 2, j - i - 2), bytes[j]);
        i = j + 1;
        continue;
      }
      if (b == '\r') {
        column_ = 0;
        ++i;
        continue;
      }
      if (b == '\n') {  // raw output: down a row, the column kept
        ASSERT_TRUE(lineFeeds_) << "a line feed where output is post-processed";
        ASSERT_LT(row_ + 1, rows_) << "a line feed on the last row scrolls";
        ++row_;
        ++i;
        continue;
      }
      ASSERT_GE(b, 0x20) << "no other control bytes in a frame";
      // One UTF-8 character.
      int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or
      // four bytes. E2 95 94 gives 2, then 0x95, then 0x2554, the corner of a double frame.
      char32_t ch = length == 1 ? b : b & (0x3F >> (length - 1));
      for (int k = 1; k < length; ++k) ch = (ch << 6) | (bytes[i + k] & 0x3F);
      i += length;
      put(ch);
    }
  }

  // Every printed character comes through here, those repeated by REP included, so written_ counts
  // cells written and not bytes received.
  void put(char32_t ch) {
    ASSERT_TRUE(column_ >= 0 && column_ < columns_ && row_ >= 0 && row_ < rows_);
    Cell& cell = cells_[row_ * columns_ + column_];
    // The whole pen is copied first, colours and flags, and its own character is then replaced.
    cell = pen_;
    cell.ch = ch;
    last_ = ch;
    // In the last column the cursor stays put, so a further character overwrites that cell instead
    // of going to the next row.
    if (column_ < columns_ - 1) ++column_;  // auto-wrap is off
    ++written_;
  }

  // The reference points into the model's own cells and is valid only as long as the model lives.
  const Cell& at(int column, int row) const { return cells_[row * columns_ + column]; }
  int column() const { return column_; }
  int row() const { return row_; }
  bool cursorVisible() const { return cursorVisible_; }
  int written() const { return written_; }
  // SGR colour codes seen so far (30-49, 90-107, 38/48 with their parts).
  int colourCodes() const { return colourCodes_; }
  // Goes through code page 437 and back to UTF-8, so that a row can be searched as a plain string.
  // A character without a code there becomes '?'.
  std::string rowText(int row) const {
    std::string out;
    for (int c = 0; c < columns_; ++c) {
      char32_t ch = at(c, row).ch;
      int code = unicodeToCp437(ch);
      out += cp437GlyphUtf8(code < 0 ? '?' : static_cast<uint8_t>(code));
    }
    return out;
  }

 private:
  // Takes 0-15 in ANSI order, in which red is 1 and blue is 4; in a PC attribute it is the other
  // way round. The background of attribute 0x1E is PC colour 1, blue, and must arrive here as 4,
  // from SGR 44. Colour 3 is the PC's brown, not a dark yellow.
  static Rgb ansi(int n) {
    static const Rgb kAnsi[16] = {{0, 0, 0},     {170, 0, 0},    {0, 170, 0},    {170, 85, 0},
                                  {0, 0, 170},   {170, 0, 170},  {0, 170, 170},  {170, 170, 170},
                                  {85, 85, 85},  {255, 85, 85},  {85, 255, 85},  {255, 255, 85},
                                  {85, 85, 255}, {255, 85, 255}, {85, 255, 255}, {255, 255, 255}};
    return kAnsi[n];
  }

  // Carries out one control sequence. `params` is the text between "\x1b[" and the final byte. A
  // command the painter is not expected to use fails the test, so new output from the painter
  // needs a case here first.
  void csi(const std::string& params, char final) {
    std::vector<int> p;
    std::string privateMark;
    std::string text = params;
    if (!text.empty() && text[0] == '?') {
      privateMark = "?";
      text = text.substr(1);
    }
    // -1 marks a parameter left out, which is not the same as a written 0: ";9" gives -1 and 9,
    // and 'H' then means row 1, column 9.
    int value = -1;
    for (char c : text) {
      if (c == ';') {
        p.push_back(value);
        value = -1;
      } else {
        value = (value < 0 ? 0 : value) * 10 + (c - '0');
      }
    }
    // The last parameter has no semicolon after it and is stored here. The list therefore holds at
    // least one entry, and a bare "\x1b[m" gives a single -1, taken below as 0, the reset.
    p.push_back(value);
    auto get = [&](size_t i, int fallback) { return i < p.size() && p[i] >= 0 ? p[i] : fallback; };
    if (!privateMark.empty()) {
      // Mode 25 is cursor visibility, 'h' to show and anything else to hide. Other private modes
      // are accepted and have no effect on the model.
      if (get(0, 0) == 25) cursorVisible_ = final == 'h';
      return;
    }
    switch (final) {
      // The sequence counts from 1, the model from 0. The result is not clamped: a position off
      // the screen shows up in put() when something is printed there.
      case 'H':
        row_ = get(0, 1) - 1;
        column_ = get(1, 1) - 1;
        break;
      // The relative moves stop at the edges and never scroll.
      case 'A': row_ = std::max(0, row_ - get(0, 1)); break;
      case 'B': row_ = std::min(rows_ - 1, row_ + get(0, 1)); break;
      case 'C': column_ = std::min(columns_ - 1, column_ + get(0, 1)); break;
      case 'D': column_ = std::max(0, column_ - get(0, 1)); break;
      // REP prints with the pen and at the position of this moment, through put(), so the cursor
      // advances as for ordinary text. last_ is 0 until something has been printed, which the
      // check turns into a failure.
      case 'b':
        ASSERT_GE(last_, U' ') << "REP after no character";
        for (int k = get(0, 1); k > 0; --k) put(last_);
        break;
      // Clears the whole screen whatever the parameter, to the pen's current colours but without
      // its flags, and leaves the cursor where it is.
      case 'J':
        for (Cell& c : cells_) c = Cell{' ', pen_.fg, pen_.bg};
        break;
      case 'm':
        // The parameters apply from left to right, so "0;91;40" resets first and then sets both
        // colours.
        for (size_t i = 0; i < p.size(); ++i) {
          int n = p[i] < 0 ? 0 : p[i];
          if (n == 0) {
            pen_ = Cell{};
          } else if (n == 1) {
            // Bold is kept as a flag and does not brighten the colour, so a test can tell a bright
            // foreground reached through bold (brown plus the flag) from one written as 93.
            pen_.bold = true;
          } else if (n == 4) {
            pen_.underline = true;
          } else if (n == 5) {
            pen_.blink = true;
          } else if (n == 7) {
            pen_.reverse = true;
          } else if (n == 38 || n == 48) {
            ++colourCodes_;
            // Only the direct form 38;2;r;g;b is accepted; an indexed colour, 38;5;n, fails.
            ASSERT_EQ(get(i + 1, 0), 2);
            Rgb rgb{uint8_t(get(i + 2, 0)), uint8_t(get(i + 3, 0)), uint8_t(get(i + 4, 0))};
            (n == 38 ? pen_.fg : pen_.bg) = rgb;
            // Skips the 2 and the three components, which would otherwise be read as codes of
            // their own: in 38;2;170;85;0 the last 0 would reset the pen.
            i += 4;
          } else if (n == 39) {
            ++colourCodes_;
            pen_.fg = kTerminalDefault;
          } else if (n == 49) {
            ++colourCodes_;
            pen_.bg = kTerminalDefault;
          } else if (n >= 30 && n <= 37) {
            ++colourCodes_;
            pen_.fg = ansi(n - 30);
          } else if (n >= 90 && n <= 97) {
            ++colourCodes_;
            // The bright colours are the upper half of the table: 93 gives entry 11, yellow.
            pen_.fg = ansi(n - 90 + 8);
          } else if (n >= 40 && n <= 47) {
            ++colourCodes_;
            pen_.bg = ansi(n - 40);
          } else if (n >= 100 && n <= 107) {
            ++colourCodes_;
            pen_.bg = ansi(n - 100 + 8);
          } else {
            // The codes that switch off one attribute, such as 22 or 27, end up here too. In this
            // model an attribute goes off only with a reset.
            ADD_FAILURE() << "unexpected SGR " << n;
          }
        }
        break;
      default: ADD_FAILURE() << "unexpected CSI final " << final;
    }
  }

  int columns_, rows_;
  bool lineFeeds_;
  std::vector<Cell> cells_;
  Cell pen_;
  int column_ = 0, row_ = 0;
  bool cursorVisible_ = true;
  int written_ = 0;
  int colourCodes_ = 0;
  // The character REP repeats; 0 while nothing has been printed.
  char32_t last_ = 0;
};

// The capabilities not named here keep the defaults of TerminalCaps; tests that need REP or other
// glyphs set those on the result.
TerminalCaps Caps(ColourSupport colours, bool defaultColours = false) {
  TerminalCaps caps;
  caps.colours = colours;
  caps.defaultColours = defaultColours;
  return caps;
}

// The tests work on the one machine behind video() and mouse(), which a new painter or model does
// not reset. Tests that go through several cases call SetUp() again to start each from a freshly
// powered machine.
class ScreenPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MachineConfig config;
    config.adapter = kAdapterEga;
    config.display = kDisplayEnhancedColour;
    powerOn(config);
    // Bit 7 of an attribute then means a bright background instead of blinking.
    // expectModelMatches() relies on it, since it takes the background colour from all four upper
    // bits.
    video().setBrightBackground(true);
  }

  // Paints and feeds the model; returns the bytes written.
  std::string paint(ScreenPainter& painter, TerminalModel& model) {
    std::string out;
    painter.paint(video(), mouse(), out);
    model.feed(out);
    // Marks the changes as painted, so the next frame starts from what changes after this point.
    // Tests that call the painter directly have to do this themselves.
    video().clearDamage();
    return out;
  }

  // Cell (3, 3) as the terminal shows it once an 'X' in the attribute has been painted
  // over a first frame, on a fresh machine in the display mode (3 stays as it starts).
  TerminalModel::Cell shownCell(const TerminalCaps& caps, int mode, bool bright, uint8_t attr) {
    SetUp();
    if (mode != 3) video().setMode(mode);
    video().setBrightBackground(bright);
    ScreenPainter painter(caps);
    painter.resize(80, 25);
    TerminalModel model(80, 25);
    // This first frame draws the untouched screen, so the 'X' below goes through the path for a
    // changed cell and not the one for a full draw.
    paint(painter, model);
    // Cell is here the PC's cell, a character and an attribute byte; what the terminal shows is a
    // TerminalModel::Cell.
    video().setCell(3, 3, Cell{'X', attr});
    paint(painter, model);
    // Returned by value, because the model ends with this function.
    return model.at(3, 3);
  }

  // Every screen cell as the model shows it at the painter's origin.
  void expectModelMatches(const TerminalModel& model, const ScreenPainter& painter,
                          int pointerColumn = -1, int pointerRow = -1) {
    for (int row = 0; row < Video::kRows; ++row) {
      for (int column = 0; column < Video::kColumns; ++column) {
        Cell cell = video().cell(column, row);
        const auto& shown = model.at(painter.originColumn() + column, painter.originRow() + row);
        // Codes 0 and 255 are expected as blanks, like 32.
        char32_t glyph = cell.ch == 0 || cell.ch == 255 ? U' ' : cp437ToUnicode(cell.ch);
        // Attribute 0x1E splits into foreground 14 and background 1. The comparison also holds
        // with 16 colours, because the model's table has the same RGB values as the adapter's
        // palette. Bold, blink and underline are not compared here.
        Rgb fg = video().colour(cell.attr & 15), bg = video().colour(cell.attr >> 4);
        // The pointer is expected as the same cell with its colours exchanged. The default of -1,
        // -1 matches no cell.
        if (column == pointerColumn && row == pointerRow) std::swap(fg, bg);
        ASSERT_EQ(shown.ch, glyph) << column << "," << row;
        // A blank's foreground does not show: the painter keeps whichever it has.
        if (glyph != U' ') {
          ASSERT_EQ(shown.fg, fg) << column << "," << row;
        }
        ASSERT_EQ(shown.bg, bg) << column << "," << row;
      }
    }
  }
};

TEST_F(ScreenPainterTest, RandomChangesAlwaysShowTheScreen) {
  for (bool trueColour : {true, false}) {
    for (bool lineFeeds : {true, false}) {
      SCOPED_TRACE(lineFeeds ? "line feeds" : "no line feeds");
      ScreenPainter painter(Caps(trueColour ? ColourSupport::Direct : ColourSupport::Sixteen));
      // Painter and model have to agree: a line feed sent to a model built without them fails in
      // feed().
      painter.setLineFeeds(lineFeeds);
      TerminalModel model(80, 25, lineFeeds);
      painter.resize(80, 25);
      // The fixed seed gives each of the four combinations the same run of numbers, so a failing
      // frame can be reproduced. The screen itself is carried over from the run before, so each
      // new painter has to draw what it finds there.
      std::mt19937 random(7);
      for (int frame = 0; frame < 40; ++frame) {
        // The first frame scatters 2000 changes, some of them on the same cell; each later one
        // makes 0 to 59, so frames without a change occur as well.
        int changes = frame == 0 ? 2000 : static_cast<int>(random() % 60);
        for (int i = 0; i < changes; ++i) {
          video().setCell(random() % 80, random() % 25,
                          Cell{static_cast<uint8_t>(random()), static_cast<uint8_t>(random())});
        }
        paint(painter, model);
        expectModelMatches(model, painter);
      }
    }
  }
}

TEST_F(ScreenPainterTest, NothingChangedWritesNothing) {
  ScreenPainter painter;
  TerminalModel model(80, 25);
  painter.resize(80, 25);
  paint(painter, model);
  // Not even a colour reset or a cursor move may be sent for an unchanged screen.
  EXPECT_EQ(paint(painter, model), "");
}

TEST_F(ScreenPainterTest, OneChangedCellWritesLittle) {
  ScreenPainter painter(Caps(ColourSupport::Direct));
  TerminalModel model(80, 25);
  painter.resize(80, 25);
  // A visible cursor would have to be put back after the change, and those bytes would count
  // against the limit.
  video().setCursorVisible(false);
  paint(painter, model);
  video().setCell(40, 12, Cell{'X', 0x1E});
  std::string out = paint(painter, model);
  // A direct colour pair is the bulk of it: "\x1b[13;41H" takes 8 bytes,
  // "\x1b[38;2;255;255;85;48;2;0;0;170m" takes 31 and the character 1, together 40.
  EXPECT_LE(out.size(), 48u) << out;
  // The first frame writes each of the 80 x 25 cells once, the second only the changed one.
  EXPECT_EQ(model.written(), 2000 + 1);
  expectModelMatches(model, painter);
}

TEST_F(ScreenPainterTest, MovingAHighlightBetweenTwoSlotsCostsUnder100Bytes) {
  ScreenPainter painter;  // 16 colours
  TerminalModel model(80, 25);
  painter.resize(80, 25);
  video().setCursorVisible(false);
  // Each name must have at least 14 characters, blanks included, as exactly that many are read.
  auto slot = [](int column, int row, uint8_t attr, const char* name) {
    for (int i = 0; i < 14; ++i) video().setCell(column + i, row, Cell{uint8_t(name[i]), attr});
  };
  slot(10, 5, 0x1F, " SONG1.MOD    ");
  slot(24, 5, 0x30, " SONG2.MOD    ");
  paint(painter, model);
  // Only the attributes change, yet all 28 cells have to be written again, their blanks too,
  // because the background differs. The slots cover columns 10-23 and 24-37, so one move serves
  // both, and the limit leaves 72 bytes for that move and the colours.
  slot(10, 5, 0x30, " SONG1.MOD    ");
  slot(24, 5, 0x1F, " SONG2.MOD    ");
  std::string out = paint(painter, model);
  EXPECT_LT(out.size(), 100u) << out;
  expectModelMatches(model, painter);
}

TEST_F(ScreenPainterTest, ColoursInEachTerminalKind) {
  constexpr Rgb kBlack{0, 0, 0}, kGrey{170, 170, 170}, kWhite{255, 255, 255};
  // One attribute and how it must look. `mode` is 3 for colour text or 7 for monochrome; `bright`
  // chooses what attribute bit 7 does. 0xC0 in mode 3 is black on bright red (12) with it, and
  // black on red (4) with the blink flag without it.
  struct ColourCase {
    const char* name;
    TerminalCaps caps;
    int mode;
    bool bright;
    uint8_t attr;
    Rgb fg, bg;
    bool bold, blink, underline;
  };
  const TerminalCaps kDirect = Caps(ColourSupport::Direct), kSixteen = Caps(ColourSupport::Sixteen),
                     kEight = Caps(ColourSupport::Eight);
  // clang-format off
  const ColourCase cases[] = {
      {"true colour brown", kDirect, 3, true, 0x06, {170, 85, 0}, kBlack, false, false, false},
      {"true colour bright background", kDirect, 3, true, 0xC0, kBlack, {255, 85, 85}, false, false, false},
      {"ansi yellow on blue", kSixteen, 3, true, 0x1E, {255, 255, 85}, {0, 0, 170}, false, false, false},
      {"ansi bright background", kSixteen, 3, true, 0xC0, kBlack, {255, 85, 85}, false, false, false},
      {"ansi blinking without bright backgrounds", kSixteen, 3, false, 0xC0, kBlack, {170, 0, 0}, false, true, false},
      {"eight colours: bright background out of reach", kEight, 3, true, 0xC7, kGrey, {170, 0, 0}, false, false, false},
      {"eight colours: bright foreground through bold", kEight, 3, true, 0x0E, {170, 85, 0}, kBlack, true, false, false},
      {"mono bright", kSixteen, 7, true, 0x0F, kWhite, kBlack, false, false, false},
      {"mono underline", kSixteen, 7, true, 0x01, kGrey, kBlack, false, false, true},
      {"mono underline on a background", kSixteen, 7, true, 0x49, kWhite, kBlack, false, false, true},
      {"mono reverse", kSixteen, 7, false, 0x70, kBlack, kGrey, false, false, false},
      {"mono black on cyan is normal text", kSixteen, 7, true, 0x30, kGrey, kBlack, false, false, false},
      {"mono black on black is hidden", kSixteen, 7, true, 0x08, kBlack, kBlack, false, false, false},
      {"mono bit 7 brightens the inverse", kSixteen, 7, true, 0xF0, kBlack, kWhite, false, false, false},
      {"mono bit 7 on normal text", kSixteen, 7, true, 0xB0, kGrey, kBlack, false, false, false},
      {"mono bit 7 blinks without bright backgrounds", kSixteen, 7, false, 0xF0, kBlack, kGrey, false, true, false},
      {"mono colours become grey", kSixteen, 7, true, 0x1C, kWhite, kBlack, false, false, false},
      {"mono true colour", kDirect, 7, true, 0x1A, kWhite, kBlack, false, false, false},
      {"line mode grey on black is the terminal's default", Caps(ColourSupport::Sixteen, true), 3, false, 0x07,
       TerminalModel::kTerminalDefault, TerminalModel::kTerminalDefault, false, false, false},
      {"line mode true colour grey on blue", Caps(ColourSupport::Direct, true), 3, false, 0x17,
       TerminalModel::kTerminalDefault, {0, 0, 170}, false, false, false},
      {"line mode other colours stay", Caps(ColourSupport::Sixteen, true), 3, false, 0x0C, {255, 85, 85},
       TerminalModel::kTerminalDefault, false, false, false},
  };
  // clang-format on
  for (const ColourCase& c : cases) {
    const auto shown = shownCell(c.caps, c.mode, c.bright, c.attr);
    // The character is expected even where the text is hidden: with colours at hand, hiding means
    // black on black. Without colours a blank takes its place, as the test for ColourSupport::None
    // expects.
    EXPECT_EQ(shown.ch, U'X') << c.name;
    EXPECT_EQ(shown.fg, c.fg) << c.name;
    EXPECT_EQ(shown.bg, c.bg) << c.name;
    EXPECT_EQ(shown.bold, c.bold) << c.name;
    EXPECT_EQ(shown.blink, c.blink) << c.name;
    EXPECT_EQ(shown.underline, c.underline) << c.name;
  }
}

TEST_F(ScreenPainterTest, PointerIsAnInvertedCellNotInTheScreen) {
  ScreenPainter painter(Caps(ColourSupport::Direct));
  TerminalModel model(80, 25);
  painter.resize(80, 25);
  video().setCell(5, 6, Cell{'P', 0x1E});
  mouse().moveTo(5, 6);
  mouse().show();
  // Until the terminal has reported the mouse there is no pointer to show.
  paint(painter, model);
  expectModelMatches(model, painter);
  // From here on the painter may draw the pointer. The mouse has not moved and no cell has
  // changed, so the next frame has to notice the pointer by itself.
  painter.pointerReported();
  paint(painter, model);
  // The inversion exists only in what is sent; the screen memory a program would read keeps its
  // attribute.
  EXPECT_EQ(video().cell(5, 6), (Cell{'P', 0x1E}));
  expectModelMatches(model, painter, 5, 6);
  mouse().moveTo(6, 6);
  // Two cells differ now: the one the pointer left gets its own colours back, the one it entered
  // is inverted.
  std::string out = paint(painter, model);
  EXPECT_LT(out.size(), 120u);
  expectModelMatches(model, painter, 6, 6);
  mouse().hide();
  paint(painter, model);
  expectModelMatches(model, painter);
}

TEST_F(ScreenPainterTest, CentredInALargerTerminal) {
  ScreenPainter painter(Caps(ColourSupport::Direct));
  TerminalModel model(100, 30);
  painter.resize(100, 30);
  video().setCell(0, 0, Cell{'A', 0x1F});
  video().setCursor(2, 3);
  paint(painter, model);
  // The spare room is halved and rounded down: (100 - 80) / 2 = 10 columns and (30 - 25) / 2 = 2
  // rows.
  EXPECT_EQ(painter.originColumn(), 10);
  EXPECT_EQ(painter.originRow(), 2);
  expectModelMatches(model, painter);
  // The frame ends with the terminal's cursor on the PC's, moved by the origin: 2 + 10 and 3 + 2.
  EXPECT_EQ(model.column(), 12);
  EXPECT_EQ(model.row(), 5);
  EXPECT_TRUE(model.cursorVisible());
}

TEST_F(ScreenPainterTest, TooSmallOrGraphicsShowsANoticeUntilItPasses) {
  ScreenPainter painter;
  TerminalModel small(60, 20);
  painter.resize(60, 20);
  paint(painter, small);
  std::string text;
  // The three rows are joined, so the notice may stand in any of them.
  for (int row = 0; row < 3; ++row) text += small.rowText(row);
  EXPECT_NE(text.find("80 x 25"), std::string::npos) << text;
  EXPECT_FALSE(small.cursorVisible());
  EXPECT_EQ(paint(painter, small), "");  // shown once

  TerminalModel model(80, 25);
  // Once the size suffices, the same painter has to draw the full screen; nothing of the notice
  // may count as already shown.
  painter.resize(80, 25);
  paint(painter, model);
  expectModelMatches(model, painter);

  video().setMode(kModeGraphics);
  TerminalModel graphics(80, 25);
  // In graphics mode there are no text cells to compare, so only the notice in the top row is
  // checked.
  paint(painter, graphics);
  EXPECT_NE(graphics.rowText(0).find("graphics"), std::string::npos) << graphics.rowText(0);
}

TEST_F(ScreenPainterTest, RowsAsLinesKeepColoursAndDropTrailingBlanks) {
  video().setMode(kModeColourText);
  const char* notice = "Bye";
  for (int i = 0; notice[i]; ++i) video().setCell(i, 0, Cell{uint8_t(notice[i]), 0x0C});
  ScreenPainter painter;
  std::string lines = painter.rowsAsLines(video(), 1, 0);
  // Attribute 0x0C becomes 91 on 40 after a reset, and the 77 blanks behind the text are left out.
  // The closing reset comes before the line end, so the colour does not run into what the shell
  // prints next.
  EXPECT_EQ(lines, "\x1b[0;91;40mBye\x1b[0m\r\n");
}

}  // namespace
}  // namespace pc::term

namespace pc::term {
namespace {

TEST_F(ScreenPainterTest, WithoutColoursOnlyIntensityInverseUnderlineAndBlink) {
  // What remains of an attribute when no colour may be sent: bold for intensity, reverse for a
  // light background, and the two flags. 0x1F in mode 3 becomes plain bold, its blue background
  // being lost.
  struct Case {
    const char* name;
    int mode;
    bool bright;
    uint8_t attr;
    char32_t ch;
    bool bold, reverse, underline, blink;
  };
  const Case cases[] = {
      {"normal", 7, true, 0x07, U'X', false, false, false, false},
      {"bright", 7, true, 0x0F, U'X', true, false, false, false},
      {"inverse", 7, true, 0x70, U'X', false, true, false, false},
      {"bright inverse from bit 7", 7, true, 0xF0, U'X', true, true, false, false},
      {"blinking inverse", 7, false, 0xF0, U'X', false, true, false, true},
      {"underline", 7, true, 0x01, U'X', false, false, true, false},
      {"black on cyan reads as normal", 7, true, 0x30, U'X', false, false, false, false},
      {"hidden is a blank", 7, true, 0x00, U' ', false, false, false, false},
      {"colour class: white on blue", 3, true, 0x1F, U'X', true, false, false, false},
      {"colour class: highlight", 3, true, 0xF0, U'X', true, true, false, false},
  };
  for (const Case& c : cases) {
    const auto shown = shownCell(Caps(ColourSupport::None), c.mode, c.bright, c.attr);
    EXPECT_EQ(shown.ch, c.ch) << c.name;
    EXPECT_EQ(shown.bold, c.bold) << c.name;
    EXPECT_EQ(shown.reverse, c.reverse) << c.name;
    EXPECT_EQ(shown.underline, c.underline) << c.name;
    EXPECT_EQ(shown.blink, c.blink) << c.name;
  }
  // Every attribute in both text classes: never a colour code.
  for (int mode : {3, 7}) {
    SetUp();
    video().setMode(mode);
    video().setBrightBackground(true);
    ScreenPainter painter(Caps(ColourSupport::None));
    painter.resize(80, 25);
    TerminalModel model(80, 25);
    // The 256 attributes fill rows 0 to 2 and the first 16 columns of row 3, which is why the
    // lines are asked for up to row 3, column 80.
    for (int attr = 0; attr < 256; ++attr)
      video().setCell(attr % 80, attr / 80, Cell{'#', uint8_t(attr)});
    paint(painter, model);
    std::string lines = painter.rowsAsLines(video(), 3, 80);
    // The count includes 39 and 49, so the terminal's default colours may not be selected by code
    // either.
    EXPECT_EQ(model.colourCodes(), 0) << mode;
    // The SGR parameters in the lines, none of them a colour.
    for (size_t at = lines.find("\x1b["); at != std::string::npos;
         at = lines.find("\x1b[", at + 1)) {
      size_t end = lines.find('m', at);
      ASSERT_NE(end, std::string::npos);
      std::string params = lines.substr(at + 2, end - at - 2);
      size_t from = 0;
      // Walks the parameters between semicolons. "0;7" gives 0, then 7, and stops with `from` at
      // 4. The <= lets empty parameters run once, read as 0.
      while (from <= params.size()) {
        size_t semi = std::min(params.find(';', from), params.size());
        int n = std::atoi(params.substr(from, semi - from).c_str());
        EXPECT_TRUE(n < 30 || (n > 49 && n < 90) || n > 107) << params;
        from = semi + 1;
      }
    }
  }
}

TEST_F(ScreenPainterTest, AsciiLocaleDrawsFramesInTheLineDrawingSet) {
  // Supplies the line-drawing pairs and the strings that enter and leave that set; the bytes
  // expected below are xterm's, "\x1b(0" and "\x1b(B".
  TerminalInfo xterm = readTerminalInfo("xterm-256color");
  TerminalCaps caps = Caps(ColourSupport::Sixteen);
  caps.glyphs = std::make_shared<GlyphSet>(
      narrowGlyphs("ANSI_X3.4-1968", xterm.acsPairs, xterm.enterAcs, xterm.leaveAcs));
  ScreenPainter painter(caps);
  painter.resize(80, 25);
  std::string out;
  // Painted without a model, since TerminalModel fails on an escape that is not followed by '[',
  // as the switches between character sets are. Hence the explicit clearDamage().
  painter.paint(video(), mouse(), out);
  video().clearDamage();
  // In code page 437 a double frame's top (201, 205, 205, 187), the text, then 130, an e with an
  // acute accent, and 219, the full block. The frame becomes l, q, q, k in the line-drawing set
  // and the accented letter a plain e.
  const uint8_t top[] = {201, 205, 205, 187, ' ', 'O', 'K', ' ', 130, 219};
  for (int i = 0; i < 10; ++i) video().setCell(10 + i, 5, Cell{top[i], 0x1F});
  out.clear();
  painter.paint(video(), mouse(), out);
  for (unsigned char b : out) EXPECT_LT(b, 0x80);
  // The frame in the line-drawing set, the text out of it, the block as an inverse blank.
  EXPECT_NE(out.find("\x1b(0lqqk\x1b(B OK e"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[97;44m"), std::string::npos) << out;
  // A full block shows only its foreground, so the blank standing in for it takes the white of
  // 0x1F as its background and the blue as its foreground.
  EXPECT_NE(out.find("\x1b[34;107m "), std::string::npos) << out;
  // The same row as lines for after the screen ends out of the line-drawing set.
  for (int i = 0; i < 4; ++i) video().setCell(i, 0, Cell{top[i], 0x07});
  std::string lines = painter.rowsAsLines(video(), 0, 80);
  EXPECT_NE(lines.find("\x1b(0lqqk"), std::string::npos);
  EXPECT_EQ(lines.substr(lines.size() - 3), "\x1b(B");
}

}  // namespace
}  // namespace pc::term

namespace pc::term {
namespace {

TEST(CursorMoves, TheShortestSequenceForEachMove) {
  struct Case {
    int fromColumn, fromRow, column, row;
    const char* bytes;
  };
  // Positions count from 0, the sequences from 1. Ties matter as well: from 10,5 to 12,9 the
  // relative way, "\x1b[4B" and "\x1b[2C", takes 8 bytes, as many as "\x1b[10;13H", and the
  // absolute one is expected.
  const Case cases[] = {
      {-1, -1, 9, 4, "\x1b[5;10H"},                           // from an unknown place: absolute
      {-1, -1, 0, 0, "\x1b[H"},     {10, 5, 10, 5, ""},       // there already
      {10, 5, 11, 5, "\x1b[C"},                               // forward one
      {10, 5, 30, 5, "\x1b[20C"},   {10, 5, 9, 5, "\x1b[D"},  // back one
      {40, 5, 0, 5, "\r"},                                    // to the row's start
      {40, 5, 2, 5, "\x1b[38D"},  // as short as a return and two forward
      {10, 5, 10, 6, "\n"},       // down one, same column: a line feed
      {10, 5, 10, 8, "\n\n\n"},     {10, 5, 10, 9, "\x1b[4B"},      // line feeds while shorter
      {10, 9, 10, 6, "\x1b[3A"},    {10, 5, 11, 6, "\n\x1b[C"},     // shorter than absolute
      {10, 5, 13, 6, "\n\x1b[3C"},  {10, 5, 12, 9, "\x1b[10;13H"},  // as short: absolute
      {70, 3, 5, 20, "\x1b[21;6H"},                                 // absolute is shorter
      {70, 13, 0, 14, "\n\r"},
  };
  for (const Case& c : cases) {
    // The last argument permits line feeds, which the cases with "\n" depend on.
    EXPECT_EQ(ScreenPainter::cursorMove(c.fromColumn, c.fromRow, c.column, c.row, true), c.bytes)
        << c.fromColumn << "," << c.fromRow << " to " << c.column << "," << c.row;
  }
}

// The painter on a screen painted once (blank but for a's in columns 0-7 and 20-27 of row
// 0), without a cursor; each case then changes cells and expects the exact bytes of the
// next frame.
class PainterFrames : public ScreenPainterTest {
 protected:
  std::string frame(bool repeat, const std::function<void()>& change) {
    TerminalCaps caps = Caps(ColourSupport::Sixteen);
    caps.repeat = repeat;
    ScreenPainter painter(caps);
    TerminalModel model(80, 25);
    painter.resize(80, 25);
    video().setCursorVisible(false);
    for (int column : {0, 1, 2, 3, 4, 5, 6, 7, 20, 21, 22, 23, 24, 25, 26, 27}) {
      video().setCell(column, 0, Cell{'a', 0x07});
    }
    paint(painter, model);
    // Runs after the first frame, so the bytes returned stem from these changes alone.
    change();
    std::string out = paint(painter, model);
    // Exact bytes alone would not show that they are right; the model confirms that they lead to
    // the wanted screen.
    expectModelMatches(model, painter);
    return out;
  }
};

TEST_F(PainterFrames, CheapestSequenceForEachRun) {
  // 0x07 is the look of the screen before the change, so cells put with it need no colour code.
  auto put = [](int column, int row, uint8_t ch, uint8_t attr = 0x07) {
    video().setCell(column, row, Cell{ch, attr});
  };
  struct Case {
    const char* what;
    bool repeat;
    std::function<void()> change;
    const char* bytes;
  };
  // A row or column of 1 is left out of a move: "\x1b[;2H" is row 1, column 2. In the second case
  // six unchanged cells would cost 6 bytes, and the move over them costs 4.
  const Case cases[] = {
      {"an unchanged cell between two changes is written again (1 byte, not a move)", false,
       [&] { put(0, 0, 'X'), put(2, 0, 'Y'); }, "\x1b[HXaY"},
      {"a longer gap is a move", false, [&] { put(0, 0, 'X'), put(7, 0, 'Y'); }, "\x1b[HX\x1b[6CY"},
      {"a gap in another colour is a move even where short", false,
       [&] { put(1, 0, 'X'), put(2, 0, 'b', 0x0E), put(4, 0, 'Y'); },
       "\x1b[;2HX\x1b[93mb\x1b[C\x1b[37mY"},
      {"the colour is written only where it changes; a blank takes any foreground", false,
       [&] { put(3, 4, 'X', 0x0A), put(5, 4, 'Y', 0x0A), put(6, 4, ' ', 0x0C); },
       "\x1b[5;4H\x1b[92mX Y "},
      {"a run of one ASCII character with REP", true,
       [&] {
         // Columns 10-29, 20 cells: the character once and then REP for the other 19, 5 bytes
         // instead of 19.
         for (int c = 10; c < 30; ++c) put(c, 3, 'x');
       },
       "\x1b[4;11Hx\x1b[19b"},
      {"the same run without REP", false,
       [&] {
         for (int c = 10; c < 30; ++c) put(c, 3, 'x');
       },
       "\x1b[4;11Hxxxxxxxxxxxxxxxxxxxx"},
      {"a short run is cheaper written out", true,
       [&] {
         // For the two cells after the first, "\x1b[2b" would take 4 bytes against 2.
         for (int c = 10; c < 13; ++c) put(c, 3, 'x');
       },
       "\x1b[4;11Hxxx"},
      {"no REP after a character beyond ASCII", true,
       [&] {
         for (int c = 10; c < 20; ++c) put(c, 3, 205);
       },
       "\x1b[4;11H══════════"},
      {"REP over unchanged cells of the same look up to the last change", true,
       [&] {
         // Changes columns 8-19 and then, by the step of 9, column 28. Columns 20-27 hold an 'a'
         // from frame() already, so 8-28 is one run of 21: one character and 20 repeats.
         for (int c = 8; c <= 28; c += c == 19 ? 9 : 1) put(c, 0, 'a');
       },
       "\x1b[;9Ha\x1b[20b"},
      {"without REP the unchanged cells are skipped", false,
       [&] {
         // The same changes: twelve characters, then a 4-byte move over the eight unchanged cells,
         // then the last one.
         for (int c = 8; c <= 28; c += c == 19 ? 9 : 1) put(c, 0, 'a');
       },
       "\x1b[;9Haaaaaaaaaaaa\x1b[8Ca"},
  };
  for (const Case& c : cases) {
    // Without a fresh machine the changes of earlier cases would still be on the screen.
    SetUp();
    EXPECT_EQ(frame(c.repeat, c.change), c.bytes) << c.what;
  }
}

TEST_F(ScreenPainterTest, DotCellsAsBrailleOrSextantsInUtf8AndTheirCharacterElsewhere) {
  struct Case {
    DotShape shape;
    bool utf8;
    const char* shown;
  };
  // Both shapes have two columns, Braille with four rows and sextants with three. The top left and
  // bottom right dots are Braille bits 0 and 7, so U+2800 + 0x81 = U+2881.
  const Case cases[] = {
      {DotShape::Braille, true, "\xe2\xa2\x81"},      // U+2881
      {DotShape::Sextant, true, "\xf0\x9f\xac\x9f"},  // U+1FB1F
      {DotShape::Braille, false, nullptr},            // the cell's own character (a full block)
  };
  for (const Case& c : cases) {
    SetUp();
    video().setDotShape(c.shape);
    TerminalCaps caps = Caps(ColourSupport::Sixteen);
    if (!c.utf8)
      caps.glyphs = std::make_shared<GlyphSet>(narrowGlyphs("ANSI_X3.4-1968", "", "", ""));
    ScreenPainter painter(caps);
    painter.resize(80, 25);
    video().setCursorVisible(false);
    std::string out;
    painter.paint(video(), mouse(), out);
    video().clearDamage();
    const int rows = dotRows(c.shape);
    // The 219 is what the painter falls back on where dots cannot be shown.
    video().setDotCell(5, 5, Cell{219, 0x0A}, dotBit(0, 0) | dotBit(1, rows - 1));
    out.clear();
    painter.paint(video(), mouse(), out);
    if (c.shown) {
      EXPECT_NE(out.find(c.shown), std::string::npos) << static_cast<int>(c.shape) << " " << out;
    } else {
      for (unsigned char b : out) EXPECT_LT(b, 0x80) << out;
      // Column 5, row 5 counted from 1; the move shows that the cell was painted at all.
      EXPECT_NE(out.find("\x1b[6;6H"), std::string::npos) << out;
    }
  }
}

}  // namespace
}  // namespace pc::term
