# The Debian package, made by CPack from the install rules (tools/package):
# build/brasslark_VERSION_amd64.deb. Its dependencies are read from the
# binaries by dpkg-shlibdeps; what they load at run time without linking to
# it is named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brasslark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Brasslark maintainers <brasslark@example.org>")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's platform plugins (X11, Wayland) are loaded by Qt at start.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The window is designed for Tahoma; Wine's metric-compatible copy keeps its
# captions at their designed widths.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sound samples and recordings to Commodore Plus/4 and C16 programs")
# The summary above is the description's first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quendrel's Brasslark turns sound samples and recordings (WAVE of every
kind, FLAC, Ogg, MP3, AIFF; 8-bit raw, RIFF WAVE, Impulse Tracker and Scream
Tracker samples) into data for the TED chip of the Commodore Plus/4 and C16:
a runnable program that plays the sound through the volume register, the
packed data alone, or assembler source text.
.
The package holds the window (brasslark), the command line (brasslark-cli)
with its prepare and preview commands, and the conversion definitions.")
include(CPack)
