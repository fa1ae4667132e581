# Lists the test suites of a GoogleTest program and writes one ctest test per
# suite into SUITES_FILE (see BrasslarkTests.cmake). Run after the program is
# built as
#   cmake -D PROGRAM=<file> -D SUITES_FILE=<file> -D SKIPPED_EXIT_CODE=<n> -P ListTestSuites.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${PROGRAM} --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

# A suite's line starts at the line's start and ends with "."; its cases
# follow, indented. Any ";" in a case's printed parameter must not split the
# lines.
string(REPLACE ";" "," listing "${listing}")
string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_/]*\\." suite_lines "${listing}")
set(content "")
foreach(line IN LISTS suite_lines)
  string(REGEX REPLACE "^\n?(.*)\\.$" "\\1" suite "${line}")
  string(APPEND content
    "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES SKIP_RETURN_CODE ${SKIPPED_EXIT_CODE})\n")
  # A suite that plays into the tests' sound server and records it has a
  # name ending in "Sound": one such test at a time, or the recordings mix.
  if(suite MATCHES "Sound$")
    string(APPEND content "set_tests_properties([==[${suite}]==] PROPERTIES RESOURCE_LOCK sound_server)\n")
  endif()
endforeach()
file(WRITE ${SUITES_FILE} "${content}")
