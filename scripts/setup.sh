#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing,
# and configures and builds Orvex into build/. Sourced by run.sh and test.sh.
set -euo pipefail

ORVEX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ORVEX_ROOT

ORVEX_PACKAGES=(g++ cmake ninja-build pkg-config ccache mold libedit-dev libgtest-dev
                libbenchmark-dev python3 zlib1g-dev libminizip-dev
                liblapack-dev libblas-dev liblapacke-dev libhpdf-dev
                # the Fortran run-time's static archive: LAPACK is linked into the program
                libgfortran-12-dev
                poppler-utils ghostscript strace xdg-utils shared-mime-info tmux
                # the spreadsheet kit parses the XML parts of .xlsx workbooks with pugixml
                libpugixml-dev
                # graph text: FreeType and the faces the renderer maps fonts to
                libfreetype-dev fonts-dejavu-core fonts-liberation2)
# The windowed front end (Qt 6; QTest is in qt6-base-dev) and its tests: a
# virtual X server, window tools, the clipboard and pictures.
ORVEX_PACKAGES+=(qt6-base-dev xvfb xauth xdotool x11-utils xclip imagemagick
                 fonts-dejavu-core fonts-liberation2 poppler-utils)
# The X client library's header: a window's place is asked of the X server.
ORVEX_PACKAGES+=(libxcb1-dev)
# A window manager on the virtual display, for the focus checks (a new window
# taking the keyboard shows only with one).
ORVEX_PACKAGES+=(openbox)
# The session protocol's libraries, for the drives' stand-in session manager
# (a log-out that the windows must refuse).
ORVEX_PACKAGES+=(libsm-dev libice-dev)
# The Do-file Editor's editing component.
ORVEX_PACKAGES+=(libqscintilla2-qt6-dev)
# ODBC: the driver manager's headers for the build; the manager itself is loaded at run time.
ORVEX_PACKAGES+=(unixodbc-dev unixodbc)

orvex_install_missing() {
    local missing=()
    for p in "${ORVEX_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        if [ "$(id -u)" -ne 0 ]; then
            echo "Missing packages need root: ${missing[*]}" >&2
            return 1
        fi
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# Further configure arguments of build/ (scripts/test.sh adds its own).
ORVEX_CMAKE_ARGS=()

orvex_configure() {
    export CCACHE_BASEDIR="$ORVEX_ROOT"
    export CCACHE_NOHASHDIR=1
    cmake -S "$ORVEX_ROOT" -B "$ORVEX_ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          ${ORVEX_CMAKE_ARGS[@]+"${ORVEX_CMAKE_ARGS[@]}"} >/dev/null
}

orvex_build() {
    orvex_configure
    cmake --build "$ORVEX_ROOT/build" -j "$(nproc)"
}
