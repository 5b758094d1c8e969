#pragma once
// The package's own notices: the two credit lines of the Info window and the one-line
// copyright notice left on the screen after Quit.

#include <string_view>

namespace menu {

// First credit line: year and maker, beginning with a blank so that it stands one cell
// after the copyright mark.
inline constexpr std::string_view kCreditYearAndMaker = " 2026 the Songpick developers";
// Second credit line: the rights statement; it ends before the version text at column 25.
inline constexpr std::string_view kCreditRights = "All rights reserved.";
// Printed in light red on the first screen line when the program ends.
inline constexpr std::string_view kQuitNotice =
    "Songpick song menu - Copyright (C) 2026 the Songpick developers";

// The credits window's interior is 35 cells wide; the first line starts at column 3
// after the glyph (or at column 1 behind "(C)"), the version at column 25.
static_assert(kCreditYearAndMaker.size() <= 32);
static_assert(kCreditRights.size() <= 23);
static_assert(kQuitNotice.size() == 63);

}  // namespace menu
