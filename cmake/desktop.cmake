# Pawfuse as a desktop application: the icon in the sizes menus ask for, the
# menu entry, the AppStream metadata, and where everything goes when the game
# is installed (`cmake --install`, or the package of cmake/package.cmake).

# The metadata's component id is the homepage's domain, reversed. The menu
# entry keeps the program's own name, pawfuse.desktop: that is also the
# window's class (X11) and application id (Wayland), by which a desktop ties
# the open window to its entry and icon.
set(PAWFUSE_APP_ID "example.pawfuse.Pawfuse" CACHE STRING
  "AppStream component id: the homepage's domain, reversed, and the game")
set(PAWFUSE_SCREENSHOTS_URL "${PROJECT_HOMEPAGE_URL}/screenshots" CACHE STRING
  "Where docs/screenshots/ is published, for the AppStream metadata")

# The icon is drawn once, as SVG; the PNG sizes are rasterised from it.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert draws the game's icons: install librsvg2-bin")
endif()
set(PAWFUSE_ICON_SVG ${PAWFUSE_ROOT}/assets/icons/pawfuse.svg)
set(PAWFUSE_ICON_SIZES 48 64 128 256 512)
set(PAWFUSE_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(icon_files "")
foreach(size ${PAWFUSE_ICON_SIZES})
  set(dir ${PAWFUSE_ICON_DIR}/${size}x${size}/apps)
  add_custom_command(OUTPUT ${dir}/pawfuse.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${dir}/pawfuse.png ${PAWFUSE_ICON_SVG}
    DEPENDS ${PAWFUSE_ICON_SVG}
    COMMENT "Drawing the ${size} px icon" VERBATIM)
  list(APPEND icon_files ${dir}/pawfuse.png)
  install(FILES ${dir}/pawfuse.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(pawfuse_icons ALL DEPENDS ${icon_files})

set(PAWFUSE_DESKTOP_ENTRY ${PAWFUSE_ROOT}/packaging/pawfuse.desktop)
set(PAWFUSE_METAINFO ${CMAKE_BINARY_DIR}/packaging/${PAWFUSE_APP_ID}.metainfo.xml)
configure_file(${PAWFUSE_ROOT}/packaging/pawfuse.metainfo.xml.in ${PAWFUSE_METAINFO} @ONLY)

install(TARGETS pawfuse RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The art, fonts, sounds and pages the game reads; the icons go where menus look.
install(DIRECTORY ${PAWFUSE_ROOT}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pawfuse
  PATTERN icons EXCLUDE
  PATTERN LICENSES.md EXCLUDE)
install(FILES ${PAWFUSE_ROOT}/assets/LICENSES.md ${PAWFUSE_ROOT}/assets/fonts/OFL.txt
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PAWFUSE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PAWFUSE_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PAWFUSE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
