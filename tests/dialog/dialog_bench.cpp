// Figures for the dialog on the headless host: how many screen cells a key changes
// (what a terminal has to be sent) and what an idle poll step costs.

#include <chrono>
#include <cstdio>
#include <vector>

#include "pc/host/headless.h"
#include "tests/dialog/dialog_fixture.h"

using namespace dialog_test;

namespace {

int ChangedCells(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  int changed = 0;
  for (size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i] ? 1 : 0;
  return changed;
}

void CellsPerKey(const char* what, std::vector<uint16_t> before, uint16_t key) {
  DialogRun run;
  run.count = 201;
  std::vector<uint16_t> start;
  run.keys(before).then([&] { start = Snapshot(Display::Text); }).keys({key});
  run.run();
  std::printf("%-34s %5d cells\n", what, ChangedCells(start, Snapshot(Display::Text)));
}

}  // namespace

int main() {
  CellsPerKey("Down within the view", {}, kDown);
  CellsPerKey("Right scrolling one column", {kRight, kRight}, kRight);
  CellsPerKey("End (whole list redrawn)", {}, kEnd);
  CellsPerKey("TAB from the list to a button", {}, kTab);
  CellsPerKey("ESC handed back", {}, kEsc);

  DialogRun run;
  run.count = 201;
  constexpr int kSteps = 20000;
  for (int i = 0; i < kSteps; ++i) run.then([] {});
  const auto start = std::chrono::steady_clock::now();
  run.run();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double polls = static_cast<double>(run.host.idleCalls()) / 2;  // keys, then mouse
  std::printf("idle poll step                     %5.2f us (%.0f steps)\n", seconds * 1e6 / polls,
              polls);
  return 0;
}
