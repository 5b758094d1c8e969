// Figures for the kit's drawing on the headless host: painting the whole screen, and
// opening and closing the song info window with its save and restore, in text and in
// graphics; and how much of the save buffer the menu's windows take. Not a test.
#include <array>
#include <chrono>
#include <cstdio>
#include <string>

#include "kit/kit.h"
#include "kit/window_area.h"
#include "kit_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double MicrosecondsEach(int times, F body) {
  auto start = Clock::now();
  for (int i = 0; i < times; ++i) body();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / times;
}

std::array<uint16_t, 32001> save;

}  // namespace

int main() {
  using namespace kit;
  for (int mode : {pc::kModeColourText, pc::kModeGraphics}) {
    test::OnScreen(mode, [&] {
      const char* name = mode == pc::kModeGraphics ? "graphics" : "text";
      double fill = MicrosecondsEach(200, [] {
        Int l = 1, t = 1, r = 80, b = 25, ch = 255, a = 48;
        ScreenFill(l, t, r, b, ch, a);
      });
      double window = MicrosecondsEach(200, [] {
        Int l = 14, t = 6, r = 66, b = 16, style = 0x1A, a = 75, handle = 2;
        std::string title;
        OpenWindow(l, t, r, b, style, a, title, save, handle);
        CloseWindow(handle, save);
      });
      std::printf("%-8s whole-screen fill %8.1f us   song info open+close %8.1f us\n", name, fill,
                  window);
    });
  }
  // Save buffer use in graphics (the window and its shadow), for the menu's two windows.
  test::OnScreen(pc::kModeGraphics, [] {
    int songInfo = detail::SaveWords({13, 5, 65, 15}, true);
    int credits = detail::SaveWords({21, 11, 57, 14}, true);
    std::printf("save buffer words in graphics: song info %d, credits %d, of %zu\n", songInfo,
                credits, save.size());
  });
  return 0;
}
