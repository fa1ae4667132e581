# The build's include check of one folder (see BrasslarkLayers.cmake), run as
#   cmake -D ARGUMENTS=<file> -D STAMP=<file> -P CheckIncludes.cmake
# ARGUMENTS sets SOURCE_DIR, TARGET, FOLDER, SOURCES and TESTS (paths below
# SOURCE_DIR), and ALLOWED and TEST_ALLOWED: the folders the sources and the
# tests may include from. Every "quoted" include that resolves to a file of
# another folder must name an allowed folder or a subfolder of one (never its
# tests/); a test support header is followed into what it includes. Touches
# STAMP when every include is allowed; otherwise names each wrong include and
# fails.

cmake_minimum_required(VERSION 3.25)
include(${ARGUMENTS})

set(problems "")

# The line number of text in file, for a message an editor can jump to.
function(_line_of file text result)
  file(READ ${SOURCE_DIR}/${file} content)
  string(FIND "${content}" "${text}" at)
  string(SUBSTRING "${content}" 0 ${at} before)
  string(REGEX MATCHALL "\n" newlines "${before}")
  list(LENGTH newlines count)
  math(EXPR line "${count} + 1")
  set(${result} ${line} PARENT_SCOPE)
endfunction()

# Where the compiler finds an include written in file: beside the file, then
# below the source folder, then below tests/ (the test programs' own include
# folder). Sets result to the header's path below SOURCE_DIR, or to the path
# as written when no such file exists (a generated file, or one to come).
function(_resolve file included result)
  get_filename_component(file_folder ${file} DIRECTORY)
  foreach(base ${SOURCE_DIR}/${file_folder} ${SOURCE_DIR} ${SOURCE_DIR}/tests)
    get_filename_component(candidate ${base}/${included} ABSOLUTE)
    if(EXISTS ${candidate} AND NOT IS_DIRECTORY ${candidate})
      file(RELATIVE_PATH relative ${SOURCE_DIR} ${candidate})
      set(${result} ${relative} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${result} ${included} PARENT_SCOPE)
endfunction()

# Whether folder is one of allowed or a subfolder of one other than its
# tests/.
function(_is_allowed folder allowed result)
  foreach(permitted ${allowed})
    string(LENGTH "${permitted}/" length)
    string(SUBSTRING "${folder}/" 0 ${length} start)
    if(start STREQUAL "${permitted}/")
      string(SUBSTRING "${folder}/" ${length} -1 below)
      if(NOT below MATCHES "^tests/")
        set(${result} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# Checks the includes of file against allowed; whom names the files in the
# messages. A test support header included on the way is read in turn, its
# includes charged to file's include of it.
function(_check file allowed whom)
  string(REPLACE ";" ", " allowed_text "${allowed}")
  set(pending ${file})
  set(read "")
  set(found "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST read)
      continue()
    endif()
    list(APPEND read ${current})
    file(STRINGS ${SOURCE_DIR}/${current} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
      _resolve(${current} "${included}" header)
      get_filename_component(header_folder "${header}" DIRECTORY)
      if(header_folder STREQUAL "")
        continue()  # written without a folder and found nowhere: generated beside the file
      endif()
      _is_allowed("${header_folder}" "${allowed}" allowed_here)
      if(NOT allowed_here OR header MATCHES "^tests/support/.*[.]h$")
        _line_of(${current} "${line}" line_number)
        set(include_text "${current}:${line_number}: #include \"${included}\"")
      endif()
      if(NOT allowed_here)
        if(current STREQUAL file)
          set(problem "${include_text} reaches ${header_folder}")
        else()
          set(problem "${via_${current}} brings in ${header_folder} (${include_text})")
        endif()
        list(APPEND found "${problem}, but ${whom} may include only from: ${allowed_text}")
      elseif(header MATCHES "^tests/support/.*[.]h$")
        list(APPEND pending ${header})
        if(current STREQUAL file)
          set(via_${header} "${include_text}")
        else()
          set(via_${header} "${via_${current}}")
        endif()
      endif()
    endforeach()
  endwhile()
  set(problems ${problems} ${found} PARENT_SCOPE)
endfunction()

foreach(source ${SOURCES})
  _check(${source} "${ALLOWED}" "the files of ${FOLDER} (${TARGET})")
endforeach()
foreach(test ${TESTS})
  _check(${test} "${TEST_ALLOWED}" "the tests of ${FOLDER}")
endforeach()

if(problems)
  foreach(problem IN LISTS problems)
    message(NOTICE "${problem}")
  endforeach()
  list(LENGTH problems count)
  message(FATAL_ERROR "${count} include(s) reach above their folder's layer (cmake/BrasslarkLayers.cmake)")
endif()
file(TOUCH ${STAMP})
