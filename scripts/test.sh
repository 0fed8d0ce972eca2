#!/usr/bin/env bash
# Installs what is missing, builds Orvex and runs every test through ctest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvex_install_missing
orvex_build
cd "$ORVEX_ROOT/build"
ctest --output-on-failure -j "$(nproc)"

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
echo "== unit tests under AddressSanitizer"
cmake -S "$ORVEX_ROOT" -B "$ORVEX_ROOT/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DORVEX_SANITIZE=ON >/dev/null
cmake --build "$ORVEX_ROOT/build-asan" -j "$(nproc)" --target orvex_unit
cd "$ORVEX_ROOT/build-asan"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --output-on-failure -j "$(nproc)" -R '^[A-Z]'
