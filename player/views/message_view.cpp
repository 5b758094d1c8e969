/*
 * Turns the module's comment into rows and draws those from `top` on. wrapText() splits at the
 * text's own line breaks and hands each line to wrapLine(), which cuts it to the width. The
 * wrapping is done anew at each draw, so it follows the view's width.
 */
#include "player/views/message_view.h"

#include <algorithm>

#include "player/views/line.h"

namespace player {

namespace {

void wrapLine(std::string_view line, int width, std::vector<std::string>& out) {
  while (static_cast<int>(line.size()) > width) {
    // The search includes the cell just after the width: "hello world" at 5 breaks into "hello"
    // and "world". A blank at 0 would give an empty row, so the cut is then at the full width.
    size_t cut = line.rfind(' ', static_cast<size_t>(width));
    if (cut == std::string_view::npos || cut == 0) cut = static_cast<size_t>(width);
    out.emplace_back(line.substr(0, cut));
    line.remove_prefix(cut);
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  }
  out.emplace_back(line);
}

}  // namespace

std::vector<std::string> wrapText(std::string_view text, int width) {
  std::vector<std::string> lines;
  if (width <= 0) return lines;
  std::string line;
  // One step past the end acts as a line break, which brings out an unfinished last line.
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\n';
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (i < text.size() || !line.empty()) wrapLine(line, width, lines);
      line.clear();
    } else {
      line += c == '\t' ? ' ' : c;
    }
  }
  // Blank lines at the end go, so a message of blanks alone counts as none.
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) {
    lines.pop_back();
  }
  return lines;
}

void drawMessageView(CellRect area, const ViewInput& input, int& top) {
  const Style& s = currentStyle();
  if (area.empty()) return;
  const char* comment = input.module.comment;
  std::vector<std::string> lines;
  if (comment && *comment) lines = wrapText(comment, area.columns - 2);
  if (lines.empty()) lines.push_back("This song has no message.");
  top = std::clamp(top, 0, std::max(0, static_cast<int>(lines.size()) - area.rows));
  for (int r = 0; r < area.rows; ++r) {
    Line line(area.columns, s.body);
    const int at = top + r;
    if (at < static_cast<int>(lines.size())) line.text(1, s.value, lines[at], area.columns - 2);
    line.show(area.left, area.top + r);
  }
}

}  // namespace player
