# Break (SIGINT) ends a running loop: the batch job stops with code 1, and at
# the prompt the interpreter reports it and goes on with the next command.
source "$(dirname "$0")/common.bash"

# The job marks its start by writing a file (batch jobs may not run shell commands).
printf 'file open fh using started1, write\nfile close fh\nlocal k = 0\nwhile 1 {\n    local k = `k'"'"' + 1\n}\nglobal NOT reached\n' >spin.do
break_batch started1 spin

# At the prompt: a program's while loop is interrupted, and the next typed
# line still runs. The program marks its own start, so the Break cannot
# arrive before the loop runs.
break_at_prompt started2 'program define spin' '    file open fh using started2, write' '    file close fh' \
    '    while 1 {' '    }' 'end' 'spin'

finish
