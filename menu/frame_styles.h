#pragma once
// The frame styles the menu defines from its own font's glyphs (used in the enhanced
// display class only). Each caller defines the style it is about to use.

namespace menu {

// Style 10: a ribbed title bar along the top, thin lines on the other sides (the menu
// window and the song info window).
void DefineRibbedFrame();
// Style 11: a thin line on all four sides (the credits window).
void DefineThinFrame();
// Style 12: a thick border hugging a button face, solid on the top and right,
// half-tone on the left and bottom, so that the button looks raised.
void DefineButtonFrame();

}  // namespace menu
