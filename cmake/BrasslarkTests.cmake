# brasslark_add_test_suites(TARGET) registers a GoogleTest program with ctest
# as one test per test suite: each suite runs in a process of its own
# (--gtest_filter=Suite.*), so a crash names its suite and the output shows
# the case, while the program starts once per suite instead of once per
# case. The suites are listed when the program is built. The program ends
# with BRASSLARK_SKIPPED_EXIT_CODE when every case it ran was skipped (a tool
# a suite needs is missing), which ctest then reports as skipped; it needs its
# own main() for that (tests/support/TestMain.cpp).

set(BRASSLARK_SKIPPED_EXIT_CODE 77)

function(brasslark_add_test_suites target)
  target_compile_definitions(${target} PRIVATE BRASSLARK_SKIPPED_EXIT_CODE=${BRASSLARK_SKIPPED_EXIT_CODE})
  # A program built for another system (Windows) cannot be listed here;
  # tools/test-windows runs it itself.
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D SUITES_FILE=${suites_file}
            -D SKIPPED_EXIT_CODE=${BRASSLARK_SKIPPED_EXIT_CODE} -P ${CMAKE_SOURCE_DIR}/cmake/ListTestSuites.cmake
    BYPRODUCTS ${suites_file}
    VERBATIM)
  file(WRITE ${include_file}
"if(EXISTS \"${suites_file}\")
  include(\"${suites_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
