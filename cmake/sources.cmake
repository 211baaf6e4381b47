# The one list of the game's sources, shared by the native build, the browser
# build and the fuzz build. A new .cpp file under src/ goes into one of these
# lists; configuring fails and names it until it does, so no build can miss it.
#
# Paths are relative to the repository's root, PAWFUSE_ROOT.

get_filename_component(PAWFUSE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# Our engine: backend-free, shared by every backend.
set(PAWFUSE_ENGINE_SOURCES
  src/platform/ads.cpp
  src/platform/animator.cpp
  src/platform/app.cpp
  src/platform/audio.cpp
  src/platform/clock.cpp
  src/platform/component.cpp
  src/platform/draw_list.cpp
  src/platform/draw_list_diff.cpp
  src/platform/file_prefs.cpp
  src/platform/input.cpp
  src/platform/keys.cpp
  src/platform/kept_game_file.cpp
  src/platform/language_names.cpp
  src/platform/object.cpp
  src/platform/physics.cpp
  src/platform/prefs.cpp
  src/platform/prefs_format.cpp
  src/platform/progress_code.cpp
  src/platform/random.cpp
  src/platform/scene.cpp
  src/platform/services.cpp
  src/platform/store_files.cpp
  src/platform/ui.cpp
  src/platform/visible_text.cpp)

# The game: its subsystems and the scenes built from them.
set(PAWFUSE_GAME_SOURCES
  src/state/asset_dir.cpp
  src/state/class_wide.cpp
  src/state/format_money.cpp
  src/state/language.cpp
  src/state/missing_art.cpp
  src/state/stored_values.cpp
  src/state/texts.cpp
  src/state/vibration.cpp
  src/main_screen/collection_menu.cpp
  src/main_screen/collection_scroll.cpp
  src/main_screen/creature_table.cpp
  src/main_screen/era_badges.cpp
  src/main_screen/era_table.cpp
  src/main_screen/first_game_guide.cpp
  src/main_screen/game.cpp
  src/main_screen/game_discovery.cpp
  src/main_screen/help_menu.cpp
  src/main_screen/keyboard_shortcuts.cpp
  src/main_screen/privacy_page.cpp
  src/main_screen/settings_menu.cpp
  src/creatures/aimed_twin.cpp
  src/main_screen/transfer_menu.cpp
  src/creatures/anim_dead.cpp
  src/creatures/coin_flight.cpp
  src/creatures/drag_drop.cpp
  src/creatures/egg_placement.cpp
  src/creatures/income_hook.cpp
  src/creatures/level_table.cpp
  src/creatures/merge_hints.cpp
  src/creatures/monetka_dead_move.cpp
  src/creatures/move.cpp
  src/creatures/sorting_y.cpp
  src/creatures/taxi_dead.cpp
  src/economy/balance.cpp
  src/economy/buy_cats.cpp
  src/economy/income.cpp
  src/economy/no_money_dialog.cpp
  src/economy/price_dimming.cpp
  src/economy/reclam_controller.cpp
  src/economy/shop.cpp
  src/economy/upgrades.cpp
  src/economy/welcome_back.cpp
  src/persistence/save_load.cpp
  src/persistence/stored_game.cpp
  src/persistence/wall_time.cpp
  src/scenes/final.cpp
  src/scenes/intro.cpp
  src/scenes/loading.cpp
  src/scenes/music_controller.cpp
  src/scenes/typing_text_effect.cpp
  src/content/animations.cpp
  src/content/creature_templates.cpp
  src/content/demo_scene.cpp
  src/content/final_scene.cpp
  src/content/intro_scene.cpp
  src/content/loading_scene.cpp
  src/content/main_collection.cpp
  src/content/main_field.cpp
  src/content/main_menus.cpp
  src/content/main_play_help.cpp
  src/content/main_progress.cpp
  src/content/main_scene.cpp
  src/content/main_scene_economy.cpp
  src/content/main_scene_persistence.cpp
  src/content/main_transfer.cpp
  src/content/main_welcome_back.cpp
  src/content/scenes.cpp
  src/content/ui_kit.cpp)

# The JSON picture of a running game, which the runner prints and the page
# hands to its scripts.
set(PAWFUSE_DUMP_SOURCES
  src/backends/headless/dump.cpp)

# The script runner and its reader, which the page also links to replay
# a script.
set(PAWFUSE_RUNNER_SOURCES
  ${PAWFUSE_DUMP_SOURCES}
  src/backends/headless/runner.cpp
  src/backends/headless/script.cpp
  src/backends/headless/text_width_table.cpp)

# The headless backend: the script runner and the random player.
set(PAWFUSE_HEADLESS_SOURCES
  ${PAWFUSE_RUNNER_SOURCES}
  src/backends/headless/bot.cpp)

# The window: SDL2 drawing, input, sound, store file and locale.
set(PAWFUSE_SDL_SOURCES
  src/backends/sdl/atlas.cpp
  src/backends/sdl/atlas_write.cpp
  src/backends/sdl/display_scale.cpp
  src/backends/sdl/events.cpp
  src/backends/sdl/pacing.cpp
  src/backends/sdl/painter.cpp
  src/backends/sdl/picture.cpp
  src/backends/sdl/picture_cache.cpp
  src/backends/sdl/play.cpp
  src/backends/sdl/renderer_choice.cpp
  src/backends/sdl/sdl_audio.cpp
  src/backends/sdl/sdl_system.cpp
  src/backends/sdl/sdl_text.cpp
  src/backends/sdl/sdl_transfer.cpp
  src/backends/sdl/size_steps.cpp
  src/backends/sdl/sprite_raster.cpp
  src/backends/sdl/surface_painter.cpp
  src/backends/sdl/window.cpp
  src/backends/sdl/window_icon.cpp
  src/backends/sdl/window_place.cpp)

# The browser: Canvas 2D, touch, localStorage, Web Audio.
set(PAWFUSE_WEB_SOURCES
  src/backends/web/language.cpp
  src/backends/web/web_audio.cpp
  src/backends/web/web_canvas.cpp
  src/backends/web/web_haptics.cpp
  src/backends/web/web_main.cpp
  src/backends/web/web_prefs.cpp
  src/backends/web/web_system.cpp
  src/backends/web/web_transfer.cpp)
# Their JavaScript halves, linked as emscripten libraries (checked by eslint).
set(PAWFUSE_WEB_JS_LIBRARIES
  web/lib/web_audio.js
  web/lib/web_canvas.js
  web/lib/web_haptics.js
  web/lib/web_main.js
  web/lib/web_prefs.js
  web/lib/web_system.js
  web/lib/web_transfer.js)

# The page of the tests that replays runner scripts on the canvas (with the
# runner's sources; players never get it).
set(PAWFUSE_WEB_REPLAY_SOURCES
  src/backends/web/web_replay.cpp)
set(PAWFUSE_WEB_REPLAY_JS_LIBRARIES
  web/lib/web_replay.js)

set(PAWFUSE_APP_SOURCES
  src/app/main.cpp
  src/app/progress_cli.cpp)

# Absolute forms, for builds whose own folder is elsewhere (fuzz/).
function(pawfuse_absolute out)
  set(files "")
  foreach(f ${ARGN})
    list(APPEND files ${PAWFUSE_ROOT}/${f})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Every source file under src/ is in exactly one list above.
file(GLOB_RECURSE pawfuse_found RELATIVE ${PAWFUSE_ROOT} CONFIGURE_DEPENDS ${PAWFUSE_ROOT}/src/*.cpp)
set(pawfuse_listed ${PAWFUSE_ENGINE_SOURCES} ${PAWFUSE_GAME_SOURCES} ${PAWFUSE_HEADLESS_SOURCES}
  ${PAWFUSE_SDL_SOURCES} ${PAWFUSE_WEB_SOURCES} ${PAWFUSE_WEB_REPLAY_SOURCES} ${PAWFUSE_APP_SOURCES})
list(REMOVE_DUPLICATES pawfuse_listed)
foreach(f ${pawfuse_found})
  if(NOT f IN_LIST pawfuse_listed)
    message(FATAL_ERROR "${f} is in no source list: add it to cmake/sources.cmake")
  endif()
endforeach()
foreach(f ${pawfuse_listed})
  if(NOT EXISTS ${PAWFUSE_ROOT}/${f})
    message(FATAL_ERROR "cmake/sources.cmake lists ${f}, which does not exist")
  endif()
endforeach()
unset(pawfuse_found)
unset(pawfuse_listed)
