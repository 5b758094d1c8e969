// The attach card on the headless host, its screen saved as a PNG after the keys given
// (none: the graphics card; one: the text screen), for comparison with the card shown
// in its parent's window.
//   attach_card_png out.png [HEX]...
#include <cstdio>
#include <cstdlib>

#include "pc/host/headless.h"
#include "pc/program.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: attach_card_png out.png [HEX]...\n");
    return 2;
  }
  pc::HeadlessHost host;
  host.powerOn(pc::MachineConfig{});  // VGA with a colour monitor, as in a window
  for (int i = 2; i < argc; ++i)
    host.key(static_cast<uint16_t>(std::strtoul(argv[i], nullptr, 16)));
  host.run(ProgramMain);
  return pc::HeadlessHost::savePng(argv[1]) ? 0 : 1;
}
