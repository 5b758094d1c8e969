/*
 * Lays a fixed table of keys out in two columns that scroll together. drawHelpView() works out how
 * many rows a column needs, gives up the title when the view is too short for it, and keeps `top`
 * within the list before drawing.
 */
#include "player/views/help_view.h"

#include <algorithm>

#include "player/screen_text.h"
#include "player/views/line.h"

namespace player {

namespace {

// As wide as the longest key texts, such as "Tab Shift-Tab"; a longer one would be cut.
constexpr int kKeyColumns = 13;

}  // namespace

const std::vector<KeyHelp>& keyHelp() {
  // The hex escapes are arrows in code page 437. The blank after each ends the escape; a hex digit
  // there would become part of it.
  static const std::vector<KeyHelp> keys = {
      {"c", "channels"},
      {"t", "pattern"},
      {"i", "instruments, samples"},
      {"m", "song message"},
      {"? F1", "these keys"},
      {"\x18 \x19 PgUp PgDn", "cursor, scroll"},
      {"Tab Shift-Tab", "next, previous channel"},
      {"Enter", "mute channel at cursor"},
      {"s", "solo channel at cursor"},
      {"1..9 0", "mute channel 1-10"},
      {"u", "unmute all"},
      {"Space", "pause"},
      {"\x1b \x1a", "previous, next order"},
      {"[ ]", "10 s back, forth"},
      {"Home", "to the start"},
      {"l", "loop the song"},
      {"n p", "next, previous song"},
      {"< >", "previous, next sequence"},
      {"( )", "separation -10%, +10%"},
      {"+ -", "volume"},
      {"Esc q Ctrl-C", "stop"},
      {"media keys", "pause, stop, next, previous"},
  };
  return keys;
}

void drawHelpView(CellRect area, int& top) {
  const Style& s = currentStyle();
  if (area.empty()) return;
  const std::vector<KeyHelp>& keys = keyHelp();
  const int half = area.columns / 2;
  // The keys fill two columns, down the left one first, below a row saying what the
  // view is where there is room for it.
  const int perColumn = static_cast<int>(keys.size() + 1) / 2;
  // The 22 keys make 11 rows a column, so the title needs a view of at least 12.
  const bool titled = area.rows > perColumn;
  const int listRows = titled ? area.rows - 1 : area.rows;
  top = std::clamp(top, 0, std::max(0, perColumn - listRows));
  if (titled) {
    Line title(area.columns, s.body);
    title.text(1, s.label, "Keys  (the key of the view shown brings back the first view)");
    title.show(area.left, area.top);
  }
  for (int r = 0; r < listRows; ++r) {
    Line line(area.columns, s.body);
    for (int c = 0; c < 2; ++c) {
      const int at = c * perColumn + top + r;
      // The first test stops the left column from running on into the right one's keys; the second
      // covers the empty last place when the number of keys is odd.
      if (top + r >= perColumn || at >= static_cast<int>(keys.size())) continue;
      line.text(c * half + 1, s.accent, keys[at].keys, kKeyColumns);
      line.text(c * half + 2 + kKeyColumns, s.body, keys[at].does, half - kKeyColumns - 3);
    }
    line.show(area.left, area.top + (titled ? 1 : 0) + r);
  }
}

}  // namespace player
