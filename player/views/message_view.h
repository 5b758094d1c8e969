#pragma once
// The song's message (libxmp's comment: XM, IT, S3M, MED and others keep one), wrapped
// to the width of the view and scrolled by the listener.

#include <string>
#include <string_view>
#include <vector>

#include "player/displays/layout.h"
#include "player/views/view_input.h"

namespace player {

// The text in lines of at most `width` cells: its own line breaks (LF, CR or CR LF)
// kept, longer lines broken at a blank where there is one, tabs as blanks.
std::vector<std::string> wrapText(std::string_view text, int width);

// `top`: the first line shown, kept within the text.
void drawMessageView(CellRect area, const ViewInput& input, int& top);

}  // namespace player
