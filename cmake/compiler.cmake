# How every build of the game compiles: the native one, the browser one and
# the fuzz targets.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  if(EMSCRIPTEN)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
  else()
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
  endif()
endif()

add_compile_options(-Wall -Wextra)
# Warnings stop the build in the dev and CI presets, where we fix them; a
# player's build with a newer compiler should still build.
option(PAWFUSE_WERROR "Treat warnings as errors" OFF)
if(PAWFUSE_WERROR)
  set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()

# The binary and its debug information name source files from the top of the
# tree (./src/...), never the folders of the machine that built it.
get_filename_component(pawfuse_top ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
add_compile_options(-ffile-prefix-map=${pawfuse_top}=.)
cmake_path(IS_PREFIX pawfuse_top ${CMAKE_BINARY_DIR} pawfuse_build_inside)
if(NOT pawfuse_build_inside)
  add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
endif()
unset(pawfuse_top)
unset(pawfuse_build_inside)

# A player's build (the release preset, which `make package` uses) carries
# the hardening Debian builds its own packages with (what `dpkg-buildflags`
# gives with hardening=+all): checked buffer functions, stack protection,
# format checks, and a read-only table of imported functions bound at start.
option(PAWFUSE_HARDENING "Build with Debian's hardening flags" OFF)
if(PAWFUSE_HARDENING AND NOT EMSCRIPTEN)
  add_compile_definitions(_FORTIFY_SOURCE=2)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
