#pragma once
// What the host writes to the terminal, chosen from the terminal's terminfo entry, the
// locale's character set and the colour settings of the environment: colours, the
// alternate screen, mouse reports, window titles and the characters for each glyph.

#include <memory>
#include <string>
#include <string_view>

#include "pc/host/terminal/glyph_set.h"
#include "pc/host/terminal/terminal_info.h"
#include "pc/video.h"

namespace pc::term {

enum class ColourSupport : uint8_t {
  None,     // intensity, inverse, underline and blink only
  Eight,    // bright foregrounds through bold, backgrounds without their bright half
  Sixteen,  // the 16 ANSI colours
  Direct,   // exact RGB
};

struct OutputSet {
  bool cursorAddress = true;  // a full screen can be drawn
  ColourSupport colours = ColourSupport::Sixteen;
  std::string enterScreen, leaveScreen;  // the alternate screen; empty without one
  bool mouse = true;
  bool titles = true;   // the window title can be set and the old one given back
  bool repeat = false;  // REP repeats the last ASCII character (terminfo rep, ECMA-48 form)
  // The dot cells the player's displays may use: Braille or sextants in UTF-8, as the
  // platform setting PC_DOTS chooses, else none (half blocks).
  DotShape dots = DotShape::None;
  std::shared_ptr<const GlyphSet> glyphs = sharedUtf8Glyphs();
};

struct OutputEnvironment {
  TerminalInfo terminal;
  std::string codeset;        // nl_langinfo(CODESET) of the locale
  bool noColour = false;      // NO_COLOR set and not empty
  bool directColour = false;  // COLORTERM=truecolor or 24bit
  std::string dotsSetting;    // PC_DOTS: auto, braille, sextants, blocks or empty
  bool linuxConsole = false;  // TERM=linux...: a console font, seldom with Braille
};

// Whether PC_DOTS holds one of its values (anything else counts as auto).
bool knownDotsSetting(std::string_view setting);

OutputSet chooseOutputSet(const OutputEnvironment& env);

// TERM's terminfo entry and the locale's codeset (LC_ALL, LC_CTYPE, LANG), read in a
// short-lived child process once for each setting of those variables, with NO_COLOR
// and COLORTERM as they are now.
OutputEnvironment readOutputEnvironment();
// The codeset a locale name has ("" for the environment's).
std::string localeCodeset(const char* name);

}  // namespace pc::term
