// Runs the probe on the headless host and prints its screen rows as UTF-8, one line
// each, so that the end-to-end tests can compare a real terminal against them.
// Arguments: key codes (hex) typed before the screen is printed.

#include <cstdio>
#include <cstdlib>

#include "pc/host/headless.h"
#include "pc/program.h"

int main(int argc, char** argv) {
  pc::HeadlessHost host;
  pc::MachineConfig config;
  config.adapter = pc::kAdapterEga;
  config.display = pc::kDisplayEnhancedColour;
  host.powerOn(config);
  for (int i = 1; i < argc; ++i) {
    host.key(static_cast<uint16_t>(std::strtoul(argv[i], nullptr, 16)));
  }
  host.run(ProgramMain);
  for (int row = 0; row < pc::Video::kRows; ++row) {
    std::printf("%s\n", pc::HeadlessHost::rowText(row).c_str());
  }
  return 0;
}
