#!/usr/bin/env bash
# Installs what is missing, builds Orvex and starts it. Arguments go to orvex.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvex_install_missing
orvex_build
exec "$ORVEX_ROOT/build/orvex" "$@"
