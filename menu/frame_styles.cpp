/*
 * Registers three frame styles with the kit, each from a style number and ten character codes.
 */
#include "menu/frame_styles.h"

#include "kit/kit.h"
#include "menu/program_data.h"

namespace menu {

namespace {
// Taking the codes by value lets callers pass literals while the kit call still receives named
// variables.
void Define(Int style, Int topLeft, Int topRight, Int top, Int bottomLeft, Int bottomRight,
            Int bottom, Int left, Int right, Int titleLeft, Int titleRight) {
  kit::DefineFrame(style, topLeft, topRight, top, bottomLeft, bottomRight, bottom, left, right,
                   titleLeft, titleRight);
}
}  // namespace

void DefineRibbedFrame() { Define(10, 225, 226, 224, 229, 230, 231, 227, 228, 226, 225); }

void DefineThinFrame() { Define(11, 232, 233, 234, 229, 230, 231, 227, 228, 226, 225); }

void DefineButtonFrame() { Define(12, 235, 241, 242, 237, 239, 238, 236, 240, 238, 238); }

}  // namespace menu
