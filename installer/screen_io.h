#pragma once
// The installer's screen and keyboard: text through the video BIOS teletype in one
// attribute, keys one at a time (an extended key as 0 and then its scan code), and the
// Ctrl-Break check that every key read and every screen output makes.

#include <cstdint>
#include <string_view>

// Switches a graphics mode to colour text mode 3 and takes the attribute at the cursor,
// with the blink bit cleared, as the one attribute of every later output.
void SetUpDisplay();
uint8_t TextAttribute();

// Whole screen as the text window (for the banner), or screen rows 8 to 25.
void UseWholeScreen();
void UsePageWindow();

// Blank the text window and put the cursor at its top left.
void ClearTextWindow();
// Text at the cursor; WriteLine adds a line break (to column 1 of the next line).
void WriteText(std::string_view text);
void WriteLine(std::string_view text);
void LineBreak();

// The next key's character code; for a key without one, 0 now and its scan code at the
// next call. Waits for a key; never empties the buffer first.
uint8_t ReadKey();

// Acts on a Ctrl-Break that arrived meanwhile: empties the keyboard buffer, writes "^C"
// and a line break at the cursor and ends the program with exit code 255.
void CheckBreak();
