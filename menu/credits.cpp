// The credits window: the package's notice and, in the enhanced edition, its version,
// over the menu until a key or a click; the screen beneath is restored exactly.

#include "menu/credits.h"

#include <string>

#include "kit/kit.h"
#include "menu/edition.h"
#include "menu/frame_styles.h"
#include "menu/key_or_click.h"
#include "menu/notices.h"
#include "menu/program_data.h"

namespace menu {

namespace {

void Print(Int column, Int row, std::string text) {
  Int handle = 2;
  Int attribute = 78;
  kit::WindowPrint(handle, column, row, attribute, text);
}

}  // namespace

void ShowCredits() {
  DefineThinFrame();

  Int windowLeft = 22, windowTop = 12, windowRight = 58, windowBottom = 15;
  Int windowStyle = enhanced == 1 ? 155 : 146;
  Int frameAttribute = 79;
  std::string title;
  Int handle = 2;
  kit::OpenWindow(windowLeft, windowTop, windowRight, windowBottom, windowStyle, frameAttribute,
                  title, saveBuffer, handle);

  handle = 2;
  Int interior = 78;
  kit::WindowColor(handle, interior);
  handle = 2;
  kit::ClearWindow(handle);

  if (enhanced == 1) {
    Print(2, 0, std::string(1, '\x01'));
    Print(3, 0, std::string(kCreditYearAndMaker));
    Print(2, 1, std::string(kCreditRights));
    if (kEnhancedEdition) Print(25, 1, "v1.1");
  } else {
    Print(1, 0, "(C)" + std::string(kCreditYearAndMaker));
    Print(2, 1, std::string(kCreditRights));
    if (kEnhancedEdition) Print(25, 1, "v1.1.");
  }

  if (kEnhancedEdition) kit::ShowMouse();

  WaitKeyOrClick();

  handle = 2;
  kit::CloseWindow(handle, saveBuffer);
}

}  // namespace menu
