#include "installer/runtime_error.h"

#include <cstdio>

#include "installer/screen_io.h"
#include "pc/dos/dos.h"
#include "pc/video.h"

namespace {

struct CodeAddress {
  uint16_t segment;
  uint16_t offset;
};

// Where each operation sits in the installer's code segment.
constexpr uint16_t kCodeSegment = 0x0C4A;
constexpr CodeAddress kPlaces[kPlaceCount] = {
    {kCodeSegment, 0x0134},  // open puls.dat
    {kCodeSegment, 0x015B},  // set the position
    {kCodeSegment, 0x0182},  // read the variant
    {kCodeSegment, 0x01A9},  // close puls.dat
    {kCodeSegment, 0x01D0},  // create the new player file
    {kCodeSegment, 0x01F7},  // write it
    {kCodeSegment, 0x021E},  // close it
    {kCodeSegment, 0x0245},  // make it executable
    {kCodeSegment, 0x026C},  // move it over puls.exe
};

}  // namespace

int ErrorNumberFromDos(int dosError) {
  if (dosError >= pc::kDosWriteProtected && dosError <= pc::kDosGeneralFailure) {
    return kErrorHardwareBase + (dosError - pc::kDosWriteProtected);
  }
  return dosError;
}

std::string RuntimeErrorMessage(int number, ErrorPlace place) {
  const CodeAddress& at = kPlaces[place];
  char text[48];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", number, at.segment,
                at.offset);
  return text;
}

[[noreturn]] void RuntimeError(int number, ErrorPlace place) {
  // Written at the cursor straight through the teletype: the stop itself does not
  // look at a pending Ctrl-Break.
  for (char ch : RuntimeErrorMessage(number, place) + "\r\n") {
    pc::video().teletype(static_cast<uint8_t>(ch), TextAttribute());
  }
  pc::dos().terminate(number);
}
