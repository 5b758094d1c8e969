// Figures for a child's screen in the window (not a ctest test):
//   build/child_screen_bench
// - what a child writes, through the output filter into the terminal emulation: plain
//   text, coloured text, and the worst case, repeat sequences (each writes a screenful);
// - an attached program's frame: publishing its video state into the shared screen and
//   the window's copy of it, in text and in graphics mode.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "pc/host/attach/attach_protocol.h"
#include "pc/host/child_terminal/pty_screen.h"
#include "pc/video.h"

namespace {

double millisecondsFor(int rounds, const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
             .count() /
         rounds;
}

void output(const char* name, const std::string& piece) {
  pc::window::PtyScreen screen(80, 25);
  double ms = millisecondsFor(20, [&] { screen.write(piece); });
  std::printf("%-34s %8.2f ms per %zu bytes  %9.1f MB/s\n", name, ms, piece.size(),
              piece.size() / ms / 1000.0);
}

}  // namespace

int main() {
  std::string plain, coloured, repeats;
  while (plain.size() < (1 << 20))
    plain += "The quick brown fox jumps over the lazy dog. 0123456789\r\n";
  while (coloured.size() < (1 << 20))
    coloured += "\033[1;33;44mYellow\033[0m \033[31mred\033[0m \xe2\x95\x94\xe2\x95\x90 text\r\n";
  while (repeats.size() < 4096) repeats += "x\033[9999b";
  output("plain text", plain);
  output("coloured text and line drawing", coloured);
  output("repeat sequences (worst case)", repeats);

  auto shared = std::make_unique<pc::attach::SharedScreen>();
  pc::Video child, parent;
  for (int mode : {pc::kModeColourText, pc::kModeGraphics}) {
    child.powerOn(pc::kAdapterVga, pc::kDisplayAnalogColour, mode);
    parent.powerOn(pc::kAdapterVga, pc::kDisplayAnalogColour, mode);
    int frame = 0;
    double publish = millisecondsFor(200, [&] {
      ++frame;
      if (mode == pc::kModeGraphics) {
        for (int x = 0; x < 640; ++x)
          child.setPixel(x, (frame * 7 + x) % 350, static_cast<uint8_t>(frame));
      } else {
        child.setCell(frame % 80, frame % 25, pc::Cell{static_cast<uint8_t>(frame), 0x1E});
      }
      pc::attach::publish(child, *shared);
    });
    double receive = millisecondsFor(200, [&] { pc::attach::receive(*shared, parent); });
    std::printf("attached frame, %-8s publish %6.3f ms  window's copy %6.3f ms\n",
                mode == pc::kModeGraphics ? "graphics" : "text", publish, receive);
  }

  // What the window's reader copies out of the shared memory a frame: everything once,
  // then what changed, and nothing while nothing does (the child publishes nothing then).
  pc::attach::ScreenReader reader;
  child.powerOn(pc::kAdapterVga, pc::kDisplayAnalogColour, pc::kModeGraphics);
  pc::attach::publish(child, *shared);
  child.clearDamage();
  reader.read(*shared, parent);
  std::printf("window's read, first frame            %7zu bytes\n", reader.lastCopied());
  for (int x = 0; x < 640; ++x) child.setPixel(x, 100, 9);
  child.setCell(3, 4, pc::Cell{'A', 0x1E});
  pc::attach::publish(child, *shared);
  child.clearDamage();
  reader.read(*shared, parent);
  std::printf("window's read, one pixel and cell row %7zu bytes\n", reader.lastCopied());
  size_t idle = 0;
  for (int frame = 0; frame < 30; ++frame) {
    if (child.damage().any()) pc::attach::publish(child, *shared);  // as the attached host does
    reader.read(*shared, parent);
    idle += reader.lastCopied();
  }
  std::printf("window's read, nothing changed        %7.1f bytes a frame (30 frames)\n",
              idle / 30.0);
}
