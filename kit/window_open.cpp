// Whether a window is open, for code that draws into windows it did not open.
#include "kit/draw.h"
#include "kit/state.h"

namespace kit {

bool WindowIsOpen(int handle) { return detail::OpenWindowAt(handle) != nullptr; }

}  // namespace kit
