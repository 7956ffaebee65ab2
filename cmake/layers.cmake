# The layers of the suite, bottom up: base/, then db/ and ui/, common/, install/, the programs.
# An include or a link points only down. Each folder below names the folders its files may use
# besides their own: db/ and ui/ do not use each other, nor does one program another. Tools,
# tests and benchmarks may use any layer.
set(tsl_below_base "")
set(tsl_below_db base)
set(tsl_below_ui base)
set(tsl_below_common base db ui)
set(tsl_below_install base db ui common)
foreach(program catalogue_loader type_changer verifier user_unlocker share_check)
  set(tsl_below_${program} base db ui common install)
endforeach()

# tsl_layer(<library>): <library> is the layer of the folder whose CMakeLists.txt defines it.
# Before it is built, and again whenever a file of the folder changes, every include of the
# folder's files is checked against the folders below it (cmake/check_includes.sh): an include
# that points up or sideways fails the build, naming its file and line.
function(tsl_layer library)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT DEFINED tsl_below_${folder})
    message(FATAL_ERROR "${folder}/ is no layer of cmake/layers.cmake")
  endif()
  set_property(TARGET ${library} PROPERTY TSL_LAYER_FOLDER ${folder})
  set_property(GLOBAL APPEND PROPERTY TSL_LAYER_LIBRARIES ${library})

  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(checked ${CMAKE_CURRENT_BINARY_DIR}/${library}_includes.checked)
  add_custom_command(OUTPUT ${checked}
    COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/check_includes.sh ${CMAKE_SOURCE_DIR} ${folder} ${tsl_below_${folder}}
    COMMAND ${CMAKE_COMMAND} -E touch ${checked}
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/check_includes.sh ${CMAKE_SOURCE_DIR}/cmake/layers.cmake
    COMMENT "Checking that the includes of ${folder}/ point only down"
    VERBATIM)
  add_custom_target(${library}_includes DEPENDS ${checked})
  add_dependencies(${library} ${library}_includes)
endfunction()

# Fails the configuration when a layer's library links the library of a layer that is not
# below it. Called once every layer is defined.
function(tsl_check_layer_links)
  get_property(libraries GLOBAL PROPERTY TSL_LAYER_LIBRARIES)
  foreach(library ${libraries})
    get_target_property(folder ${library} TSL_LAYER_FOLDER)
    get_target_property(links ${library} LINK_LIBRARIES)
    foreach(link ${links})
      if(NOT TARGET ${link})
        continue()
      endif()
      get_target_property(linked_folder ${link} TSL_LAYER_FOLDER)
      if(linked_folder AND NOT linked_folder IN_LIST tsl_below_${folder})
        message(FATAL_ERROR "${library} (${folder}/) links ${link} (${linked_folder}/), which is not below it")
      endif()
    endforeach()
  endforeach()
endfunction()
