# Break (SIGINT) ends a running loop: the batch job stops with code 1, and at
# the prompt the interpreter reports it and goes on with the next command.
source "$(dirname "$0")/common.bash"

# The job marks its start by writing a file (batch jobs may not run shell commands).
printf 'file open fh using started1, write\nfile close fh\nlocal k = 0\nwhile 1 {\n    local k = `k'"'"' + 1\n}\nglobal NOT reached\n' >spin.do
"$orvex" -q -b do spin.do </dev/null >out.txt 2>err.txt &
pid=$!
wait_for started1 && sleep 0.3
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
# The program marks its own start, so the Break cannot arrive before the loop runs.
printf 'program define spin\n    file open fh using started2, write\n    file close fh\n    while 1 {\n    }\nend\nspin\n' >&3
wait_for started2 && sleep 0.3
kill -INT "$pid"
sleep 0.3
printf 'display "still here"\n' >&3
exec 3>&-
# A Break that found no loop running would leave it spinning: give it 20 s
# to end, then stop it. The wait is a poll in this shell, so the test ends as
# soon as the program does and leaves nothing running behind it.
wait_ended "$pid" 20 "the interpreter was still running 20 s after Break and end of input"
wait "$pid"
expect_in out.txt "--Break--"
expect_in out.txt "still here"

finish
