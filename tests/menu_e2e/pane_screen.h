#pragma once
// A tmux pane read back with its colours (capture-pane -e): 80x25 cells of code page 437
// characters with the PC colour indices the terminal host drew them in.

#include <array>
#include <cstdint>
#include <string>

namespace menu_e2e {

struct PaneCell {
  uint8_t ch = ' ';  // code page 437
  int fg = 7;        // PC colour indices 0-15
  int bg = 0;
  int attribute() const { return bg << 4 | fg; }
};

class PaneScreen {
 public:
  static constexpr int kColumns = 80, kRows = 25;
  // Parses capture-pane -e -p output (true-colour or 16-colour SGR codes).
  explicit PaneScreen(const std::string& capture);

  const PaneCell& at(int column, int row) const { return cells_[row][column]; }
  std::string text(int column, int row, int length) const;  // code page 437 bytes
  std::string row(int row) const;
  bool contains(const std::string& cp437) const;

 private:
  std::array<std::array<PaneCell, kColumns>, kRows> cells_{};
};

}  // namespace menu_e2e
