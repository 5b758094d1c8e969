// The enhanced menu on the headless host in the current directory, for the end-to-end
// test of pictures in terminals: the keys given (hexadecimal BIOS codes) are typed, and
// once the menu waits for more, its screen is written as a 640x350 PNG.
//   menu_reference OUT.png [KEY...]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "menu/startup.h"
#include "pc/host/headless.h"
#include "pc/machine.h"
#include "tests/terminal/vga_machine.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: menu_reference OUT.png [KEY...]\n");
    return 2;
  }
  pc::HeadlessHost host;
  for (int i = 2; i < argc; ++i) {
    host.key(static_cast<uint16_t>(std::strtoul(argv[i], nullptr, 16)));
  }
  host.powerOn(vgaPictureMachine());
  pc::RunResult result = host.run([] { menu::SongpickMain(); }, false);
  if (result.ended) {
    std::fprintf(stderr, "menu_reference: the menu ended (%d)\n", result.exitCode);
    return 1;
  }
  return pc::HeadlessHost::savePng(argv[1]) ? 0 : 1;
}
