#!/usr/bin/env bash
# Installs what is missing, builds Orvex with its windowed front end and
# starts it: the main window on a display, the console program otherwise.
# Arguments go to orvex.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvex_install_missing
ORVEX_CMAKE_ARGS+=(-DORVEX_GUI=ON)
orvex_build
exec "$ORVEX_ROOT/build/orvex" "$@"
