#pragma once
// The edition is fixed when the menu is built: SONGPICK_PLAIN selects the plain edition.

namespace menu {

#if defined(SONGPICK_PLAIN) && SONGPICK_PLAIN
inline constexpr bool kEnhancedEdition = false;
#else
inline constexpr bool kEnhancedEdition = true;
#endif

}  // namespace menu
