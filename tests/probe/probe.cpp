// The probe: a test card of the stand-in PC's text screen (all 256 glyphs in several
// attributes, the 16 foreground and background colours, a frame) and lines that show
// the code and Shift state of each key and the mouse state. F10 ends it. F2 runs the
// command line in PROBE_CHILD through the command interpreter, as a program that runs
// a child does.

#include <cstdio>
#include <string>

#include "pc/dos/dos.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/program.h"
#include "pc/video.h"

const pc::ProgramInfo kProgramInfo = {"probe", true};

namespace {

constexpr uint8_t kFrame = 0x1F;                        // white on blue
constexpr uint8_t kGlyphAttrs[3] = {0x07, 0x1E, 0xF0};  // grey on black, yellow on blue,
                                                        // black on bright white
constexpr int kKeyRow = 21, kMouseRow = 22, kHelpRow = 23;

void text(int column, int row, const std::string& s, uint8_t attr) {
  for (size_t i = 0; i < s.size(); ++i) {
    pc::video().setCell(column + static_cast<int>(i), row,
                        pc::Cell{static_cast<uint8_t>(s[i]), attr});
  }
}

void fill(int row, uint8_t attr) {
  for (int column = 1; column < 79; ++column) pc::video().setCell(column, row, {' ', attr});
}

void drawCard() {
  pc::Video& v = pc::video();
  for (int row = 0; row < 25; ++row) fill(row, 0x07);
  // Double frame around the whole screen.
  for (int column = 1; column < 79; ++column) {
    v.setCell(column, 0, {205, kFrame});
    v.setCell(column, 24, {205, kFrame});
  }
  for (int row = 1; row < 24; ++row) {
    v.setCell(0, row, {186, kFrame});
    v.setCell(79, row, {186, kFrame});
  }
  v.setCell(0, 0, {201, kFrame});
  v.setCell(79, 0, {187, kFrame});
  v.setCell(0, 24, {200, kFrame});
  v.setCell(79, 24, {188, kFrame});
  text(33, 0, " Probe card ", kFrame);
  // All 256 glyphs, 16 to a row, in three attributes side by side.
  for (int i = 0; i < 256; ++i) {
    for (int copy = 0; copy < 3; ++copy) {
      v.setCell(3 + copy * 18 + i % 16, 2 + i / 16, {static_cast<uint8_t>(i), kGlyphAttrs[copy]});
    }
  }
  // Foreground colours on black, background colours (bright ones included) under them.
  static const char kHex[] = "0123456789ABCDEF";
  text(59, 2, "fore", 0x07);
  text(59, 5, "back", 0x07);
  for (int c = 0; c < 16; ++c) {
    int column = 59 + (c % 8) * 2, row = c < 8 ? 3 : 4;
    v.setCell(column, row, {static_cast<uint8_t>(kHex[c]), static_cast<uint8_t>(c)});
    v.setCell(column + 1, row, {219, static_cast<uint8_t>(c)});
    row = c < 8 ? 6 : 7;
    uint8_t fg = c == 0 || c == 1 || c == 4 || c == 5 || c == 8 ? 15 : 0;
    v.setCell(column, row, {static_cast<uint8_t>(kHex[c]), static_cast<uint8_t>(c << 4 | fg)});
    v.setCell(column + 1, row, {' ', static_cast<uint8_t>(c << 4 | fg)});
  }
  text(3, 19,
       "Mode " + std::to_string(v.mode()) + ", adapter " + std::to_string(v.adapter()) +
           ", display " + std::to_string(v.display()),
       0x07);
  text(3, kHelpRow, "Press keys, move and click the mouse. F10 ends the probe.", 0x0F);
}

std::string hex4(unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04X", value & 0xFFFF);
  return buffer;
}

void showKey(pc::KeyPress key, int count) {
  fill(kKeyRow, 0x07);
  text(3, kKeyRow,
       "Key " + hex4(key.code) + "  shift " + (key.shift ? "1" : "0") + "  keys " +
           std::to_string(count),
       0x0E);
}

void showBreak(int count) {
  fill(kKeyRow, 0x07);
  text(3, kKeyRow, "Break  breaks " + std::to_string(count), 0x0C);
}

void showMouse() {
  pc::Mouse& m = pc::mouse();
  fill(kMouseRow, 0x07);
  text(3, kMouseRow,
       "Mouse " + std::string(m.present() ? "present" : "absent") + "  column " +
           std::to_string(m.x()) + "  row " + std::to_string(m.y()) + "  buttons " +
           std::to_string(m.heldButtons()),
       0x0B);
}

void runChild() {
  std::string command = pc::dos().environment("PROBE_CHILD");
  std::string comspec = pc::dos().environment("COMSPEC");
  if (comspec.empty()) comspec = "\\COMMAND.COM";
  int exitCode = -1;
  int error = pc::dos().exec(comspec, "/C " + command, exitCode);
  fill(kKeyRow, 0x07);
  text(3, kKeyRow, "Child error " + std::to_string(error) + "  exit " + std::to_string(exitCode),
       0x0A);
}

}  // namespace

void ProgramMain() {
  pc::Video& v = pc::video();
  if (v.mode() != pc::kModeMonoText) v.setMode(pc::kModeColourText);
  v.setBrightBackground(true);
  v.setCursorVisible(false);
  drawCard();
  fill(kKeyRow, 0x07);
  text(3, kKeyRow, "Key ----", 0x0E);
  showMouse();
  pc::mouse().show();
  int keys = 0, breaks = 0;
  int lastX = -1, lastY = -1, lastButtons = -1;
  for (;;) {
    if (pc::keyboard().takeBreak()) showBreak(++breaks);
    if (auto key = pc::keyboard().take()) {
      if (key->code == 0x4400) break;  // F10
      if (key->code == 0x3C00) {       // F2
        runChild();
        continue;
      }
      showKey(*key, ++keys);
    }
    pc::Mouse& m = pc::mouse();
    int buttons = m.buttons();
    if (m.x() != lastX || m.y() != lastY || buttons != lastButtons) {
      lastX = m.x();
      lastY = m.y();
      lastButtons = buttons;
      showMouse();
    }
  }
  pc::mouse().hide();
  v.setMode(v.mode());
  text(0, 0, "Probe ended.", 0x0C);
  v.setCursor(0, 1);
  pc::dos().terminate(0);
}
