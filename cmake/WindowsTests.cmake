# The core test files that test what exists only on POSIX systems, left out
# of the Windows build of the core test program, each with its reason. The
# reasons go into tests-left-out.txt in the build folder, which
# tools/test-windows prints with its counts.
set(brasslark_posix_only_tests
  "main/cli/tests/interrupt_test.cpp|stops the programs with POSIX signals (SIGINT, SIGTERM, SIGHUP) sent to a child made with fork and posix_spawn"
  "main/cli/tests/preview_play_test.cpp|plays into the tests' PulseAudio server and reads the Linux loader's list of libraries (LD_TRACE_LOADED_OBJECTS)"
  "main/cli/tests/tools_run_test.cpp|runs the project's bash scripts"
  "main/converter/tests/file_faults_test.cpp|makes POSIX faults: named pipes, a file-size limit (setrlimit) for a full disk, permission bits, owners and groups")

get_target_property(brasslark_test_sources brasslark_tests SOURCES)
set(brasslark_left_out "")
foreach(entry IN LISTS brasslark_posix_only_tests)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 reason)
  list(REMOVE_ITEM brasslark_test_sources ${CMAKE_SOURCE_DIR}/${file})
  string(APPEND brasslark_left_out "${file}: ${reason}\n")
endforeach()
set_target_properties(brasslark_tests PROPERTIES SOURCES "${brasslark_test_sources}")
file(WRITE ${CMAKE_BINARY_DIR}/tests-left-out.txt "${brasslark_left_out}")
