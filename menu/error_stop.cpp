// The error stop: the message on a new line, then the program ends with exit code 255.
// The host puts the screen back before the message is left on the normal output.
#include "menu/error_stop.h"

#include <cstdio>

#include "pc/dos/dos.h"

namespace menu {

void ErrorStop(int error, uint16_t segment, uint16_t offset) {
  char message[80];
  std::snprintf(message, sizeof message,
                "\nError %02d occurred in module SONGPICK at address %04X:%04X\n", error, segment,
                offset);
  pc::dos().terminate(255, message);
}

}  // namespace menu
