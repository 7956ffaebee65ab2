# tsl_program(<name> SOURCES ... LIBS ... [DESCRIPTION <text> ICON <drawing> [ADMINISTRATOR]]):
# a Windows-subsystem program with a wWinMain entry. A shipped program names its description
# and icon: it then carries version information, a manifest and its icon (tsl_resources).
function(tsl_program name)
  cmake_parse_arguments(ARG "ADMINISTRATOR" "DESCRIPTION;ICON" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} WIN32 ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -municode -mwindows)
  tsl_shipped(${name} Windows)
endfunction()

# tsl_console(<name> SOURCES ... LIBS ... [DESCRIPTION <text> ICON <drawing> [ADMINISTRATOR]]):
# a console program with a wmain entry.
function(tsl_console name)
  cmake_parse_arguments(ARG "ADMINISTRATOR" "DESCRIPTION;ICON" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -municode)
  tsl_shipped(${name} Console)
endfunction()

# What a program defined with DESCRIPTION and ICON (the caller's ARG_ variables) carries: its
# resources, and the entry point of base/entry_point.cpp for its kind (Windows or Console), which
# restricts the library search before anything else runs.
macro(tsl_shipped name kind)
  if(ARG_DESCRIPTION OR ARG_ICON)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:base_entry_point>)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      target_link_options(${name} PRIVATE -Wl,-e,_Tsl${kind}ProgramEntry)
    else()
      target_link_options(${name} PRIVATE -Wl,-e,Tsl${kind}ProgramEntry)
    endif()
    set(tsl_level)
    if(ARG_ADMINISTRATOR)
      set(tsl_level ADMINISTRATOR)
    endif()
    tsl_resources(${name} DESCRIPTION "${ARG_DESCRIPTION}" ICON ${ARG_ICON} ${tsl_level})
  endif()
endmacro()

# tsl_test(<name> SOURCES ... LIBS ... [TIMEOUT <seconds>] [COST <seconds>]): a GoogleTest
# executable run by CTest under Wine, each in its own copy of the run's template prefix
# (scripts/wine-run).
# - TIMEOUT only ends a hung test: every wait inside a test has a shorter guard of its own that
#   says what it waited for, and a loaded machine must never reach it.
# - COST, about the seconds it takes on a quiet machine, starts the long tests first, so that
#   `ctest -j` does not leave one of them running alone at the end.
function(tsl_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;COST" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support gmock gtest)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 1800)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(ARG_COST)
    set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
  endif()
endfunction()
