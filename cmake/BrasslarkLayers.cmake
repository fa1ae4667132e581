# Core libraries, one per folder, each linking only the ones below it.
#
# brasslark_core_library(NAME FOLDER DEPENDS lower...) builds the folder's
# sources as a static library linked to the lower libraries, and refuses at
# configure time any include of a project header from a folder that is
# neither the library's own nor below it, so a wrong include cannot creep in.

set_property(GLOBAL PROPERTY BRASSLARK_BUILT_FOLDERS "")

# Records that the current folder's CMakeLists.txt builds its sources (and
# those of its tests/ folder).
function(brasslark_folder_built)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY BRASSLARK_BUILT_FOLDERS ${folder} ${folder}/tests)
endfunction()

function(brasslark_core_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 LAYER "" "" "DEPENDS")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${LAYER_DEPENDS})

  # The folders this library may include from: its own and those of every
  # library below it.
  set(allowed ${folder})
  foreach(lower ${LAYER_DEPENDS})
    get_target_property(lower_allowed ${lower} BRASSLARK_ALLOWED_FOLDERS)
    list(APPEND allowed ${lower_allowed})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_target_properties(${name} PROPERTIES BRASSLARK_ALLOWED_FOLDERS "${allowed}")

  foreach(file ${sources} ${headers})
    file(STRINGS ${file} includes REGEX "^#include \"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"(.*)/[^/]*\".*$" "\\1" included_folder "${line}")
      if(included_folder STREQUAL line)
        continue()  # a header beside the file, without a folder
      endif()
      if(NOT included_folder IN_LIST allowed)
        message(FATAL_ERROR "${file}: ${line} reaches above the ${name} library "
                            "(it may include from: ${allowed})")
      endif()
    endforeach()
  endforeach()
  brasslark_folder_built()

  # The folder's tests join the one core test program.
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  target_sources(brasslark_tests PRIVATE ${tests})
endfunction()

# A folder holding C++ sources that no CMakeLists.txt builds would be left out
# of the build without a word: refuse it instead. Called once every folder
# has been added.
function(brasslark_require_built_folders)
  get_property(built GLOBAL PROPERTY BRASSLARK_BUILT_FOLDERS)
  file(GLOB_RECURSE all_sources RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/stringz/*.cpp ${CMAKE_SOURCE_DIR}/main/*.cpp ${CMAKE_SOURCE_DIR}/tests/*.cpp
       ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(source ${all_sources})
    get_filename_component(folder ${source} DIRECTORY)
    if(NOT folder IN_LIST built)
      message(FATAL_ERROR "${source}: no CMakeLists.txt builds the folder ${folder}; add it to the build")
    endif()
  endforeach()
endfunction()
