#pragma once
// The window kit: windows with frames, titles, shadows and exploding openings over the
// stand-in PC's screen, in the text modes and (drawing every cell from an 8x14 font) in
// the 640x350 graphics mode; printing, the mouse, and two file services.
//
// Every operation takes its arguments as variables by reference, as its callers keep
// them, and reports a failure only by writing the negated error code into one of them.
// Nothing is shown and nothing stops. Window coordinates are absolute and 1-based;
// positions inside a window are 0-based and relative to its interior.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kit {

using Int = int16_t;
using Long = int32_t;

// Error codes written back (negated).
enum : Int {
  kErrorBadHandle = 1,     // handle above the highest handle
  kErrorNotOpen = 3,       // window not open
  kErrorAlreadyOpen = 4,   // handle in use
  kErrorBadRectangle = 5,  // window outside the screen or too small
  kErrorSaveTooSmall = 6,  // save buffer cannot hold what the window covers
  kErrorBadFont = 7,
  kErrorBadStyle = 9,
};

constexpr Int kHighestHandle = 16;

// A font: header bytes height (14) and width (8), then 256 glyphs of 14 bytes.
using FontData = std::array<uint8_t, 2 + 256 * 14>;

// Start-up and the display.
void InitWindows();
void VideoInfo(Int& adapter, Int& display, Int& columns, Int& rows, Int& mode);
void InstallFont(Int& font, const FontData& data, Int& result);
void SelectFont(Int& font);
void SetMonoMode(Int& mode);
void BrightBackground(Int& on);
void ScreenFill(Int& left, Int& top, Int& right, Int& bottom, Int& character, Int& attribute);

// Frames: style 1-15, ten characters in the order top-left, top-right, top edge,
// bottom-left, bottom-right, bottom edge, left edge, right edge, title left mark,
// title right mark.
void DefineFrame(Int& style, Int& topLeft, Int& topRight, Int& top, Int& bottomLeft,
                 Int& bottomRight, Int& bottom, Int& left, Int& right, Int& titleLeft,
                 Int& titleRight);

// Windows. The style byte: bits 0-3 frame style, bit 4 drop shadow, bit 7 exploding
// opening. OpenWindow saves what the window and its shadow cover into `save`;
// OpenWindowLocal saves nothing (`save` is not used).
void OpenWindow(Int& left, Int& top, Int& right, Int& bottom, Int& style, Int& attribute,
                std::string& title, std::span<uint16_t> save, Int& handle);
void OpenWindowLocal(Int& left, Int& top, Int& right, Int& bottom, Int& style, Int& attribute,
                     std::string& title, Int& save, Int& handle);
void WindowTitle(Int& handle, Int& position, Int& attribute, std::string& text);
void WindowColor(Int& handle, Int& attribute);
void ClearWindow(Int& handle);
// Prints at an interior position, wrapping at the interior's right edge; carriage
// return, line feed and "~" start a new row.
void WindowPrint(Int& handle, Int& column, Int& row, Int& attribute, std::string& text);
// The same, every byte drawn as its glyph.
void WindowPrintRaw(Int& handle, Int& column, Int& row, Int& attribute, std::string& text);
// Restores what OpenWindow saved (nothing for a local window) and frees the handle.
void CloseWindow(Int& handle, std::span<uint16_t> save);

// The mouse. `button` selects the button whose release count is asked (0 left, 1
// right, 2 middle) and receives the buttons held now (1 left, 2 right, 4 middle);
// `releases` that button's releases since last asked; x and y the pointer's screen cell,
// 1-based like window coordinates. Without a mouse driver nothing is changed.
void MouseButtons(Int& button, Int& releases, Int& x, Int& y);
void ShowMouse();
void HideMouse();

// Files. FindFile: one step of a directory search (state 0 start, 1 go on; after the
// step 1 found, -1 no more entries, -2 other error, -3 refused), filling the 21-byte
// record: attribute, time, date, size and the first name byte always, the rest of the
// name up to its terminating NUL (the bytes after it keep what the record held).
// FileStamp: a named file's attribute, size and date, examined read-only; status 0, or
// the DOS error code with the outputs not reached left unchanged.
void FindFile(std::string& pattern, Int& attributes, Int& state, std::string& record);
void FileStamp(std::string& name, Int& attribute, Long& size, Int& day, Int& month, Int& year,
               Int& status);

}  // namespace kit
