# The Debian package: cpack -G DEB in the build directory.
set(CPACK_PACKAGE_NAME songpick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Songpick")
set(CPACK_PACKAGE_CONTACT "${SONGPICK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SONGPICK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "song menu and player installer for MOD music")
# Each line within 80 columns, as Debian's tools show it.
set(CPACK_PACKAGE_DESCRIPTION
  "A full-screen menu of the MOD songs in the current directory (songpick, and
the plain edition songpick-plain) that plays the chosen song, and the installer
of the player package (pulsinst). The programs run in a terminal or in an SDL
window.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY songpick)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The programs' own libraries come from what they link, with the versions they need:
# the player's libxmp and SDL2 among them, so they are not named here a second time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The menu's desktop entry finds the music folder with xdg-user-dir, which no program
# links; the terminal's pictures load libsixel and zlib when a terminal draws them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-user-dirs, libsixel1 (>= 1.10.3), zlib1g (>= 1:1.2.3.3.dfsg-1)")

# Before the archive is made, the staged tree is brought into the shape Debian's policy
# asks for: every manual page compressed, every ELF file stripped, plain permissions.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_tree.cmake)

include(CPack)
