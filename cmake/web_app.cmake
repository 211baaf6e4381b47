# The page as an app a phone installs and opens offline, made next to the page
# in the page folder (build-web/page/):
#   icons/                  the game's icon at 192 and 512 px, its full-bleed
#                           (maskable) form, the home-screen icon for iOS and a
#                           favicon, rasterised from assets/icons/*.svg
#   manifest.webmanifest    name, colours, portrait, the icons
#   assets/sounds/*.m4a     AAC copies of the Ogg sounds, for browsers that
#                           cannot play Ogg Vorbis (the page downloads one set)
#   sw.js                   the service worker: every file of the page, cached
#                           under a name made from their content hash
# Included from cmake/web.cmake.

find_program(PAWFUSE_RSVG_CONVERT rsvg-convert)
find_program(PAWFUSE_FFMPEG ffmpeg)
find_program(PAWFUSE_NODE node)
foreach(tool PAWFUSE_RSVG_CONVERT PAWFUSE_FFMPEG PAWFUSE_NODE)
  if(NOT ${tool})
    message(FATAL_ERROR "${tool} not found; run scripts/install-web-deps.sh --build")
  endif()
endforeach()

set(app_outputs "")

# Icons: name, source, size in pixels.
set(icon_list
  "icon-192.png|pawfuse.svg|192"
  "icon-512.png|pawfuse.svg|512"
  "icon-maskable-192.png|pawfuse-maskable.svg|192"
  "icon-maskable-512.png|pawfuse-maskable.svg|512"
  "apple-touch-icon.png|pawfuse-maskable.svg|180"
  "favicon-32.png|pawfuse.svg|32")
file(MAKE_DIRECTORY ${PAWFUSE_PAGE_DIR}/icons)
foreach(entry ${icon_list})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 out)
  list(GET parts 1 svg)
  list(GET parts 2 px)
  add_custom_command(OUTPUT ${PAWFUSE_PAGE_DIR}/icons/${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/icons/${svg}
    COMMAND ${PAWFUSE_RSVG_CONVERT} -w ${px} -h ${px} -o ${PAWFUSE_PAGE_DIR}/icons/${out}
            ${CMAKE_SOURCE_DIR}/assets/icons/${svg}
    VERBATIM)
  list(APPEND app_outputs ${PAWFUSE_PAGE_DIR}/icons/${out})
endforeach()

add_custom_command(OUTPUT ${PAWFUSE_PAGE_DIR}/manifest.webmanifest
  DEPENDS ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
          ${PAWFUSE_PAGE_DIR}/manifest.webmanifest
  VERBATIM)
list(APPEND app_outputs ${PAWFUSE_PAGE_DIR}/manifest.webmanifest)

# AAC at 64 kbit/s (the Ogg files are mono, 70 to 135 kbit/s), written
# bit-exact so that the same sound makes the same file and the same hash.
file(GLOB app_sounds CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sounds/*.ogg)
file(MAKE_DIRECTORY ${PAWFUSE_PAGE_DIR}/assets/sounds)
foreach(ogg ${app_sounds})
  get_filename_component(n ${ogg} NAME_WE)
  set(m4a ${PAWFUSE_PAGE_DIR}/assets/sounds/${n}.m4a)
  add_custom_command(OUTPUT ${m4a} DEPENDS ${ogg}
    COMMAND ${PAWFUSE_FFMPEG} -v error -y -i ${ogg} -map_metadata -1 -c:a aac -b:a 64k
            -fflags +bitexact -flags:a +bitexact -movflags +faststart ${m4a}
    VERBATIM)
  list(APPEND app_outputs ${m4a})
endforeach()

# The service worker last, from everything the page is: it changes, and a
# phone installs the new version, exactly when one of those files changes.
file(GLOB_RECURSE app_inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/* ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(OUTPUT ${PAWFUSE_PAGE_DIR}/sw.js
  DEPENDS pawfuse pawfuse_page ${app_outputs} ${app_inputs}
  COMMAND ${PAWFUSE_NODE} ${CMAKE_SOURCE_DIR}/web/make-service-worker.mjs ${PAWFUSE_PAGE_DIR}
  VERBATIM)
add_custom_target(pawfuse_app ALL DEPENDS ${app_outputs} ${PAWFUSE_PAGE_DIR}/sw.js)
add_dependencies(pawfuse_app pawfuse pawfuse_page)
