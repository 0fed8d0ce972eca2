#!/usr/bin/env bash
# Every word of the command table, every matrix subcommand, translator,
# setting and window subcommand runs bare and with a small argument without
# a refusal, a crash or a hang (the refusals being built are listed in
# command_words.py).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
python3 "$(dirname "${BASH_SOURCE[0]}")/command_words.py" "$orvex" "$work/runs" ||
    fail "a command word was refused, crashed or hung (see above)"
exit $failures
