# cd, pwd, shell, xshell, winexec and sleep as a user types them, at the
# console through a pipe and in batch mode.
source "$(dirname "$0")/common.bash"

run() { printf '%s\n' "$@" | "$orvex" -q >out.txt 2>err.txt; }

# cd prints the new directory and c(pwd) follows; cd alone and pwd print it.
mkdir -p home/data
run 'cd /tmp' 'display c(pwd)' 'cd' 'pwd' 'cd ~/data' 'pwd'
[ "$(grep -c '^/tmp$' out.txt)" = 4 ] || fail "cd /tmp, c(pwd), cd, pwd: $(cat out.txt)"
[ "$(unwrap out.txt | grep -c "^$work/home/data\$")" = 2 ] || fail "cd ~/data: $(cat out.txt)"

# Errors: extra words 198, an unknown directory 170, under by 190; chdir is cd.
run 'pwd extra' 'cd a b' 'cd /nonexistent' 'chdir /' 'chdi /' 'set obs 2' 'gen x = 1' \
    'by x, sort: pwd' 'by x, sort: cd /'
expect_in out.txt "$(printf '. pwd extra\ninvalid syntax\nr(198);')"
expect_in out.txt "$(printf '. cd a b\ninvalid syntax\nr(198);')"
expect_in out.txt "$(printf 'unable to change to /nonexistent\nr(170);')"
expect_in out.txt "$(printf '. chdir /\n/\n')"
expect_in out.txt "unrecognized command:  chdi"
[ "$(grep -c '^r(190);$' out.txt)" = 2 ] || fail "cd and pwd under by: $(cat out.txt)"

# A directory far longer than 498 characters.
long="$work/$(printf 'a%.0s' {1..200})/$(printf 'b%.0s' {1..200})/$(printf 'c%.0s' {1..200})"
mkdir -p "$long"
run "cd \"$long\"" 'pwd' 'shell pwd >where.txt'
# Long lines wrap in the Results: join the continuation lines first.
sed ':a;N;$!ba;s/\n> //g' out.txt >joined.txt
[ "$(grep -cxF "$long" joined.txt)" = 2 ] || fail "long directory: $(head -c 300 out.txt)"
[ "$(cat "$long/where.txt")" = "$long" ] || fail "shell after a long cd ran elsewhere"
expect_not_in out.txt "r("

# shell and ! run through the shell and wait; S_SHELL chooses the shell.
printf '#!/bin/sh\necho "myshell:$*" >>shells.txt\n' >myshell
chmod +x myshell
run 'shell echo hi >said.txt' '!echo bang >>said.txt' 'shell ! echo bang2 >>said.txt' \
    "global S_SHELL $work/myshell" 'shell echo routed' 'macro drop S_SHELL' 'shell exit 3' \
    'display "next"'
[ "$(cat said.txt)" = "$(printf 'hi\nbang\nbang2')" ] || fail "shell output: $(cat said.txt)"
[ "$(cat shells.txt)" = "myshell:-c echo routed" ] || fail "S_SHELL: $(cat shells.txt)"
expect_not_in out.txt "r("
expect_in out.txt "next"

# xshell alone waits for an interactive shell, here one that reads its commands
# from the pipe (SHELL points at it).
printf '#!/bin/sh\necho "xshell:$#" >xshell.txt\n' >xsh
chmod +x xsh
SHELL="$work/xsh" run 'xshell' 'display "back"'
[ "$(cat xshell.txt)" = "xshell:0" ] || fail "xshell alone: $(cat xshell.txt 2>&1)"
expect_in out.txt "back"

# winexec starts the program without a shell and returns at once; the finished
# program does not stay behind as a zombie.
printf '#!/bin/sh\nsleep 2\necho "$1|$2" >winexec.txt\n' >prog
chmod +x prog
start=$(date +%s%N)
run "winexec $work/prog \"two words\" \`\"it's\"'" 'display "returned"'
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$elapsed" -lt 1800 ] || fail "winexec waited ${elapsed} ms"
[ -e winexec.txt ] && fail "winexec returned only after the program ended"
for _ in $(seq 100); do [ -s winexec.txt ] && break; sleep 0.1; done
[ "$(cat winexec.txt)" = "two words|it's" ] || fail "winexec arguments: $(cat winexec.txt)"
run "winexec /bin/true" 'sleep 300' "shell ps -o stat= --ppid \\\$PPID >zombies.txt"
grep -q Z zombies.txt && fail "winexec child left a zombie: $(cat zombies.txt)"

# A missing program: the file message and 601; a file that is no program: 9000.
printf 'just text\n' >notes.txt
run 'winexec /nonexistent/prog' "winexec ./notes.txt arg" 'shell echo ok'
expect_in out.txt "$(printf 'file /nonexistent/prog not found\nr(601);')"
expect_in out.txt "./notes.txt arg is not a Linux executable."
expect_in out.txt "r(9000);"

# sleep: milliseconds truncated, errors 111 and 101, negative and huge values.
start=$(date +%s%N)
run 'sleep 250.9' 'sleep -5' 'sleep 0x1p-3'
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$elapsed" -ge 250 ] || fail "sleep 250.9 took ${elapsed} ms"
run 'sleep abc' 'sleep 10 20' 'sleep -5' 'display "done"'
expect_in out.txt "$(printf 'abc not found\nr(111);')"
expect_in out.txt "$(printf '20 not allowed\nr(101);')"
expect_in out.txt "$(printf '. sleep -5\n. display "done"')"

# Ctrl+C during a long sleep (a huge value waits at most 2^32-1 ms) ends it with
# Break and 1; the next command runs.
# The Break is sent once the sleep has begun (its command line is echoed): a
# Break that came while the program was still starting would be spent before
# the sleep, which would then wait for ever.
(printf 'sleep 1e12\ndisplay "after"\n'; sleep 3) | "$orvex" -q >out.txt 2>err.txt &
pid=$!
for _ in $(seq 300); do grep -q '^\. sleep 1e12' out.txt 2>/dev/null && break; sleep 0.1; done
sleep 0.3
orvex_pid=$(ps -o pid= --ppid $$ -o comm= | awk '$2 == "orvex" {print $1}')
[ -n "$orvex_pid" ] && kill -INT $orvex_pid
wait $pid
expect_in out.txt "$(printf -- '--Break--\nr(1);\n. display "after"\nafter')"

# Batch mode: shell, ! , xshell and winexec are refused with 8002; sleep runs.
printf '%s\n' 'capture shell echo no >ran.txt' 'assert _rc == 8002' \
    'capture !echo no >ran.txt' 'assert _rc == 8002' 'capture xshell' 'assert _rc == 8002' \
    'capture winexec /bin/true' 'assert _rc == 8002' 'sleep 20' 'shell echo no >ran.txt' >batch.do
expect_status 255 "$orvex" -q -b do batch.do
[ -f ran.txt ] && fail "a shell command ran in batch mode"
expect_in batch.log "$(printf '. shell echo no >ran.txt\nrequest ignored because of batch mode\nr(8002);')"

finish
