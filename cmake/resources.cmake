# What every shipped executable carries (tsl_resources): version information made from
# common/product.h, an application manifest and an icon of our own drawn at build time.

find_program(TSL_PERL perl REQUIRED)

# The maker, product and version, read from their one definition in common/product.h.
file(STRINGS ${CMAKE_SOURCE_DIR}/common/product.h tsl_product_lines REGEX "^#define TSL_")
foreach(line IN LISTS tsl_product_lines)
  if(line MATCHES "^#define (TSL_[A-Z_]+) +(\"([^\"]*)\"|([0-9]+))")
    set(${CMAKE_MATCH_1} "${CMAKE_MATCH_3}${CMAKE_MATCH_4}")
  endif()
endforeach()
foreach(name TSL_COMPANY_NAME TSL_PRODUCT_NAME TSL_VERSION_MAJOR TSL_VERSION_HUNDREDTHS TSL_FILE_RELEASE)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "common/product.h defines no ${name}")
  endif()
endforeach()
set(TSL_FILE_VERSION "${TSL_VERSION_MAJOR}.${TSL_VERSION_HUNDREDTHS}.${TSL_FILE_RELEASE}.0")

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TSL_MANIFEST_ARCHITECTURE amd64)
else()
  set(TSL_MANIFEST_ARCHITECTURE x86)
endif()

# tsl_resources(<target> DESCRIPTION <text> ICON <drawing> [ADMINISTRATOR])
#   DESCRIPTION  the file description, in Spanish; " de <product>" is added
#   ICON         a drawing of resources/icons/ (without .icon), made into the program's icon
#   ADMINISTRATOR  the manifest asks for administrator rights; without it the manifest names no
#                execution level, so that Windows virtualizes the program like the main program.
function(tsl_resources target)
  cmake_parse_arguments(ARG "ADMINISTRATOR" "DESCRIPTION;ICON" "" ${ARGN})
  if(NOT ARG_DESCRIPTION OR NOT ARG_ICON)
    message(FATAL_ERROR "tsl_resources(${target}) needs DESCRIPTION and ICON")
  endif()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)

  set(drawing ${CMAKE_SOURCE_DIR}/resources/icons/${ARG_ICON}.icon)
  set(TSL_ICON ${folder}/${ARG_ICON}.ico)
  add_custom_command(OUTPUT ${TSL_ICON}
    COMMAND ${TSL_PERL} ${CMAKE_SOURCE_DIR}/resources/icons/make_icon.pl ${drawing} ${TSL_ICON}
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/icons/make_icon.pl ${drawing}
    COMMENT "Drawing the icon ${ARG_ICON}"
    VERBATIM)

  set(TSL_NAME ${target})
  set(TSL_DESCRIPTION "${ARG_DESCRIPTION}")
  if(ARG_ADMINISTRATOR)
    set(TSL_EXECUTION_LEVEL [[
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
    <security>
      <requestedPrivileges>
        <requestedExecutionLevel level="requireAdministrator" uiAccess="false"/>
      </requestedPrivileges>
    </security>
  </trustInfo>
]])
  else()
    set(TSL_EXECUTION_LEVEL "")
  endif()
  set(TSL_MANIFEST ${folder}/${target}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/resources/program.manifest.in ${TSL_MANIFEST} @ONLY)
  set(rc ${folder}/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/resources/program.rc.in ${rc} @ONLY)

  target_sources(${target} PRIVATE ${rc} ${TSL_ICON})
  set_source_files_properties(${rc} PROPERTIES
    OBJECT_DEPENDS "${TSL_ICON};${TSL_MANIFEST};${CMAKE_SOURCE_DIR}/common/product.h")
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
