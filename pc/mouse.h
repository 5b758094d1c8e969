#pragma once
// The mouse driver: present or not, the pointer's show/hide counter, its position (pixels
// in the graphics mode, cells in the text modes), the buttons held (1 left, 2 right,
// 4 middle) and release counts per button. A press stays visible to a polling program
// until it has looked at the buttons once, however soon the release came (a quick click
// arrives as one report). The host draws the pointer when it presents,
// so the pointer never lands in screen contents that a program saves.

#include <array>
#include <cstdint>

namespace pc {

enum : int { kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4 };

class Mouse {
 public:
  void powerOn(bool present);

  bool present() const { return present_; }

  // Programs. The pointer is visible while the counter is 0; it starts hidden (-1).
  void show();
  void hide();
  bool visible() const { return present_ && counter_ >= 0; }
  int x() const { return x_; }
  int y() const { return y_; }
  // Buttons held now, and any pressed since the last look; polling gives the host a
  // chance to collect input.
  int buttons();
  // Releases of button 0 (left), 1 (right) or 2 (middle) since last asked.
  int takeReleases(int button);

  // Hosts.
  void moveTo(int x, int y);
  void setButtons(int mask);
  int heldButtons() const { return buttons_; }

  // Set whenever position, buttons or visibility change; hosts clear it after presenting.
  bool changed = true;

 private:
  bool present_ = true;
  int counter_ = -1;
  int x_ = 0, y_ = 0;
  int buttons_ = 0;
  int latched_ = 0;  // pressed since the program last looked
  std::array<int, 3> releases_{};
};

Mouse& mouse();

}  // namespace pc
