# The engine, the game and (outside the browser) the headless runner, as the
# same library targets in the native, browser and fuzz builds. The caller
# provides nlohmann_json::nlohmann_json.

include(${CMAKE_CURRENT_LIST_DIR}/sources.cmake)

pawfuse_absolute(engine_sources ${PAWFUSE_ENGINE_SOURCES})
add_library(pawfuse_engine STATIC ${engine_sources})
target_include_directories(pawfuse_engine PUBLIC ${PAWFUSE_ROOT}/src)
# The store's file format is the engine's business: the game never sees JSON.
target_link_libraries(pawfuse_engine PRIVATE nlohmann_json::nlohmann_json)

pawfuse_absolute(game_sources ${PAWFUSE_GAME_SOURCES})
add_library(pawfuse_game STATIC ${game_sources})
target_link_libraries(pawfuse_game PUBLIC pawfuse_engine)

if(NOT EMSCRIPTEN)
  # The runner's dump is JSON, and so is its interface.
  pawfuse_absolute(headless_sources ${PAWFUSE_HEADLESS_SOURCES})
  add_library(pawfuse_headless STATIC ${headless_sources})
  target_link_libraries(pawfuse_headless PUBLIC pawfuse_game nlohmann_json::nlohmann_json)
endif()
