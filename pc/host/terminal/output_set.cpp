#include "pc/host/terminal/output_set.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

namespace pc::term {

OutputSet chooseOutputSet(const OutputEnvironment& env) {
  const TerminalInfo& t = env.terminal;
  OutputSet out;
  out.cursorAddress = t.known && t.cursorAddress;
  if (env.noColour || t.colours < 8) {
    out.colours = ColourSupport::None;
  } else if (env.directColour || t.directColour) {
    out.colours = ColourSupport::Direct;
  } else {
    out.colours = t.brightColours ? ColourSupport::Sixteen : ColourSupport::Eight;
  }
  out.enterScreen = t.enterScreen;
  out.leaveScreen = t.leaveScreen;
  if (out.enterScreen.empty() || out.leaveScreen.empty()) out.enterScreen = out.leaveScreen = {};
  out.mouse = t.mouse;
  out.titles = t.titles;
  if (isUtf8Codeset(env.codeset)) {
    out.glyphs = std::make_shared<GlyphSet>(utf8Glyphs());
  } else {
    out.glyphs = std::make_shared<GlyphSet>(
        narrowGlyphs(env.codeset, t.acsPairs, t.enterAcs, t.leaveAcs));
  }
  return out;
}

std::string localeCodeset(const char* name) {
  locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return "ANSI_X3.4-1968";  // the C locale's
  std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return codeset;
}

OutputEnvironment readOutputEnvironment() {
  OutputEnvironment env;
  env.terminal = readTerminalInfo(std::getenv("TERM"));
  env.codeset = localeCodeset("");
  const char* noColour = std::getenv("NO_COLOR");
  env.noColour = noColour && *noColour;
  const char* colorterm = std::getenv("COLORTERM");
  env.directColour = colorterm && (std::strcmp(colorterm, "truecolor") == 0 ||
                                   std::strcmp(colorterm, "24bit") == 0);
  return env;
}

}  // namespace pc::term
