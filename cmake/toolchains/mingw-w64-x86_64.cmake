# Cross-building for 64-bit Windows with Debian's mingw-w64 (packages
# g++-mingw-w64-x86-64-posix and gcc-mingw-w64-x86-64-posix: the "posix"
# threading model, which std::thread needs).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#         -DBRASSLARK_WINDOWS_PREFIX=/prefix/one:/prefix/two ...
#
# BRASSLARK_WINDOWS_PREFIX (a CMake setting, or else the environment variable
# of that name) lists the folders, colon-separated, that hold the libraries
# built for Windows (tools/windows-deps, and Qt's own): their CMake packages
# and pkg-config files are found there and nowhere on the build machine. The
# host's programs (Qt's tools, pkg-config itself) still come from the host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRASSLARK_WINDOWS_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRASSLARK_WINDOWS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRASSLARK_WINDOWS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRASSLARK_WINDOWS_TRIPLE}-windres)
set(CMAKE_AR ${BRASSLARK_WINDOWS_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${BRASSLARK_WINDOWS_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT BRASSLARK_WINDOWS_PREFIX AND DEFINED ENV{BRASSLARK_WINDOWS_PREFIX})
  set(BRASSLARK_WINDOWS_PREFIX "$ENV{BRASSLARK_WINDOWS_PREFIX}")
endif()
# try_compile reads this file again in a project of its own: pass it on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRASSLARK_WINDOWS_PREFIX)
string(REPLACE ":" ";" brasslark_windows_prefixes "${BRASSLARK_WINDOWS_PREFIX}")

set(CMAKE_FIND_ROOT_PATH /usr/${BRASSLARK_WINDOWS_TRIPLE} ${brasslark_windows_prefixes})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the Windows prefixes' files, never the host's, and
# with --static: a static library's .pc names what it needs under
# Libs.private (libsndfile its codecs), which a static link must have.
set(brasslark_pkg_config_dirs "")
foreach(prefix IN LISTS brasslark_windows_prefixes)
  list(APPEND brasslark_pkg_config_dirs ${prefix}/lib/pkgconfig ${prefix}/share/pkgconfig)
endforeach()
string(REPLACE ";" ":" brasslark_pkg_config_dirs "${brasslark_pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${brasslark_pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static CACHE STRING "Arguments pkg-config is called with")

# Programs are linked whole: the C and C++ runtimes and winpthreads go into
# the .exe, which then loads only Windows' own DLLs. So do DLLs and the
# modules loaded at run time (Qt's plugins, the command line's sound
# library), each with its own copy.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# No CMAKE_CROSSCOMPILING_EMULATOR: nothing built here is run by the build
# (tools/test-windows runs the programs under wine in a prefix of its own),
# and a library's configure check must not start wine in the user's prefix.
