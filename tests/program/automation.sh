#!/usr/bin/env bash
# The automation server driven by a client over its socket: every method, the
# failure paths, OnFinish, Break from the client and the exit on close.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
python3 "$(dirname "${BASH_SOURCE[0]}")/automation_test.py" "$orvex" "$work" ||
    fail "the automation client found faults (see above)"
finish
