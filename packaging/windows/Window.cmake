# The window for Windows users: brasslark.exe with the Qt it loads beside it
# (Qt's DLLs in the program's folder, the platform plugin and the style in
# platforms/ and styles/ below it, where Qt looks first) and the command
# line's sound library (Qt's licences join the others' in CMakeLists.txt);
# and the installer that puts them into Program Files with a Start-menu
# entry and an uninstaller.
#
# Included by packaging/windows/CMakeLists.txt when the window is built.

install(TARGETS brasslark brasslark-sound RUNTIME DESTINATION . LIBRARY DESTINATION .)

# Every Qt DLL the programs import, and the plugins Qt loads at run time.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network Multimedia)
foreach(module Core Gui Widgets Network Multimedia)
  install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION .)
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)

# The installer, made by CPack's NSIS generator (Debian's nsis): a 64-bit
# one (a 32-bit installer under a 64-bit Windows without its 32-bit part
# installs nothing), into Program Files or the folder given with /D=; /S
# installs and uninstalls silently. The uninstaller removes the files it
# installed and its shortcuts, and leaves the user's settings
# (HKEY_CURRENT_USER\Software\Quendrel\Gorsefen) alone.
set(CPACK_NSIS_PACKAGE_NAME "Quendrel's Brasslark")
set(CPACK_NSIS_DISPLAY_NAME "Quendrel's Brasslark")
set(CPACK_PACKAGE_VENDOR "Quendrel")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Brasslark")
# The installer's own key, beside the user's settings, never the same.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Brasslark")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_INSTALLED_ICON_NAME "brasslark.exe")
set(CPACK_NSIS_MUI_ICON ${BRASSLARK_WINDOWS_ICON})
set(CPACK_NSIS_MUI_UNIICON ${BRASSLARK_WINDOWS_ICON})
set(CPACK_PACKAGE_EXECUTABLES "brasslark" "Quendrel's Brasslark")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# The size the Apps list shows, in KB, of what was installed.
# (CPack reads these texts once more: backslashes and "$" are escaped for
# that, and NSIS's strings are in single quotes, which CPack leaves alone.)
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  \\\${GetSize} '$INSTDIR' '/S=0K' $0 $1 $2
  IntFmt $0 '0x%08X' $0
  WriteRegDWORD SHCTX 'Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Brasslark' 'EstimatedSize' $0
")
set(CPACK_NSIS_DEFINES "Target amd64-unicode\n  !include FileFunc.nsh")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
# The installer is named apart from the zip: brasslark-VERSION-windows-x64-setup.exe.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/InstallerName.cmake)
