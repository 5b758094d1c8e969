// The song menu from start to its first full frame in the current directory, on the
// headless host (its clock is virtual, so the window's opening costs no time): the whole
// process is what a benchmark times. Prints the number of songs listed.

#include <cstdio>

#include "menu/program_data.h"
#include "menu/startup.h"
#include "pc/host/headless.h"

int main() {
  pc::HeadlessHost host;
  host.powerOn(pc::MachineConfig{});
  // The run ends when the menu, fully drawn, waits for a key that the script lacks.
  host.run([] { menu::SongpickMain(); }, false);
  std::printf("%d songs\n", static_cast<int>(menu::songCount));
  return 0;
}
