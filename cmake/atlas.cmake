# The prebuilt art: every picture the reference screen (1080 x 1920) draws,
# rasterised at build time with rsvg-convert at exactly the size it is drawn
# there (assets/atlas.txt), packed into one file that the window maps at
# start (src/backends/sdl/atlas_format.h). The window rasterises at run time
# only the sizes other screens draw, and everything when the file is not
# there (the package does not ship it: it is large).
find_program(PAWFUSE_RSVG_CONVERT rsvg-convert REQUIRED)
set(atlas_source ${CMAKE_SOURCE_DIR}/assets/atlas.txt)
set(family_tables ${CMAKE_SOURCE_DIR}/src/creatures/level_table.h ${CMAKE_SOURCE_DIR}/src/state/language.h
  ${CMAKE_SOURCE_DIR}/src/economy/upgrade_table.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${atlas_source} ${family_tables})

# The families a line may name, from the tables themselves: every level,
# every language's suffix, every upgrade's picture.
file(READ ${CMAKE_SOURCE_DIR}/src/creatures/level_table.h text)
if(NOT text MATCHES "inline constexpr int kMaxLevel = ([0-9]+);")
  message(FATAL_ERROR "atlas: kMaxLevel is no longer 'inline constexpr int kMaxLevel = N;' in creatures/level_table.h")
endif()
set(family_level "")
foreach(n RANGE 1 ${CMAKE_MATCH_1})
  if(n LESS 10)
    set(n 0${n})
  endif()
  list(APPEND family_level ${n})
  set(family_top ${n})  # the last level's alone (the final screen's dog)
endforeach()
file(READ ${CMAKE_SOURCE_DIR}/src/state/language.h text)
string(REGEX MATCHALL "\\{\"[A-Z]+\", \"[a-z]+\"" rows "${text}")
set(family_language "")
foreach(row ${rows})
  string(REGEX REPLACE ".*\"([a-z]+)\"$" "\\1" suffix "${row}")
  list(APPEND family_language ${suffix})
endforeach()
file(READ ${CMAKE_SOURCE_DIR}/src/economy/upgrade_table.h text)
string(REGEX MATCHALL "\\{UpgradeRole::[A-Za-z]+, \"[a-z_]+\", \"[a-z_]+\", \"[a-z0-9_]+\"" rows "${text}")
set(family_upgrade "")
foreach(row ${rows})
  string(REGEX REPLACE ".*\"([a-z0-9_]+)\"$" "\\1" icon "${row}")
  list(APPEND family_upgrade ${icon})
endforeach()
foreach(family level top language upgrade)
  if(NOT family_${family})
    message(FATAL_ERROR "atlas: no ${family} found in its table for the lines of assets/atlas.txt")
  endif()
endforeach()

# The list the build rasterises: every line, each family spelt out, each
# picture checked to be there.
file(STRINGS ${atlas_source} source_lines REGEX "^[a-z0-9_@]+ [0-9]+x[0-9]+")
set(atlas_lines "")
foreach(line ${source_lines})
  if(NOT line MATCHES "@")
    list(APPEND atlas_lines "${line}")
    continue()
  endif()
  string(REGEX MATCH "^([a-z0-9_]*)@([a-z]+) ([0-9]+x[0-9]+)" matched "${line}")
  set(before "${CMAKE_MATCH_1}")
  set(family "${CMAKE_MATCH_2}")
  set(size "${CMAKE_MATCH_3}")
  if(NOT matched OR NOT DEFINED family_${family})
    message(FATAL_ERROR "assets/atlas.txt: '${line}' names no family (@level, @top, @language, @upgrade)")
  endif()
  foreach(member ${family_${family}})
    list(APPEND atlas_lines "${before}${member} ${size}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES atlas_lines)
foreach(line ${atlas_lines})
  string(REGEX MATCH "^[a-z0-9_]+" picture "${line}")
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/assets/sprites/${picture}.svg)
    message(FATAL_ERROR "assets/atlas.txt asks for ${line}, but the picture assets/sprites/${picture}.svg is missing")
  endif()
endforeach()
set(PAWFUSE_ATLAS_LIST ${CMAKE_BINARY_DIR}/atlas.list)
string(REPLACE ";" "\n" atlas_text "${atlas_lines}")
file(CONFIGURE OUTPUT ${PAWFUSE_ATLAS_LIST} CONTENT "${atlas_text}\n" @ONLY)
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

add_executable(pawfuse_atlas_pack tools/atlas_pack.cpp src/backends/sdl/atlas_write.cpp
  src/backends/sdl/sprite_raster.cpp)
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
