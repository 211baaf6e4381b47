# The page's font: Manrope Bold (every text the game draws is bold) as a WOFF2
# subset of the glyphs the game and the page can draw in both languages,
# made by web/make-fonts.py, which fails the build should a glyph be lost.
# The TTFs stay the window's; the Regular face is not shipped (nothing on the
# page draws with it). The licence goes with the font.
# Included from cmake/web.cmake; appends its outputs to `copied`.

find_program(PAWFUSE_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(PAWFUSE_FONT_PYTHON python3)
execute_process(COMMAND ${PAWFUSE_FONT_PYTHON} -c "import fontTools.subset, brotli"
  RESULT_VARIABLE font_tools_missing OUTPUT_QUIET ERROR_QUIET)
if(font_tools_missing)
  message(FATAL_ERROR "${PAWFUSE_FONT_PYTHON} cannot import fontTools and brotli; "
                      "run scripts/install-web-deps.sh --build")
endif()

# Every file whose characters can reach the screen (the script reads them).
file(GLOB_RECURSE font_text_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*.def ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h
  ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js ${CMAKE_SOURCE_DIR}/web/*.css)
set(font_out ${PAWFUSE_PAGE_DIR}/assets/fonts/Manrope-Bold.woff2)
add_custom_command(OUTPUT ${font_out}
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/fonts/Manrope-Bold.ttf ${CMAKE_SOURCE_DIR}/web/make-fonts.py
          ${font_text_sources}
  COMMAND ${PAWFUSE_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/web/make-fonts.py
          ${CMAKE_SOURCE_DIR}/assets/fonts/Manrope-Bold.ttf ${font_out} ${CMAKE_SOURCE_DIR}
  VERBATIM)
set(font_licence ${PAWFUSE_PAGE_DIR}/assets/fonts/OFL.txt)
add_custom_command(OUTPUT ${font_licence} DEPENDS ${CMAKE_SOURCE_DIR}/assets/fonts/OFL.txt
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/fonts/OFL.txt ${font_licence}
  VERBATIM)
list(APPEND copied ${font_out} ${font_licence})
