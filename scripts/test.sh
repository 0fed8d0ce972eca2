#!/usr/bin/env bash
# Installs what is missing, builds Orvex and runs every test through ctest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvex_install_missing
orvex_build
cd "$ORVEX_ROOT/build"
ctest --output-on-failure -j "$(nproc)"
