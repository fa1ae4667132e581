# The program's icon for Windows: the SVG drawn at the sizes Windows shows
# (16 to 256 pixels) and packed into one .ico, which brasslark.exe carries as
# its first icon resource: Explorer, the Start menu, the title bar and the
# Apps list show it. Sets BRASSLARK_WINDOWS_ICON and BRASSLARK_WINDOWS_ICON_RC.
find_program(BRASSLARK_RSVG_CONVERT rsvg-convert)
find_program(BRASSLARK_ICOTOOL icotool)
if(NOT BRASSLARK_RSVG_CONVERT OR NOT BRASSLARK_ICOTOOL)
  message(FATAL_ERROR "The Windows icon is drawn with rsvg-convert and packed with icotool: run tools/install-deps")
endif()
set(icon_pngs "")
foreach(size 16 24 32 48 64 256)
  set(png ${CMAKE_BINARY_DIR}/windows-icon/${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/windows-icon
    COMMAND ${BRASSLARK_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CMAKE_SOURCE_DIR}/packaging/brasslark.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/brasslark.svg)
  list(APPEND icon_pngs ${png})
endforeach()
set(BRASSLARK_WINDOWS_ICON ${CMAKE_BINARY_DIR}/windows-icon/brasslark.ico CACHE INTERNAL "The program's icon for Windows")
add_custom_command(OUTPUT ${BRASSLARK_WINDOWS_ICON}
  COMMAND ${BRASSLARK_ICOTOOL} -c -o ${BRASSLARK_WINDOWS_ICON} ${icon_pngs}
  DEPENDS ${icon_pngs})
set(BRASSLARK_WINDOWS_ICON_RC ${CMAKE_BINARY_DIR}/windows-icon/brasslark.rc)
# Qt's Windows platform gives every window the icon named IDI_ICON1.
file(WRITE ${BRASSLARK_WINDOWS_ICON_RC} "IDI_ICON1 ICON \"${BRASSLARK_WINDOWS_ICON}\"\n")
set_source_files_properties(${BRASSLARK_WINDOWS_ICON_RC} PROPERTIES OBJECT_DEPENDS ${BRASSLARK_WINDOWS_ICON})
