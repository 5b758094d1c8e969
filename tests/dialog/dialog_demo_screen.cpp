// Runs the dialog demo on the headless host and prints its screen rows as UTF-8, one
// line each, then the same rows as attributes (two hex digits a cell), for comparison
// with a real terminal. Arguments, applied in order: a key
// code in hex ("4f00"), "+" and a key code for the key with Shift, or "@column,row" for
// a left click on a 0-based screen cell.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/host/headless.h"
#include "pc/program.h"

int main(int argc, char** argv) {
  pc::HeadlessHost host;
  host.powerOn(pc::MachineConfig{});
  for (int i = 1; i < argc; ++i) {
    const std::string step = argv[i];
    if (step[0] == '@') {
      int column = 0, row = 0;
      if (std::sscanf(step.c_str() + 1, "%d,%d", &column, &row) != 2) return 2;
      host.click(column, row);
    } else if (step[0] == '+') {
      host.key(static_cast<uint16_t>(std::strtoul(step.c_str() + 1, nullptr, 16)), true);
    } else {
      host.key(static_cast<uint16_t>(std::strtoul(step.c_str(), nullptr, 16)));
    }
  }
  pc::RunResult result = host.run(ProgramMain);
  for (int row = 0; row < pc::Video::kRows; ++row) {
    std::printf("%s\n", pc::HeadlessHost::rowText(row).c_str());
  }
  for (int row = 0; row < pc::Video::kRows; ++row) {
    for (int column = 0; column < pc::Video::kColumns; ++column) {
      std::printf("%02x", pc::HeadlessHost::cell(column, row).attr);
    }
    std::printf("\n");
  }
  return result.ended ? 3 : 0;
}
