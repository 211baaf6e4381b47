# Pawfuse as a desktop application: the icon in the sizes menus ask for, the
# menu entry, the AppStream metadata, and where everything goes when the game
# is installed (`cmake --install`, or the package of cmake/package.cmake).

# The metadata's component id is the homepage's domain, reversed. The menu
# entry keeps the program's own name, pawfuse.desktop: that is also the
# window's class (X11) and application id (Wayland), by which a desktop ties
# the open window to its entry and icon.
set(PAWFUSE_APP_ID "example.pawfuse.Pawfuse" CACHE STRING
  "AppStream component id: the homepage's domain, reversed, and the game")
# Addresses of the game's own site: with none given, the metadata and the
# package leave them out rather than name a place that does not exist.
set(PAWFUSE_HOMEPAGE "" CACHE STRING "The game's homepage (https://...), for the metadata and the package")
set(PAWFUSE_SCREENSHOTS_URL "" CACHE STRING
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
configure_file(${PAWFUSE_ROOT}/packaging/pawfuse.metainfo.xml.in ${PAWFUSE_METAINFO}.in @ONLY)
file(READ ${PAWFUSE_METAINFO}.in metainfo)
foreach(part homepage screenshots)
  set(address "${PAWFUSE_HOMEPAGE}")
  if(part STREQUAL screenshots)
    set(address "${PAWFUSE_SCREENSHOTS_URL}")
  endif()
  if("${address}" STREQUAL "")
    string(REGEX REPLACE "  <!-- ${part} -->.*<!-- /${part} -->\n" "" metainfo "${metainfo}")
  else()
    string(REGEX REPLACE "  <!-- /?${part} -->\n" "" metainfo "${metainfo}")
  endif()
endforeach()
file(WRITE ${PAWFUSE_METAINFO} "${metainfo}")

# What Debian asks of a packaged game: its licence terms, its changes and a
# manual page (section 6, games), the last two compressed as Debian does.
find_program(GZIP gzip REQUIRED)
set(PAWFUSE_MANUAL ${CMAKE_BINARY_DIR}/packaging/pawfuse.6.gz)
set(PAWFUSE_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${PAWFUSE_MANUAL} ${PAWFUSE_CHANGELOG}
  COMMAND ${GZIP} -9nc ${PAWFUSE_ROOT}/packaging/pawfuse.6 > ${PAWFUSE_MANUAL}
  COMMAND ${GZIP} -9nc ${PAWFUSE_ROOT}/packaging/changelog > ${PAWFUSE_CHANGELOG}
  DEPENDS ${PAWFUSE_ROOT}/packaging/pawfuse.6 ${PAWFUSE_ROOT}/packaging/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(pawfuse_package_docs ALL DEPENDS ${PAWFUSE_MANUAL} ${PAWFUSE_CHANGELOG})

install(TARGETS pawfuse RUNTIME DESTINATION ${PAWFUSE_INSTALL_BINDIR})
# The art, sounds and pages the game reads; the icons go where menus look.
# The font is Debian's (fonts-manrope), which the game finds where Debian puts
# it, unless PAWFUSE_BUNDLED_FONTS ships copies for a system without it.
option(PAWFUSE_BUNDLED_FONTS "Install copies of the Manrope font with the game" OFF)
set(font_rule PATTERN fonts EXCLUDE)
if(PAWFUSE_BUNDLED_FONTS)
  set(font_rule PATTERN OFL.txt EXCLUDE)
  install(FILES ${PAWFUSE_ROOT}/assets/fonts/OFL.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(DIRECTORY ${PAWFUSE_ROOT}/assets/ DESTINATION ${PAWFUSE_INSTALL_DATADIR}
  PATTERN icons EXCLUDE
  PATTERN LICENSES.md EXCLUDE
  PATTERN atlas.txt EXCLUDE
  ${font_rule})
install(FILES ${PAWFUSE_ROOT}/assets/LICENSES.md ${PAWFUSE_ROOT}/packaging/copyright ${PAWFUSE_CHANGELOG}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What the reference screen draws, which an installed game rasterises ahead
# at its own size on its first start there (the prebuilt art is not shipped).
install(FILES ${PAWFUSE_ATLAS_LIST} DESTINATION ${PAWFUSE_INSTALL_DATADIR})
install(FILES ${PAWFUSE_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PAWFUSE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PAWFUSE_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PAWFUSE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
