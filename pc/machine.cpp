/*
 * Powers on the devices in turn; the dot shape gets its own call because Video::powerOn leaves it
 * as it was.
 */
#include "pc/machine.h"

#include "pc/dos/dos.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/timer.h"

namespace pc {

void powerOn(const MachineConfig& config) {
  video().powerOn(config.adapter, config.display, config.initialMode);
  video().setDotShape(config.textDots);
  keyboard().powerOn();
  mouse().powerOn(config.mousePresent);
  timer().powerOn();
  dos().powerOn();
}

}  // namespace pc
