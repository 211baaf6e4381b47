# The prebuilt art: every picture the reference screen (1080 x 1920) draws,
# rasterised at build time with rsvg-convert at exactly the size it is drawn
# there (assets/atlas.txt), packed into one file that the window maps at
# start (src/backends/sdl/atlas_format.h). The window rasterises at run time
# only the sizes other screens draw, and everything when the file is not
# there (the package does not ship it: it is large).
find_program(PAWFUSE_RSVG_CONVERT rsvg-convert REQUIRED)
set(PAWFUSE_ATLAS_LIST ${CMAKE_SOURCE_DIR}/assets/atlas.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PAWFUSE_ATLAS_LIST})
file(STRINGS ${PAWFUSE_ATLAS_LIST} atlas_lines REGEX "^[a-z0-9_]+ [0-9]+x[0-9]+")
set(atlas_dir ${CMAKE_BINARY_DIR}/atlas)
file(MAKE_DIRECTORY ${atlas_dir})
set(atlas_pngs "")
foreach(line ${atlas_lines})
  string(REGEX MATCH "^([a-z0-9_]+) ([0-9]+)x([0-9]+)" matched "${line}")
  set(svg ${CMAKE_SOURCE_DIR}/assets/sprites/${CMAKE_MATCH_1}.svg)
  set(png ${atlas_dir}/${CMAKE_MATCH_1}-${CMAKE_MATCH_2}x${CMAKE_MATCH_3}.png)
  # Stretched to the box, as the game draws it.
  add_custom_command(OUTPUT ${png} DEPENDS ${svg}
    COMMAND ${PAWFUSE_RSVG_CONVERT} -w ${CMAKE_MATCH_2} -h ${CMAKE_MATCH_3} -o ${png} ${svg} VERBATIM)
  list(APPEND atlas_pngs ${png})
endforeach()

add_executable(pawfuse_atlas_pack tools/atlas_pack.cpp src/backends/sdl/sprite_raster.cpp)
target_include_directories(pawfuse_atlas_pack PRIVATE src)
target_link_libraries(pawfuse_atlas_pack PRIVATE SDL2::SDL2 SDL2_image::SDL2_image)
set(PAWFUSE_ATLAS ${CMAKE_BINARY_DIR}/pawfuse.atlas)
add_custom_command(OUTPUT ${PAWFUSE_ATLAS}
  COMMAND pawfuse_atlas_pack ${PAWFUSE_ATLAS} ${CMAKE_SOURCE_DIR}/assets/sprites ${atlas_dir} ${PAWFUSE_ATLAS_LIST}
  DEPENDS pawfuse_atlas_pack ${atlas_pngs} ${PAWFUSE_ATLAS_LIST} VERBATIM)
# Beside the game, where the window looks for it (and a folder up from the
# tests and benchmarks).
add_custom_target(pawfuse_atlas ALL DEPENDS ${PAWFUSE_ATLAS})
add_dependencies(pawfuse_sdl pawfuse_atlas)
