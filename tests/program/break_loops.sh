# Break (SIGINT) ends a running loop: the batch job stops with code 1, and at
# the prompt the interpreter reports it and goes on with the next command.
source "$(dirname "$0")/common.bash"

printf 'local k = 0\nwhile 1 {\n    local k = `k'"'"' + 1\n}\nglobal NOT reached\n' >spin.do
"$orvex" -q -b do spin.do </dev/null >out.txt 2>err.txt &
pid=$!
sleep 1
kill -INT "$pid"
wait "$pid"
status=$?
[ "$status" = 1 ] || fail "batch job after Break exited $status, expected 1"
expect_in spin.log "--Break--"
expect_in spin.log "r(1);"

# At the prompt: a program's while loop is interrupted, and the next typed
# line still runs.
mkfifo in.fifo
"$orvex" -q <in.fifo >out.txt 2>err.txt &
pid=$!
exec 3>in.fifo
printf 'program define spin\n    while 1 {\n    }\nend\nspin\n' >&3
sleep 1
kill -INT "$pid"
sleep 0.5
printf 'display "still here"\n' >&3
exec 3>&-
wait "$pid"
expect_in out.txt "--Break--"
expect_in out.txt "still here"

finish
