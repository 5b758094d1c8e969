// The output set chosen from the terminal's terminfo entry, the locale and the colour
// and dot settings: a table of TERM and LANG cases (terminfo read for real), and the
// characters written in an 8-bit locale.

#include "pc/host/terminal/output_set.h"

#include <gtest/gtest.h>

#include <string>

namespace pc::term {
namespace {

// What a case must come out as. Two fields have no direct counterpart in OutputSet: altScreen
// means enterScreen is not empty, and lineDrawing means at least one of the 256 characters is
// written through the terminal's line-drawing set.
struct Expected {
  bool cursor;
  ColourSupport colours;
  bool altScreen, mouse, titles, utf8, lineDrawing;
};

// The terminfo entries come from the machine running the test, so each named terminal has to be
// installed there. A missing one would give the results of the "no-such-terminal" row: no cursor
// addressing and no colours.
TEST(OutputSet, FromTermAndLang) {
  struct Case {
    const char* term;
    const char* lang;
    bool noColour, colorterm;
    Expected out;
  };
  using C = ColourSupport;
  // The outcome lists cursor, colours, altScreen, mouse, titles, utf8, lineDrawing, in that order.
  // Rows that differ in one input show which wins: xterm-256color with colorterm gives Direct, but
  // with noColour as well it gives None, and vt100 stays at None even with colorterm. In every row
  // utf8 and lineDrawing are opposites.
  const Case cases[] = {
      {"xterm-256color",
       "C.UTF-8",
       false,
       false,
       {true, C::Sixteen, true, true, true, true, false}},
      {"xterm-256color", "C.UTF-8", false, true, {true, C::Direct, true, true, true, true, false}},
      {"xterm-256color", "C.UTF-8", true, true, {true, C::None, true, true, true, true, false}},
      {"xterm-256color", "C", false, false, {true, C::Sixteen, true, true, true, false, true}},
      {"xterm-256color", "POSIX", false, false, {true, C::Sixteen, true, true, true, false, true}},
      {"xterm", "C.UTF-8", false, false, {true, C::Eight, true, true, true, true, false}},
      {"xterm-mono", "C.UTF-8", false, false, {true, C::None, true, true, false, true, false}},
      {"tmux-256color", "C", false, false, {true, C::Sixteen, true, true, false, false, true}},
      {"screen", "C.UTF-8", false, false, {true, C::Eight, true, true, false, true, false}},
      {"linux", "C", false, false, {true, C::Eight, false, true, false, false, true}},
      {"vt100", "C.UTF-8", false, false, {true, C::None, false, false, false, true, false}},
      {"vt100", "C", false, true, {true, C::None, false, false, false, false, true}},
      {"dumb", "C.UTF-8", false, false, {false, C::None, false, false, false, true, false}},
      {"no-such-terminal",
       "C.UTF-8",
       false,
       false,
       {false, C::None, false, false, false, true, false}},
      {"", "C.UTF-8", false, false, {false, C::None, false, false, false, true, false}},
  };
  for (const Case& c : cases) {
    std::string name = std::string(c.term) + " " + c.lang;
    OutputEnvironment env;
    env.terminal = readTerminalInfo(c.term);
    env.codeset = localeCodeset(c.lang);
    env.noColour = c.noColour;
    env.directColour = c.colorterm;
    OutputSet out = chooseOutputSet(env);
    EXPECT_EQ(out.cursorAddress, c.out.cursor) << name;
    EXPECT_EQ(out.colours, c.out.colours) << name;
    EXPECT_EQ(!out.enterScreen.empty(), c.out.altScreen) << name;
    // Both strings or neither: a program that could enter the alternate screen but not leave it
    // would strand the user there.
    EXPECT_EQ(out.enterScreen.empty(), out.leaveScreen.empty()) << name;
    EXPECT_EQ(out.mouse, c.out.mouse) << name;
    EXPECT_EQ(out.titles, c.out.titles) << name;
    EXPECT_EQ(out.glyphs->utf8, c.out.utf8) << name;
    EXPECT_EQ(out.glyphs->lineDrawing.any(), c.out.lineDrawing) << name;
  }
}

// The line-drawing set made available (enacs) where the entry has it and the set is used.
TEST(OutputSet, LineDrawingEnabledWhereTheEntryAsks) {
  // The enable string puts ASCII in G0 and the line-drawing set in G1. xterm-256color needs none
  // because its enter string, "\x1b(0", switches G0 itself.
  const struct {
    const char* term;
    const char* lang;
    const char* enable;
  } cases[] = {
      {"tmux-256color", "C", "\x1b(B\x1b)0"},
      {"screen", "C", "\x1b(B\x1b)0"},
      {"tmux-256color", "C.UTF-8", ""},  // UTF-8: the set is never used
      {"xterm-256color", "C", ""},       // no enacs in the entry
      {"vt100", "C", "\x1b(B\x1b)0"},
  };
  for (const auto& c : cases) {
    OutputEnvironment env;
    env.terminal = readTerminalInfo(c.term);
    env.codeset = localeCodeset(c.lang);
    EXPECT_EQ(chooseOutputSet(env).glyphs->enableLineDrawing, c.enable) << c.term << " " << c.lang;
  }
}

TEST(OutputSet, DotCellsAsPcDotsAndTheLocaleAllow) {
  struct Case {
    const char* setting;
    const char* codeset;
    bool linuxConsole;
    DotShape dots;
  };
  // The codeset is given directly, so no ISO-8859-1 locale has to be installed. It outranks the
  // setting: "braille" gives None there. An explicit "braille" in turn outranks linuxConsole.
  const Case cases[] = {
      {"", "UTF-8", false, DotShape::Braille},
      {"auto", "UTF-8", false, DotShape::Braille},
      {"", "UTF-8", true, DotShape::None},  // console fonts seldom have Braille
      {"braille", "UTF-8", true, DotShape::Braille},
      {"sextants", "UTF-8", false, DotShape::Sextant},
      {"blocks", "UTF-8", false, DotShape::None},
      {"nonsense", "UTF-8", false, DotShape::Braille},  // as auto
      {"braille", "ISO-8859-1", false, DotShape::None},
      {"", "ANSI_X3.4-1968", false, DotShape::None},
  };
  for (const Case& c : cases) {
    OutputEnvironment env;
    env.terminal = readTerminalInfo("xterm-256color");
    env.codeset = c.codeset;
    env.dotsSetting = c.setting;
    env.linuxConsole = c.linuxConsole;
    EXPECT_EQ(chooseOutputSet(env).dots, c.dots) << c.setting << " " << c.codeset;
  }
  // chooseOutputSet takes an unknown setting as auto without complaint, so this check is what
  // tells a misspelt name apart. It wants the exact word, plural included.
  EXPECT_TRUE(knownDotsSetting("sextants"));
  EXPECT_FALSE(knownDotsSetting("sextant"));
  // REP where the entry has it in the ECMA-48 form, not where it has none.
  EXPECT_TRUE(readTerminalInfo("xterm-256color").repeat);
  EXPECT_FALSE(readTerminalInfo("vt100").repeat);
}

TEST(OutputSet, CodesetNames) {
  EXPECT_TRUE(isUtf8Codeset("UTF-8"));
  EXPECT_TRUE(isUtf8Codeset("utf8"));
  EXPECT_FALSE(isUtf8Codeset("ANSI_X3.4-1968"));
  EXPECT_FALSE(isUtf8Codeset("ISO-8859-1"));
  EXPECT_EQ(localeCodeset("C.UTF-8"), "UTF-8");
  // This is glibc's name for the C locale's codeset; other C libraries may use another. An unknown
  // locale gives the same name, so it ends up with ASCII output.
  EXPECT_EQ(localeCodeset("C"), "ANSI_X3.4-1968");
  EXPECT_EQ(localeCodeset("no_SUCH.locale"), "ANSI_X3.4-1968");
}

TEST(GlyphSet, AsciiLocaleWritesOnlyAsciiAndTheLineDrawingSet) {
  TerminalInfo xterm = readTerminalInfo("xterm-256color");
  GlyphSet set = narrowGlyphs("ANSI_X3.4-1968", xterm.acsPairs, xterm.enterAcs, xterm.leaveAcs);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(set.text[i].size(), 1u) << i;
    ASSERT_EQ(set.plain[i].size(), 1u) << i;
    auto ch = static_cast<unsigned char>(set.text[i][0]);
    EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << i;
    EXPECT_TRUE(static_cast<unsigned char>(set.plain[i][0]) >= 0x20 &&
                static_cast<unsigned char>(set.plain[i][0]) < 0x7F)
        << i;
    // If 'q' (113) were marked as line drawing, it would appear as a horizontal line.
    if (i >= 0x20 && i < 0x7F) {
      EXPECT_EQ(set.text[i], std::string(1, static_cast<char>(i)));
      EXPECT_FALSE(set.lineDrawing[i]);
    }
  }
  EXPECT_EQ(set.enterLineDrawing, "\x1b(0");
  EXPECT_EQ(set.leaveLineDrawing, "\x1b(B");
  struct Case {
    uint8_t cp437;
    const char* text;
    bool lineDrawing;
    const char* plain;
  };
  // Where lineDrawing is true, text is the letter to send while the set is switched on: 205 is
  // sent as "q" and shows as a horizontal line, with "-" as its plain form. Double and single
  // lines share letters, so 196 is "q" too. The half blocks 220 and 223 become the lowest and
  // highest scan lines.
  const Case cases[] = {
      {201, "l", true, "+"},  {187, "k", true, "+"},  {200, "m", true, "+"},
      {188, "j", true, "+"},  {205, "q", true, "-"},  {186, "x", true, "|"},
      {196, "q", true, "-"},  {197, "n", true, "+"},  {181, "u", true, "+"},
      {198, "t", true, "+"},  {177, "a", true, "%"},  {176, ":", false, ":"},
      {220, "s", true, "_"},  {223, "o", true, "\""}, {219, " ", false, "#"},
      {130, "e", false, "e"}, {129, "u", false, "u"}, {248, "f", true, "o"},
      {27, "<", false, "<"},  {255, " ", false, " "}, {0, " ", false, " "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(set.text[c.cp437], c.text) << int(c.cp437);
    EXPECT_EQ(set.lineDrawing[c.cp437], c.lineDrawing) << int(c.cp437);
    EXPECT_EQ(set.plain[c.cp437], c.plain) << int(c.cp437);
  }
  // The text for 219 is a blank, like that for 0 and 255, so text alone can't tell a full block
  // from an empty cell.
  EXPECT_TRUE(set.solid[219]);
}

TEST(GlyphSet, LatinOneLocaleUsesItsOwnLettersAndATerminalWithoutLineDrawingAscii) {
  GlyphSet set = narrowGlyphs("ISO-8859-1", "", "", "");
  EXPECT_EQ(set.text[130], "\xe9");  // e acute
  EXPECT_EQ(set.text[225], "\xdf");  // sharp s
  // With xterm's set this was "l"; here it is the same "+" as the plain form.
  EXPECT_EQ(set.text[201], "+");
  EXPECT_EQ(set.text[205], "-");
  EXPECT_FALSE(set.lineDrawing.any());
  // The way back from typed bytes to CP437, indexed by byte minus 0x80: 0xE9 gives 130, the
  // reverse of text[130] above. The entries are int16_t because codes up to 255 and -1, for no
  // character, must both fit.
  std::array<int16_t, 128> input = narrowInputTable("ISO-8859-1");
  EXPECT_EQ(input[0xE9 - 0x80], 130);
  EXPECT_EQ(input[0xFC - 0x80], 129);
  EXPECT_EQ(input[0x85 - 0x80], -1);  // a C1 control
  std::array<int16_t, 128> ascii = narrowInputTable("ANSI_X3.4-1968");
  for (int16_t code : ascii) EXPECT_EQ(code, -1);
}

}  // namespace
}  // namespace pc::term
