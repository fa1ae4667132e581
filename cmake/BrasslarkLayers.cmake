# Core libraries, one per folder, each linking only the ones below it.
#
# brasslark_core_library(NAME FOLDER DEPENDS lower...) builds the folder's
# sources as a static library linked to the lower libraries.
#
# brasslark_check_includes(TARGET FOLDER) makes every build check, before
# TARGET builds, that the files of FOLDER (and of its subfolders) include
# project headers only from FOLDER itself and from the folders of the
# libraries TARGET links, so a wrong include cannot creep in, not even in an
# incremental build. The folder's tests (FOLDER/tests) may also include the
# test support (tests/support, written "support/..."); whatever a support
# header includes counts as included by the test, so a test cannot reach
# above its folder through it. Core libraries are checked on their own; the
# front ends and the test support call it for their folders.

set_property(GLOBAL PROPERTY BRASSLARK_BUILT_FOLDERS "")
set_property(GLOBAL PROPERTY BRASSLARK_CHECKED_TARGETS "")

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
  brasslark_check_includes(${name} ${folder})
  brasslark_folder_built()

  # The folder's tests join the one core test program (which the fuzz build
  # does without).
  if(TARGET brasslark_tests)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
    target_sources(brasslark_tests PRIVATE ${tests})
  endif()
endfunction()

function(brasslark_check_includes target folder)
  set_target_properties(${target} PROPERTIES BRASSLARK_FOLDER ${folder})
  set_property(GLOBAL APPEND PROPERTY BRASSLARK_CHECKED_TARGETS ${target})
endfunction()

# The folders whose headers the files of target may include: the target's own
# and those of every checked library it links, directly or through the
# public links of what it links. Nearest first.
function(_brasslark_reachable_folders target result)
  set(folders "")
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      set(current ${aliased})
    endif()
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(folder ${current} BRASSLARK_FOLDER)
    if(folder)
      list(APPEND folders ${folder})
    endif()
    # The target's own links, then only what each linked library passes on.
    if(current STREQUAL target)
      get_target_property(links ${current} LINK_LIBRARIES)
    else()
      set(links "")
    endif()
    get_target_property(passed_on ${current} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links passed_on)
      if(TARGET "${link}")
        get_target_property(imported ${link} IMPORTED)
        if(NOT imported)
          list(APPEND pending ${link})
        endif()
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES folders)
  set(${result} ${folders} PARENT_SCOPE)
endfunction()

# Adds the check step of every target named to brasslark_check_includes. It
# runs once every folder has been added, when the links are all known.
function(_brasslark_add_include_checks)
  get_property(targets GLOBAL PROPERTY BRASSLARK_CHECKED_TARGETS)
  set(script ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake)
  file(GLOB support_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.h)
  foreach(target ${targets})
    get_target_property(folder ${target} BRASSLARK_FOLDER)
    _brasslark_reachable_folders(${target} allowed)
    file(GLOB_RECURSE files RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    set(sources ${files})
    list(FILTER sources EXCLUDE REGEX "^${folder}/tests/")
    set(tests ${files})
    list(FILTER tests INCLUDE REGEX "^${folder}/tests/")
    set(test_allowed ${allowed} ${folder}/tests tests/support)
    list(REMOVE_DUPLICATES test_allowed)

    set(check_dir ${CMAKE_BINARY_DIR}/include-checks)
    set(arguments ${check_dir}/${target}.cmake)
    set(stamp ${check_dir}/${target}.stamp)
    file(CONFIGURE OUTPUT ${arguments} @ONLY CONTENT
"set(SOURCE_DIR \"@CMAKE_SOURCE_DIR@\")
set(TARGET \"@target@\")
set(FOLDER \"@folder@\")
set(SOURCES \"@sources@\")
set(TESTS \"@tests@\")
set(ALLOWED \"@allowed@\")
set(TEST_ALLOWED \"@test_allowed@\")
")
    list(TRANSFORM files PREPEND ${CMAKE_SOURCE_DIR}/)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -D ARGUMENTS=${arguments} -D STAMP=${stamp} -P ${script}
      DEPENDS ${files} ${support_headers} ${arguments} ${script}
      COMMENT "Checking the includes of ${folder}"
      VERBATIM)
    add_custom_target(${target}_include_check DEPENDS ${stamp})
    add_dependencies(${target} ${target}_include_check)
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _brasslark_add_include_checks)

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
