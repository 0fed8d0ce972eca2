#!/usr/bin/env bash
# Runs ctest with the given arguments. When a test fails, the output of each
# failed test is printed again after ctest's summary, so the end of a long log
# shows why it failed; the exit status stays ctest's.
status=0
ctest --output-on-failure "$@" || status=$?
if [ "$status" -ne 0 ] && [ -f Testing/Temporary/LastTestsFailed.log ]; then
    echo "== output of the failed tests"
    while IFS=: read -r _ name; do
        # LastTest.log holds every test's output between its command line and
        # the closing "----" rule.
        awk -v t="$name" '
            $0 ~ "^[0-9]+/[0-9]+ Test: " t "$" { on = 1 }
            on { print }
            on && /^"[^"]*" end time:/ { exit }
        ' Testing/Temporary/LastTest.log | tail -n 150
    done < Testing/Temporary/LastTestsFailed.log
fi
exit "$status"
