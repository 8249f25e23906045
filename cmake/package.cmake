# The Debian package: `cpack -G DEB` in the build folder writes
# tavel_<version>-1_<arch>.deb there, its library dependencies found by
# dpkg-shlibdeps from what the programs link.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavel")
set(CPACK_PACKAGE_CONTACT "Tavel developers <tavel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Control files want the long description in lines of under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Tavel casts an I Ching hexagram by the three-coin method and shows its"
    "reading in Russian. Its window shows a board of the 64 hexagrams with the"
    "eight trigrams as headers. Each toss takes two presses of Dice: the first"
    "sets the coins spinning, the second stops them, and the face then showing"
    "is recorded."
    "The tavel-read command prints the same readings in a terminal, or as HTML,"
    "LaTeX or JSON, and casts with three coins from the system's random source.")
# The DEB generator installs under /usr by itself; setting the prefix here
# would put a usr/ folder into the source package as well.

set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tavel.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The board's face, found through fontconfig at run time: no library links
# it, so dpkg-shlibdeps cannot know. Wayland sessions need Qt's platform
# plugin for it, which falls back to XWayland without.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

# `cpack --config CPackSourceConfig.cmake` packs the source tree, less what
# builds and version control leave in it.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.cache/" "/build[^/]*/")

include(CPack)

# Builds the package into a folder of its own, unpacks it and runs what it
# holds.
add_test(NAME package_deb
    COMMAND ${PROJECT_SOURCE_DIR}/tests/package_test.sh
        ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/package-test ${CMAKE_CPACK_COMMAND})
set_tests_properties(package_deb PROPERTIES
    LABELS package
    TIMEOUT 300)
