# Installation and desktop integration, then the Debian package.
#
# Both programs read the TQ folder beside their own executable, so they live
# together in <prefix>/lib/tavel/ and <prefix>/bin/ holds relative links to
# them: the programs resolve the links through /proc/self/exe and so still find
# their folder.

include(GNUInstallDirs)

set(TAVEL_PROGRAM_DIR lib/tavel)
set(TAVEL_DIST_DIR ${PROJECT_SOURCE_DIR}/dist)
set(tavel_link_dir ${PROJECT_BINARY_DIR}/dist/bin)

foreach(program IN ITEMS tavel tavel-read)
    string(REPLACE "-" "_" underscored ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${TAVEL_PROGRAM_DIR})
    # A link made here and installed as it is: install() copies a symbolic
    # link as a link, which keeps it relative under any prefix or DESTDIR.
    file(MAKE_DIRECTORY ${tavel_link_dir})
    file(CREATE_LINK ../${TAVEL_PROGRAM_DIR}/${program} ${tavel_link_dir}/${program} SYMBOLIC)
    install(FILES ${tavel_link_dir}/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})

    # Debian wants manual pages compressed with gzip -9n.
    set(page_copy ${PROJECT_BINARY_DIR}/dist/man/${program}.1)
    add_custom_command(
        OUTPUT ${page_copy}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${TAVEL_DIST_DIR}/man/${program}.1 ${page_copy}
        COMMAND gzip -9 -n -f ${page_copy}
        DEPENDS ${TAVEL_DIST_DIR}/man/${program}.1
        VERBATIM)
    add_custom_target(${underscored}_manual ALL DEPENDS ${page_copy}.gz)
    install(FILES ${page_copy}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/TQ/
    DESTINATION ${TAVEL_PROGRAM_DIR}/TQ
    FILES_MATCHING PATTERN "tq[0-9][0-9].txt")

install(FILES ${TAVEL_DIST_DIR}/tavel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Where bash-completion looks for a command's completion on first use.
install(FILES ${TAVEL_DIST_DIR}/bash-completion/tavel-read
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${TAVEL_DIST_DIR}/org.example.Tavel.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN ITEMS 16 32 48)
    install(FILES ${PROJECT_SOURCE_DIR}/app/icons/tavel-${size}-24.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME tavel.png)
endforeach()
# Software centres want 64 pixels at least; the larger icons and the
# scalable one are drawn at build time from the same art.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/draw_icon ${PROJECT_BINARY_DIR}/tools/draw_icon)
set(tavel_icon_dir ${PROJECT_BINARY_DIR}/dist/icons)
set(tavel_desktop_sizes 64 128 256)
set(tavel_desktop_icons ${tavel_icon_dir}/tavel.svg)
foreach(size IN LISTS tavel_desktop_sizes)
    list(APPEND tavel_desktop_icons ${tavel_icon_dir}/tavel-${size}.png)
endforeach()
add_custom_command(
    OUTPUT ${tavel_desktop_icons}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tavel_icon_dir}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:draw_icon> --desktop ${tavel_icon_dir}
    DEPENDS draw_icon
    COMMENT "Drawing the desktop's icons"
    VERBATIM)
add_custom_target(desktop_icons ALL DEPENDS ${tavel_desktop_icons})
foreach(size IN LISTS tavel_desktop_sizes)
    install(FILES ${tavel_icon_dir}/tavel-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME tavel.png)
endforeach()
install(FILES ${tavel_icon_dir}/tavel.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
add_test(NAME desktop_icons
    COMMAND ${PROJECT_SOURCE_DIR}/tests/desktop_icons_test.sh ${tavel_icon_dir})
set_tests_properties(desktop_icons PROPERTIES LABELS dist)

# The desktop entry, the AppStream file and the manual pages, checked by the
# tools Debian ships for them.
add_test(NAME dist_files_valid
    COMMAND ${PROJECT_SOURCE_DIR}/tests/dist_files_test.sh ${TAVEL_DIST_DIR})
set_tests_properties(dist_files_valid PROPERTIES LABELS dist)

# The installed tree as a software centre's catalogue builder sees it.
add_test(NAME appstream_compose
    COMMAND ${PROJECT_SOURCE_DIR}/tests/appstream_compose_test.sh
        ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/compose-test ${CMAKE_COMMAND})
set_tests_properties(appstream_compose PROPERTIES LABELS dist)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
