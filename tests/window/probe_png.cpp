// The probe on the headless host, its screen saved as a PNG after a script of keys and
// mouse moves, for comparison with the probe in a window.
//   probe_png out.png [key=HEX | mouse=COLUMN,ROW]...
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/host/headless.h"
#include "pc/program.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: probe_png out.png [key=HEX | mouse=COLUMN,ROW]...\n");
    return 2;
  }
  pc::HeadlessHost host;
  host.powerOn(pc::MachineConfig{});  // VGA with a colour monitor, as in a window
  for (int i = 2; i < argc; ++i) {
    std::string step = argv[i];
    if (step.rfind("key=", 0) == 0) {
      host.key(static_cast<uint16_t>(std::strtoul(step.c_str() + 4, nullptr, 16)));
    } else if (step.rfind("mouse=", 0) == 0) {
      char* end = nullptr;
      int column = static_cast<int>(std::strtol(step.c_str() + 6, &end, 10));
      int row = end && *end == ',' ? static_cast<int>(std::strtol(end + 1, nullptr, 10)) : 0;
      host.mouseTo(column, row);
    } else {
      std::fprintf(stderr, "probe_png: unknown step %s\n", step.c_str());
      return 2;
    }
  }
  host.run(ProgramMain);
  return pc::HeadlessHost::savePng(argv[1]) ? 0 : 1;
}
