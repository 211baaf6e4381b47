# A sixteenth level needs its rows: with kMaxLevel raised by one and no row
# added, the tables with a row per level must refuse to build and say which
# table lacks its row. Run by ctest as
#   cmake -DCXX=<compiler> -DSRC=<repo>/src -DWORK=<scratch folder> -P level_guard.cmake
# First the tables compile as they are (so a failure below is the guard's,
# not the harness's), then once more with the constant raised.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/raised/creatures)
set(tables ${WORK}/tables.cpp)
file(WRITE ${tables} "// Every table with a row per level, and the texts its rows name.
#include \"creatures/level_table.h\"
#include \"economy/buy_table.h\"
#include \"main_screen/creature_table.h\"
#include \"main_screen/era_table.h\"
")

include(${CMAKE_CURRENT_LIST_DIR}/syntax_check.cmake)

compile_syntax(rc out "" ${tables})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the tables do not compile as they are:\n${out}")
endif()

# The same header with the constant one higher, found before the real one.
file(READ ${SRC}/creatures/level_table.h header)
string(REGEX MATCH "inline constexpr int kMaxLevel = ([0-9]+);" found "${header}")
if(NOT found)
  message(FATAL_ERROR "kMaxLevel is no longer defined as 'inline constexpr int kMaxLevel = N;' in creatures/level_table.h")
endif()
math(EXPR raised "${CMAKE_MATCH_1} + 1")
string(REPLACE "${found}" "inline constexpr int kMaxLevel = ${raised};" header "${header}")
file(WRITE ${WORK}/raised/creatures/level_table.h "${header}")

compile_syntax(rc out "-I${WORK}/raised" ${tables})
if(rc EQUAL 0)
  message(FATAL_ERROR "kMaxLevel = ${raised} with no row added compiled cleanly")
endif()
foreach(table kLevelTable kCreatureTable)
  if(NOT out MATCHES "static.assert[^\n]*${table} needs one row per level")
    message(FATAL_ERROR "kMaxLevel = ${raised}: the compiler did not name ${table}:\n${out}")
  endif()
endforeach()
message(STATUS "kMaxLevel = ${raised} with no rows: the build stops at kLevelTable and kCreatureTable")
