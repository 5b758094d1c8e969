#pragma once
// The screen of the terminal a child program writes to, emulated by libvterm, read back
// as the stand-in PC's text cells: code page 437 characters and PC attribute bytes in
// the 16 PC colours. Keys typed at it become the bytes such a terminal sends; they and
// the terminal's answers to the child's queries wait in reply() for the child's input.

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/host/child_terminal/pty_filter.h"
#include "pc/video.h"

namespace pc::window {

// The PC colour (0-15) nearest to an RGB colour.
int nearestPcColour(uint8_t red, uint8_t green, uint8_t blue);
// The PC colour of a colour number of a 256-colour terminal: the 16 ANSI colours by
// meaning (ANSI red is PC colour 4), the colour cube and the grey ramp by nearness.
int pcColourOfIndex(int index);

class PtyScreen {
 public:
  PtyScreen(int columns, int rows);
  ~PtyScreen();
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  // What the child wrote: made safe for the emulation, then fed to it in pieces small
  // enough for its stack (it keeps a copy of each piece's characters there).
  void write(std::string_view bytes);
  static constexpr size_t kFeedLimit = 4096;

  // Keys typed at the terminal: a key without a character, a character with Ctrl or
  // Alt, and plain text (UTF-8).
  void key(VTermKey key, VTermModifier modifiers);
  void character(uint32_t ch, VTermModifier modifiers);
  void text(std::string_view utf8);

  // Bytes for the child's input since the last call.
  std::string takeReply();

  // A cell as the PC shows it: bold lightens the eight ANSI colours and the default
  // foreground, reverse swaps the colours; characters outside code page 437 show as '?'.
  Cell cell(int column, int row) const;
  int cursorColumn() const;
  int cursorRow() const;
  bool cursorVisible() const { return cursorVisible_; }

  // The whole screen and the cursor into `video`, which is in a colour text mode with
  // bright backgrounds.
  void copyTo(Video& video) const;

 private:
  static void output(const char* bytes, size_t size, void* self);
  static int setTermProp(VTermProp prop, VTermValue* value, void* self);

  int columns_, rows_;
  VTerm* terminal_;
  VTermScreen* screen_;
  PtyFilter filter_;
  std::string filtered_;
  std::string reply_;
  bool cursorVisible_ = true;
};

}  // namespace pc::window
