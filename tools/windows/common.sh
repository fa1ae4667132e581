# Shared steps of the Windows build, sourced by tools/windows-deps,
# tools/test-windows and tools/package-windows (and by whatever builds more
# libraries for Windows into the same cache). Nothing here runs on sourcing.
#
#   windows_root_command CMD...       runs CMD as root (sudo when not root)
#   windows_install_packages PKG...   apt-get installs the Debian packages not yet installed
#   windows_enable_sources            lets `apt-get source` work (a deb-src entry, see below)
#   windows_source_version SRC        the newest version of source package SRC apt knows
#   windows_cache_prefix NAME KEY...  the cache folder for NAME built from KEY... (see below)
#   windows_cache_ready PREFIX        true when PREFIX was built to the end
#   windows_cache_seal PREFIX         marks PREFIX as built to the end
#
# The toolchain file is cmake/toolchains/mingw-w64-x86_64.cmake; it reads the
# prefixes to search from BRASSLARK_WINDOWS_PREFIX (colon-separated).

windows_triple=x86_64-w64-mingw32
windows_repository=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
windows_toolchain_file=$windows_repository/cmake/toolchains/mingw-w64-x86_64.cmake

windows_root_command() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  else
    sudo "$@"
  fi
}

windows_install_packages() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  ((${#missing[@]} == 0)) && return 0
  echo "Installing: ${missing[*]}"
  windows_root_command env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
  windows_root_command env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

# Debian builds no Windows libraries, so they are built from Debian's source
# packages, and `apt-get source` needs a deb-src entry. It is made from the
# machine's own apt sources: every entry of Debian's archive (as apt's index
# targets name their origin) is copied whole, with its URIs, suites,
# components and Signed-By (apt refuses a deb-src whose key differs from its
# deb's), as "Types: deb-src", into a file of its own. So no archive's host
# name is ever written down by us, and a machine with another mirror gets
# that mirror. The file is rewritten, and the lists updated, only when its
# text changes or the source lists are missing.
windows_deb_src_file=/etc/apt/sources.list.d/brasslark-deb-src.sources

windows_enable_sources() {
  if [[ -z $(apt-get indextargets 'Created-By: Packages' 'Origin: Debian' 2>/dev/null) ]]; then
    # A machine whose lists were never fetched names no origin yet.
    windows_root_command apt-get -o DPkg::Lock::Timeout=600 update -qq
  fi
  local entries
  entries=$(apt-get indextargets --format '$(SOURCESENTRY)' 'Created-By: Packages' 'Origin: Debian' | sort -u)
  local text="" entry file number
  while IFS= read -r entry; do
    [[ -n $entry ]] || continue
    file=${entry%:*}
    number=${entry##*:}
    [[ $file == "$windows_deb_src_file" ]] && continue
    if [[ $file == *.sources ]]; then
      # deb822: the entry's number counts its stanza, from 1.
      text+=$(awk -v wanted="$number" '
        BEGIN { stanza = 1; seen = 0 }
        /^[[:space:]]*$/ { if (seen) { stanza++; seen = 0 } next }
        { seen = 1 }
        stanza == wanted && /^#/ { next }
        stanza == wanted && /^Types:/ { print "Types: deb-src"; next }
        stanza == wanted { print }
      ' "$file")$'\n\n'
    else
      # One-line format: the entry's number counts its line; options in
      # brackets (signed-by=...) are kept as they are.
      text+=$(sed -n "${number}p" "$file" | awk '
        $1 == "deb" {
          uri = 2
          if ($2 ~ /^\[/) { for (uri = 2; uri <= NF && $uri !~ /\]$/; uri++) {} ; uri++ }
          options = ""
          for (i = 2; i < uri; i++) options = options " " $i
          gsub(/^ \[ *| *\]$/, "", options)
          split(options, parts, " ")
          printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $uri, $(uri + 1)
          for (i = uri + 2; i <= NF; i++) printf " %s", $i
          printf "\n"
          for (p in parts) {
            if (parts[p] ~ /^signed-by=/) printf "Signed-By: %s\n", substr(parts[p], 11)
          }
        }')$'\n\n'
    fi
  done <<<"$entries"
  # Two entries of one stanza (one per suite) give the same text twice.
  text=$(printf '%s' "$text" | awk -v RS= -v ORS='\n\n' '!seen[$0]++')
  if [[ -z $text ]]; then
    echo "No apt source of Debian's archive found to take source packages from." >&2
    return 1
  fi
  local header="# Made by Brasslark's tools/windows/common.sh from this machine's own apt"
  header+=$'\n'"# sources, for the Windows build's source packages. Safe to remove."
  local wanted="$header"$'\n'"$text"
  if [[ -f $windows_deb_src_file && $(cat "$windows_deb_src_file") == "$wanted" ]] &&
    [[ -n $(apt-get indextargets 'Created-By: Sources' 2>/dev/null) ]]; then
    return 0
  fi
  printf '%s\n' "$wanted" | windows_root_command tee "$windows_deb_src_file" >/dev/null
  windows_root_command apt-get -o DPkg::Lock::Timeout=600 update -qq
}

windows_source_version() {
  local best="" version
  for version in $(apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p'); do
    if [[ -z $best ]] || dpkg --compare-versions "$version" gt "$best"; then
      best=$version
    fi
  done
  if [[ -z $best ]]; then
    echo "apt knows no source package named $1." >&2
    return 1
  fi
  printf '%s\n' "$best"
}

# The cache lives outside the checkout, so that a fresh clone on the same
# machine (CI's) finds it: $BRASSLARK_WINDOWS_CACHE, by default
# ~/.cache/brasslark-windows. One folder per thing built, named NAME-HASH,
# where HASH is taken over the KEY texts given (source package names and
# versions, the build recipe's own text) and the cross compiler's version:
# a new source version or recipe gives a new folder, the same ones find
# the old folder. A folder counts only once sealed, so a build that was
# stopped half-way is built again.
windows_cache_root=${BRASSLARK_WINDOWS_CACHE:-${HOME:-/root}/.cache/brasslark-windows}

windows_cache_prefix() {
  local name=$1
  shift
  local compiler
  compiler=$("$windows_triple-g++-posix" -dumpfullversion 2>/dev/null || echo none)
  compiler+=" $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev 2>/dev/null || echo none)"
  local hash
  hash=$(printf '%s\n' "$compiler" "$@" | sha256sum | cut -c1-16)
  printf '%s\n' "$windows_cache_root/$name-$hash"
}

windows_cache_ready() {
  [[ -f $1/.brasslark-complete ]]
}

windows_cache_seal() {
  date -u +%Y-%m-%dT%H:%M:%SZ >"$1/.brasslark-complete"
}

# What the Windows build needs from Debian: the cross compiler, the build
# tools, and wine to run what was built.
windows_build_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix  # the cross compiler, with std::thread
  cmake make pkg-config dpkg-dev xz-utils bzip2           # the build, and apt-get source's unpacking
  wine64 wine                                             # running the Windows programs and tests
  zip unzip python3                                       # the zip; reading the tests' XML reports
  sox libsox-fmt-mp3                                      # the inputs the Windows and Linux builds convert
  ninja-build qt6-base-dev qt6-base-dev-tools             # Qt for Windows (tools/windows-qt), with the host's tools
  qt6-shadertools-dev qt6-shader-baker
  nsis librsvg2-bin icoutils                              # the installer; the program's icon
  xvfb x11-utils imagemagick fonts-wine                   # the window under wine: its display, pictures of it, Tahoma
  gstreamer1.0-plugins-base                               # wine's Media Foundation resampler, which Play's output uses
)

# Settings of the Windows build that a caller may add to before
# windows_build, such as -DBRASSLARK_QT=ON with Qt's prefix in
# BRASSLARK_WINDOWS_PREFIX.
windows_cmake_settings=(-DBRASSLARK_QT=OFF)

#   windows_use_qt
# Builds what needs Qt too (the window, the sound library, the window tests,
# the installer) from then on, with the host's Qt tools; Qt's prefix
# (tools/windows-qt) must be among the PREFIXES given to windows_build.
windows_use_qt() {
  local host_cmake_dir
  host_cmake_dir=$(dirname "$(dirname "$(dpkg -L qt6-base-dev | grep '/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake$')")")
  windows_cmake_settings=(-DBRASSLARK_QT=ON -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir")
}

#   windows_window_tests BUILD_DIR
# The names of the window test programs built for Windows (none before the
# build folder is configured with Qt).
windows_window_tests() {
  [[ -f $1/window-tests.txt ]] && cat "$1/window-tests.txt"
  return 0
}

#   windows_virtual_display
# Starts a virtual X display of this run's own for the Windows programs'
# windows and sets DISPLAY; windows_display_pid is its process, for the
# caller to stop.
windows_virtual_display() {
  local number
  for number in $(seq 90 150); do
    [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]] && continue
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    windows_display_pid=$!
    break
  done
  export DISPLAY=:$number
  local wait
  for wait in $(seq 50); do [[ -e /tmp/.X11-unix/X$number ]] && break; sleep 0.1; done
  # Without a window manager, wine would wait for one on every window
  # hidden: its windows are its own to place.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
}

#   windows_add_tahoma
# Tahoma, the window's font, comes with Windows: wine's own copy stands in
# for it in the prefix.
windows_add_tahoma() {
  local fonts='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
  cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  wine reg add "$fonts" /v 'Tahoma (TrueType)' /d tahoma.ttf /f >/dev/null
  wine reg add "$fonts" /v 'Tahoma Bold (TrueType)' /d tahomabd.ttf /f >/dev/null
}

#   windows_build BUILD_DIR PREFIXES TARGET...
# Configures BUILD_DIR for Windows (the toolchain file; PREFIXES, colon-
# separated, hold the libraries) and builds the targets, all of them in
# parallel.
windows_build() {
  local build_dir=$1 prefixes=$2
  shift 2
  local targets=()
  local target
  for target in "$@"; do targets+=(--target "$target"); done
  cmake -S "$windows_repository" -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain_file" \
    -DBRASSLARK_WINDOWS_PREFIX="$prefixes" -DCMAKE_BUILD_TYPE=Release "${windows_cmake_settings[@]}" >/dev/null
  cmake --build "$build_dir" "${targets[@]}" -j "$(nproc)"
}

#   windows_wine_prefix
# Makes a wine prefix of this run's own in a fresh folder, sets WINEPREFIX
# and WINEDEBUG=-all for what follows, and stops that prefix's wine server
# when the script exits. Prints nothing.
windows_wine_prefix() {
  windows_wine_folder=$(mktemp -d "${TMPDIR:-/tmp}/brasslark-wine.XXXXXX")
  export WINEPREFIX=$windows_wine_folder/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  trap 'WINEPREFIX=$windows_wine_folder/prefix wineserver -k 2>/dev/null || true; rm -rf "$windows_wine_folder"' EXIT
  wineboot -i >/dev/null 2>&1
}
