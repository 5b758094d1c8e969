// DefineFrame: stores the ten characters of a frame style.
#include "kit/kit.h"
#include "kit/state.h"

namespace kit {

void DefineFrame(Int& style, Int& topLeft, Int& topRight, Int& top, Int& bottomLeft,
                 Int& bottomRight, Int& bottom, Int& left, Int& right, Int& titleLeft,
                 Int& titleRight) {
  // Style 0 is refused because it stands for no frame; on refusal the stored frames stay
  // unchanged.
  if (style < 1 || style >= detail::kFrameStyles) {
    style = -kErrorBadStyle;
    return;
  }
  auto byte = [](Int v) { return static_cast<uint8_t>(v); };
  // The order must match FramePart, whose values index this array in DrawBox. Frames already on
  // the screen keep their old characters until drawn again.
  detail::state().frames[style] = {byte(topLeft),     byte(topRight),  byte(top),  byte(bottomLeft),
                                   byte(bottomRight), byte(bottom),    byte(left), byte(right),
                                   byte(titleLeft),   byte(titleRight)};
}

}  // namespace kit
