# Writes one manual page from a program's own --help and --version with
# help2man, so that the page cannot say anything the program does not.
# Run at build time with cmake -P and these variables:
#   HELP2MAN     the help2man program
#   PROGRAM      the built executable
#   NAME_LINE    the text of the NAME section behind "program \-"
#   INCLUDE      a help2man include file of sections written by hand
#   COMMANDS     words that start commands of their own (prepare;preview):
#                each command's --help becomes a section of the page
#   VERSION      the project's version, for the commands' pages
#   BUILD_INI    the definitions file the built program names in its help
#   INSTALLED_INI the one the installed program names instead
#   OUTPUT       the page to write; OUTPUT.gz is written beside it
#   GZIP         the gzip program

function(run_help2man program output)
  execute_process(
    COMMAND ${HELP2MAN} --no-info --section=1 --name=${NAME_LINE} ${ARGN}
            --output=${output} ${program}
    RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT EXISTS ${output})
    message(FATAL_ERROR "help2man could not make a page of ${program}: ${errors}")
  endif()
endfunction()

# roff writes a "-" as "\-"; the build path is found in that form.
function(roff_text text variable)
  string(REPLACE "-" "\\-" escaped "${text}")
  set(${variable} "${escaped}" PARENT_SCOPE)
endfunction()

get_filename_component(folder ${OUTPUT} DIRECTORY)
get_filename_component(page_name ${OUTPUT} NAME)
set(work ${folder}/${page_name}.work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

# help2man fills the lines of an examples section into one paragraph; each
# example is a line of its own, with its comment lined up behind it.
function(keep_example_lines page_variable)
  set(page "${${page_variable}}")
  foreach(heading ".SH EXAMPLES" ".SS \"Examples:\"" ".SS \"Example:\"")
    set(filled "\n${heading}\n.IP\n")
    string(FIND "${page}" "${filled}" at)
    if(at EQUAL -1)
      continue()
    endif()
    string(LENGTH "${filled}" filled_length)
    math(EXPR body_start "${at} + ${filled_length}")
    string(SUBSTRING "${page}" 0 ${at} before)
    string(SUBSTRING "${page}" ${body_start} -1 rest)
    string(FIND "${rest}" "\n." body_end)
    set(after "")
    if(body_end EQUAL -1)
      string(REGEX REPLACE "\n$" "" body "${rest}")
    else()
      string(SUBSTRING "${rest}" 0 ${body_end} body)
      string(SUBSTRING "${rest}" ${body_end} -1 after)
    endif()
    set(page "${before}\n${heading}\n.nf\n${body}\n.fi${after}")
  endforeach()
  set(${page_variable} "${page}" PARENT_SCOPE)
endfunction()

# Each command's page is made on its own, and everything below its usage
# line (description, options, examples) becomes one section of the main page,
# its sections turned into subsections.
file(READ ${INCLUDE} include_text)
foreach(command ${COMMANDS})
  set(wrapper ${work}/${command})
  file(WRITE ${wrapper} "#!/bin/sh\nexec '${PROGRAM}' ${command} \"$@\"\n")
  file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  run_help2man(${wrapper} ${work}/${command}.1 --version-string=${VERSION})
  file(READ ${work}/${command}.1 command_page)
  keep_example_lines(command_page)
  string(REGEX MATCH "\n\\.SH SYNOPSIS\n(.*)\n\\.SH DESCRIPTION\n(.*)$" parts "${command_page}")
  string(REPLACE "${wrapper}" "" synopsis "${CMAKE_MATCH_1}")
  string(REPLACE "\n.SH " "\n.SS " body "${CMAKE_MATCH_2}")
  string(TOUPPER "${command}" title)
  string(APPEND include_text "\n[${title} COMMAND]\n${synopsis}\n.PP\n${body}\n")
endforeach()
file(WRITE ${work}/include.h2m "${include_text}")

run_help2man(${PROGRAM} ${work}/page.1 --include=${work}/include.h2m)
file(READ ${work}/page.1 page)
keep_example_lines(page)

# The page describes the installed program, which reads the installed
# definitions file; the build tree's path must not appear in it.
file(REAL_PATH ${BUILD_INI} build_ini)
roff_text("${build_ini}" build_ini_roff)
roff_text("${INSTALLED_INI}" installed_ini_roff)
string(FIND "${page}" "${build_ini_roff}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} --help no longer names its definitions file ${build_ini}")
endif()
string(REPLACE "${build_ini_roff}" "${installed_ini_roff}" page "${page}")
get_filename_component(build_folder ${build_ini} DIRECTORY)
roff_text("${build_folder}" build_folder_roff)
string(FIND "${page}" "${build_folder_roff}" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the manual page of ${PROGRAM} names the build folder ${build_folder}")
endif()

file(WRITE ${OUTPUT} "${page}")
file(REMOVE_RECURSE ${work})
# Manual pages are installed compressed, without a time stamp in the header.
execute_process(COMMAND ${GZIP} -9nc ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "could not compress ${OUTPUT}")
endif()
