// Fonts for graphics-mode text: up to 16 installed 8x14 fonts, one of them selected.
#include "kit/draw.h"
#include "kit/kit.h"
#include "kit/state.h"

namespace kit {

void InstallFont(Int& font, const FontData& data, Int& result) {
  if (font < 1 || font > kHighestHandle || data[0] != 14 || data[1] != 8) {
    result = -kErrorBadFont;
    return;
  }
  detail::State& s = detail::state();
  detail::fonts()[font] = data;
  s.fontInstalled[font] = true;
  result = 0;
}

// Font 0 selects no font: graphics cells then show only their background.
void SelectFont(Int& font) {
  detail::State& s = detail::state();
  if (font < 0 || font > kHighestHandle || (font != 0 && !s.fontInstalled[font])) {
    font = -kErrorBadFont;
    return;
  }
  s.font = font;
}

int CurrentFont() { return detail::state().font; }

void UseFont(int font) {
  Int f = static_cast<Int>(font);
  SelectFont(f);
}

}  // namespace kit
