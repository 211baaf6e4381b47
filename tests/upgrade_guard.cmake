# A fifth upgrade needs to say where its level lives: with a new role in the
# upgrade table and no row for it in kRoleLevels, the upgrades must refuse to
# build, in every build type, and name the table. Run by ctest as
#   cmake -DCXX=<compiler> -DSRC=<repo>/src -DWORK=<scratch folder> -P upgrade_guard.cmake
# First the upgrades compile as they are, then with the last row's role
# replaced by a role nobody wired.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/raised/economy)

include(${CMAKE_CURRENT_LIST_DIR}/syntax_check.cmake)

compile_syntax(rc out "" ${SRC}/economy/upgrades.cpp)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the upgrades do not compile as they are:\n${out}")
endif()

file(READ ${SRC}/economy/upgrade_table.h header)
string(FIND "${header}" "  LuckyMerge," role_at)
string(FIND "${header}" "{UpgradeRole::LuckyMerge," row_at)
if(role_at EQUAL -1 OR row_at EQUAL -1)
  message(FATAL_ERROR "economy/upgrade_table.h no longer has the LuckyMerge role and row this guard replaces")
endif()
string(REPLACE "  LuckyMerge," "  LuckyMerge,\n  Forgotten," header "${header}")
string(REPLACE "{UpgradeRole::LuckyMerge," "{UpgradeRole::Forgotten," header "${header}")
file(WRITE ${WORK}/raised/economy/upgrade_table.h "${header}")

compile_syntax(rc out "-I${WORK}/raised" ${SRC}/economy/upgrades.cpp)
if(rc EQUAL 0)
  message(FATAL_ERROR "an upgrade role without its row in kRoleLevels compiled cleanly")
endif()
if(NOT out MATCHES "static.assert[^\n]*kRoleLevels needs one row per upgrade role")
  message(FATAL_ERROR "an upgrade role without its row: the compiler did not name kRoleLevels:\n${out}")
endif()
message(STATUS "an upgrade role without its row in kRoleLevels: the build stops there")
