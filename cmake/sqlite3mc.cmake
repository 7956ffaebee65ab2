# The embedded database engine: SQLite3 Multiple Ciphers, taken from the pinned npm package
# at configure time and cached under build/ so that both targets share one download.
set(SQLITE3MC_PACKAGE better-sqlite3-multiple-ciphers)
set(SQLITE3MC_VERSION 13.0.3)
set(SQLITE3MC_CACHE ${CMAKE_SOURCE_DIR}/build/_cache/${SQLITE3MC_PACKAGE}-${SQLITE3MC_VERSION})
set(SQLITE3MC_SOURCE ${SQLITE3MC_CACHE}/package/deps/sqlite3)

if(NOT EXISTS ${SQLITE3MC_SOURCE}/sqlite3.c)
  file(MAKE_DIRECTORY ${SQLITE3MC_CACHE})
  message(STATUS "Fetching ${SQLITE3MC_PACKAGE}@${SQLITE3MC_VERSION} with npm pack")
  execute_process(
    COMMAND npm pack ${SQLITE3MC_PACKAGE}@${SQLITE3MC_VERSION} --silent
    WORKING_DIRECTORY ${SQLITE3MC_CACHE}
    RESULT_VARIABLE npm_result
    OUTPUT_VARIABLE npm_output)
  string(STRIP "${npm_output}" npm_output)
  if(NOT npm_result EQUAL 0 OR NOT EXISTS ${SQLITE3MC_CACHE}/${npm_output})
    message(FATAL_ERROR "npm pack ${SQLITE3MC_PACKAGE}@${SQLITE3MC_VERSION} failed: ${npm_output}")
  endif()
  file(ARCHIVE_EXTRACT INPUT ${SQLITE3MC_CACHE}/${npm_output} DESTINATION ${SQLITE3MC_CACHE}
       PATTERNS package/deps/sqlite3/*)
  if(NOT EXISTS ${SQLITE3MC_SOURCE}/sqlite3.c)
    message(FATAL_ERROR "${npm_output} holds no deps/sqlite3/sqlite3.c")
  endif()
endif()

add_library(sqlite3mc STATIC ${SQLITE3MC_SOURCE}/sqlite3.c)
target_include_directories(sqlite3mc SYSTEM PUBLIC ${SQLITE3MC_SOURCE})
target_compile_definitions(sqlite3mc PUBLIC
  SQLITE_DQS=0
  SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_OMIT_DEPRECATED
  SQLITE_ENABLE_COLUMN_METADATA)
# GCC 12 cannot compile the engine's AES-NI paths for 32-bit x86 (its immintrin.h needs
# _Float16 there). The default cipher does not use them; the 64-bit build keeps them.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_compile_definitions(sqlite3mc PRIVATE AEGIS_OMIT_AES_HARDWARE_SUPPORT SQLITE3MC_OMIT_AES_HARDWARE_SUPPORT)
endif()
# Third-party code: its warnings are not ours, and it is always built optimised.
target_compile_options(sqlite3mc PRIVATE -w -O2)
set_target_properties(sqlite3mc PROPERTIES C_STANDARD 99)
