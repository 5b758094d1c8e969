/*
 * Gathers what the environment says of the terminal and decides from it what the host may send.
 * readOutputEnvironment comes first: it gets the terminfo values and the codeset from a forked
 * child, packed by encode and unpacked by decode, and adds the variables it reads afresh on each
 * call. chooseOutputSet then works from that result alone and reads no environment variable
 * itself. The terminfo and locale part is kept in function statics between calls.
 */
#include "pc/host/terminal/output_set.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "pc/child_process.h"
#include "pc/host/unique_fd.h"

namespace pc::term {

bool knownDotsSetting(std::string_view s) {
  return s.empty() || s == "auto" || s == "braille" || s == "sextants" || s == "blocks";
}

namespace {

DotShape chooseDots(const OutputEnvironment& env, bool utf8) {
  const std::string& s = env.dotsSetting;
  // The codeset is tested before the named shapes, so PC_DOTS=braille still gives None outside
  // UTF-8.
  if (!utf8 || s == "blocks") return DotShape::None;
  if (s == "braille") return DotShape::Braille;
  if (s == "sextants") return DotShape::Sextant;
  // Empty, auto and unknown settings end here. A shape named outright was returned above, so it
  // holds on the Linux console too.
  return env.linuxConsole ? DotShape::None : DotShape::Braille;
}

}  // namespace

OutputSet chooseOutputSet(const OutputEnvironment& env) {
  const TerminalInfo& t = env.terminal;
  OutputSet out;
  out.cursorAddress = t.known && t.cursorAddress;
  // The order decides: noColour beats everything, and fewer than 8 terminfo colours give None even
  // with COLORTERM=truecolor. With 8 colours and truecolor the result is Direct.
  if (env.noColour || t.colours < 8) {
    out.colours = ColourSupport::None;
  } else if (env.directColour || t.directColour) {
    out.colours = ColourSupport::Direct;
  } else {
    out.colours = t.brightColours ? ColourSupport::Sixteen : ColourSupport::Eight;
  }
  out.enterScreen = t.enterScreen;
  out.leaveScreen = t.leaveScreen;
  // The two strings work only as a pair: entering without a way back would strand the user on the
  // alternate screen, so one missing drops both.
  if (out.enterScreen.empty() || out.leaveScreen.empty()) out.enterScreen = out.leaveScreen = {};
  out.mouse = t.mouse;
  out.titles = t.titles;
  out.repeat = t.repeat;
  out.dots = chooseDots(env, isUtf8Codeset(env.codeset));
  if (isUtf8Codeset(env.codeset)) {
    out.glyphs = sharedUtf8Glyphs();
  } else {
    out.glyphs = std::make_shared<GlyphSet>(
        narrowGlyphs(env.codeset, t.acsPairs, t.enterAcs, t.leaveAcs, t.enableAcs));
  }
  return out;
}

std::string localeCodeset(const char* name) {
  locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
  // newlocale fails for a locale that is not installed; plain ASCII is then assumed.
  if (locale == static_cast<locale_t>(0)) return "ANSI_X3.4-1968";  // the C locale's
  // Copied before freelocale, since the returned text may belong to the locale object.
  std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return codeset;
}

namespace {

// What the terminfo entry and the locale say, as bytes through a pipe.
void putString(std::string& out, const std::string& text) {
  // The length goes in the machine's own byte order, which is enough between a process and its
  // fork.
  uint32_t length = static_cast<uint32_t>(text.size());
  out.append(reinterpret_cast<const char*>(&length), sizeof length);
  out += text;
}

bool getString(std::string_view& in, std::string& text) {
  uint32_t length = 0;
  if (in.size() < sizeof length) return false;
  std::memcpy(&length, in.data(), sizeof length);
  in.remove_prefix(sizeof length);
  // The length is checked against what is left, so a cut-off message fails instead of giving a
  // short string.
  if (in.size() < length) return false;
  text.assign(in.substr(0, length));
  in.remove_prefix(length);
  return true;
}

// Seven flag characters, then eight strings with their lengths, the colour count first as decimal
// text: 256 travels as length 3 and "256". decode must read the same fields in the same order.
std::string encode(const TerminalInfo& t, const std::string& codeset) {
  std::string out;
  for (bool flag :
       {t.known, t.cursorAddress, t.brightColours, t.directColour, t.mouse, t.titles, t.repeat}) {
    out += flag ? '1' : '0';
  }
  putString(out, std::to_string(t.colours));
  for (const std::string* text : {&t.enterScreen, &t.leaveScreen, &t.acsPairs, &t.enterAcs,
                                  &t.leaveAcs, &t.enableAcs, &codeset}) {
    putString(out, *text);
  }
  return out;
}

bool decode(std::string_view in, TerminalInfo& t, std::string& codeset) {
  bool* flags[] = {&t.known, &t.cursorAddress, &t.brightColours, &t.directColour,
                   &t.mouse, &t.titles,        &t.repeat};
  constexpr size_t kFlags = std::size(flags);
  if (in.size() < kFlags) return false;
  for (size_t i = 0; i < kFlags; ++i) *flags[i] = in[i] == '1';
  in.remove_prefix(kFlags);
  std::string colours;
  if (!getString(in, colours)) return false;
  t.colours = std::atoi(colours.c_str());
  for (std::string* text : {&t.enterScreen, &t.leaveScreen, &t.acsPairs, &t.enterAcs, &t.leaveAcs,
                            &t.enableAcs, &codeset}) {
    if (!getString(in, *text)) return false;
  }
  // Bytes left over mean the two sides disagree. On false, `t` and `codeset` may be partly filled,
  // so the caller must set both anew.
  return in.empty();
}

// Reading terminfo and the locale maps some hundred kilobytes of library code and
// locale tables that a program never needs again. A short-lived child reads them and
// hands the few values back, so the program itself stays as small as its screen needs.
bool readInChild(TerminalInfo& t, std::string& codeset) {
  UniqueFd readEnd, writeEnd;
  if (makePipe(readEnd, writeEnd, 0) != 0) return false;
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    readEnd.reset();
    std::string bytes = encode(readTerminalInfo(std::getenv("TERM")), localeCodeset(""));
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
      ssize_t n = write(writeEnd.get(), data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) _exit(1);
      data += n;
      left -= static_cast<size_t>(n);
    }
    // _exit skips the exit handlers and the stdio buffers inherited from the parent, which would
    // otherwise run or be written twice.
    _exit(0);
  }
  // While the parent holds a write end itself, read would never report the end of the data.
  writeEnd.reset();
  std::string bytes;
  char buffer[1024];
  for (;;) {
    ssize_t n = read(readEnd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  // The pipe is emptied before the wait, as a child blocked on a full pipe would never exit.
  // Closing it here also makes a child still writing after a read error fail rather than hang.
  readEnd.reset();
  int status = 0;
  waitForExit(child, status);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && decode(bytes, t, codeset);
}

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

OutputEnvironment readOutputEnvironment() {
  // Read again only when TERM or the locale settings changed (they do not while a
  // program runs).
  static std::string readFor;
  static OutputEnvironment terminalAndLocale;
  std::string key = variable("TERM") + '\n' + variable("LC_ALL") + '\n' + variable("LC_CTYPE") +
                    '\n' + variable("LANG");
  // The key holds three newlines even with every variable unset, so an empty readFor can only mean
  // the first call.
  if (readFor.empty() || key != readFor) {
    readFor = key;
    terminalAndLocale = OutputEnvironment{};
    if (!readInChild(terminalAndLocale.terminal, terminalAndLocale.codeset)) {
      terminalAndLocale.terminal = readTerminalInfo(std::getenv("TERM"));
      terminalAndLocale.codeset = localeCodeset("");
    }
  }
  // A copy, so that the values set below, read on each call, stay out of the kept part.
  OutputEnvironment env = terminalAndLocale;
  const char* noColour = std::getenv("NO_COLOR");
  env.noColour = noColour && *noColour;
  const char* colorterm = std::getenv("COLORTERM");
  env.directColour = colorterm && (std::strcmp(colorterm, "truecolor") == 0 ||
                                   std::strcmp(colorterm, "24bit") == 0);
  env.dotsSetting = variable("PC_DOTS");
  env.linuxConsole = variable("TERM").starts_with("linux");
  return env;
}

}  // namespace pc::term
