/*
 * Sends text through Put in one shared attribute, which SetUpDisplay has to pick up before the
 * first output. Output calls and ReadKey run CheckBreak first, so a Ctrl-Break takes effect at the
 * next of them. ReadKey splits an extended key over two calls through pendingScanCode.
 */
#include "installer/screen_io.h"

#include <optional>

#include "pc/dos/dos.h"
#include "pc/keyboard.h"
#include "pc/video.h"

namespace {

constexpr int kBreakExitCode = 255;
constexpr int kWindowTop = 7;      // screen row 8, 0-based
constexpr int kWindowBottom = 24;  // screen row 25

uint8_t textAttribute = 7;
// The scan code of an extended key whose 0 has been handed out already.
std::optional<uint8_t> pendingScanCode;

void Put(uint8_t ch) { pc::video().teletype(ch, textAttribute); }

}  // namespace

void SetUpDisplay() {
  pc::Video& video = pc::video();
  if (video.graphics()) video.setMode(pc::kModeColourText);
  uint8_t attribute = video.cell(video.cursorColumn(), video.cursorRow()).attr;
  // Bit 7 is the blink bit: a cell of 0x9F gives 0x1F.
  textAttribute = attribute & 0x7F;
  pendingScanCode.reset();
}

uint8_t TextAttribute() { return textAttribute; }

void UseWholeScreen() {
  pc::video().setTextWindow(0, 0, pc::Video::kColumns - 1, pc::Video::kRows - 1);
}

void UsePageWindow() {
  pc::video().setTextWindow(0, kWindowTop, pc::Video::kColumns - 1, kWindowBottom);
}

void CheckBreak() {
  if (!pc::keyboard().takeBreak()) return;
  pc::keyboard().flush();
  pendingScanCode.reset();
  // Put directly, since WriteText and LineBreak would call CheckBreak again.
  Put('^');
  Put('C');
  Put('\r');
  Put('\n');
  pc::dos().terminate(kBreakExitCode);
}

void ClearTextWindow() {
  CheckBreak();
  pc::video().clearTextWindow(textAttribute);
}

void WriteText(std::string_view text) {
  CheckBreak();
  for (char ch : text) Put(static_cast<uint8_t>(ch));
}

void LineBreak() {
  CheckBreak();
  Put('\r');
  Put('\n');
}

void WriteLine(std::string_view text) {
  WriteText(text);
  LineBreak();
}

uint8_t ReadKey() {
  CheckBreak();
  if (pendingScanCode) {
    uint8_t scan = *pendingScanCode;
    pendingScanCode.reset();
    return scan;
  }
  for (;;) {
    // take() lets the host collect input (and wait briefly) when the buffer is empty.
    if (auto key = pc::keyboard().take()) {
      uint8_t character = key->code & 0xFF;
      // F1 arrives as 0x3B00: this call returns 0, the next 0x3B without waiting.
      if (character == 0) pendingScanCode = static_cast<uint8_t>(key->code >> 8);
      return character;
    }
    // Repeated in the loop so that a Ctrl-Break also ends a wait in which no key comes.
    CheckBreak();
  }
}
