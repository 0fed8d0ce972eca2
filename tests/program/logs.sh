# Logs written by the real program: a text log byte for byte (LF line ends,
# the opening and closing blocks), a QMRK log, the command log of typed lines,
# and a log opened inside a batch job beside the job's own log.
source "$(dirname "$0")/common.bash"

# The date and time of the opened/closed lines and the directory vary by run.
normalise() {
    unwrap "$1" | sed -E -e 's/(opened|closed) on:  .*, [0-9]{2}:[0-9]{2}:[0-9]{2}$/\1 on:  DATE/' \
        -e "s|$work|WORK|g"
}

rule=$(printf '%079d' 0 | tr 0 -)

printf 'log using out.log\nerror 0\nlog query\nlog close\n' >text.in
"$orvex" -q <text.in >out.txt 2>err.txt || fail "text log session failed: $(cat err.txt)"
printf '%s\n' "$rule" \
    '      name:  <unnamed>' '       log:  WORK/out.log' '  log type:  text' ' opened on:  DATE' \
    '. error 0' '. log query' \
    '      name:  <unnamed>' '       log:  WORK/out.log, on' '  log type:  text' \
    '. log close' \
    '      name:  <unnamed>' '       log:  WORK/out.log' '  log type:  text' ' closed on:  DATE' \
    "$rule" >want.log
normalise out.log >got.log
cmp -s want.log got.log || fail "out.log differs: $(diff <(cat -A want.log) <(cat -A got.log))"
expect_in out.txt "log type:  text"

# Without an extension and with the default logtype the log is QMRK.
printf 'log using q\nerror 0\nlog close\n' | "$orvex" -q >out.txt 2>err.txt
[ -f q.qmrk ] || fail "q.qmrk not written"
[ "$(head -c 6 q.qmrk)" = "{qmrk}" ] || fail "q.qmrk does not begin with the header"
expect_in q.qmrk "{res}<unnamed>"
expect_in q.qmrk "{txt}{.-}"

# A second unnamed log is refused and its file is not created.
printf 'log using first\nlog using second\nlog close\n' | "$orvex" -q >out.txt 2>err.txt
expect_in out.txt "log file already open"
expect_in out.txt "r(604);"
[ ! -e second.qmrk ] || fail "second.qmrk was created"

# The command log holds the typed lines with LF, without the cmdlog lines.
printf 'cmdlog using typed\nerror 0\ncmdlog off\nerror 7\ncmdlog on\ncmdlogx\n  cmdlog close\n' |
    "$orvex" -q >out.txt 2>err.txt
[ -f typed.txt ] || fail "typed.txt not written"
printf 'error 0\ncmdlogx\n' >want.txt
cmp -s want.txt typed.txt || fail "typed.txt differs: $(cat -A typed.txt)"

# Each typed command's echo and output reach the log when the command ends,
# while the program still runs (not only when the log closes or the program
# exits). The marker file shows that the commands before it ran.
mkfifo typed.fifo
"$orvex" -q <typed.fifo >out.txt 2>err.txt &
pid=$!
exec 7>typed.fifo
printf 'log using live, text\nset obs 3\ngen x = 1\nfile open fh using marker.txt, write\nfile close fh\n' >&7
if wait_for marker.txt; then
    for _ in $(seq 200); do
        grep -qxF '. file close fh' live.log 2>/dev/null && break
        sleep 0.1
    done
    for line in '. set obs 3' 'obs was 0, now 3' '. gen x = 1' '. file close fh'; do
        grep -qxF "$line" live.log || fail "live.log lacks '$line' while the program runs: $(cat live.log)"
    done
fi
printf 'exit, clear\n' >&7
exec 7>&-
wait_ended "$pid" 20 "the typed session"

# A log opened by a batch job is written beside the job's own log.
printf 'log using inner, text\nerror 0\nlog close\n' >job.do
expect_status 0 "$orvex" -q -b do job.do
[ -f job.log ] || fail "job.log not written"
[ -f inner.log ] || fail "inner.log not written"
expect_in job.log "log type:  text"
normalise inner.log >got.log
expect_in got.log ". error 0"
expect_in got.log " closed on:  DATE"

finish
