#!/usr/bin/env bash
# Random mixes of the data commands (generate, sort, list, save, use,
# preserve, snapshot, ...) over small datasets must never crash the program.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
python3 "$(dirname "${BASH_SOURCE[0]}")/command_mix.py" "$orvex" 40 20261216 "$work/mix" ||
    fail "a random command mix did not end normally (see $work/mix)"
exit $failures
