#include "menu/key_or_click.h"

#include "kit/keys.h"
#include "kit/kit.h"
#include "menu/program_data.h"

namespace menu {

void WaitKeyOrClick() {
  // The button state of each answer is carried into the next question, starting with
  // the left button.
  Int button = 0;
  Int releases = 0;
  Int x = 0;
  Int y = 0;
  for (;;) {
    kit::MouseButtons(button, releases, x, y);
    if (button == 1 || button == 2) return;
    if (kit::KeyWaiting()) {
      kit::ReadKey();
      return;
    }
  }
}

}  // namespace menu
