# A podazazo on a disk that fills up (the file-size limit of the shell): the
# post whose block no longer fits fails at once, naming the file, the session
# goes on, and the file stays a dataset of every row of the blocks written
# before, readable with use.
source "$(dirname "$0")/common.bash"

cat >fill.do <<'EOF'
podazazo h double i str244 s using rows, every(10)
local failed 0
forvalues i = 1/1000 {
    capture noisily post h (`i') ("row `i'")
    if _rc {
        local failed `i'
        display "post failed at row `i' with code " _rc
        continue, break
    }
}
if !(`failed' > 10) error 9
capture postclose h
if _rc != 111 error 9
display "session lives on"
EOF
(ulimit -f 100; "$orvex" -q -b do fill.do </dev/null >out.txt 2>err.txt; echo $? >status.txt)
[ "$(cat status.txt)" = 0 ] || fail "the job on a full disk ended with status $(cat status.txt): $(tail -c 400 fill.log)"
# The message names the file; a long work path moves it to lines of its own,
# so the check reads the lines joined, the wrapped parts closed up.
sed -e ':a' -e 'N' -e '$!ba' -e 's/\n *> //g' -e 's/\n */ /g' fill.log | grep -qF "file $work/rows.dta I/O error on write" ||
    fail "fill.log does not name the file: $(head -c 600 fill.log)"
expect_in fill.log "session lives on"
failed=$(unwrap fill.log | sed -n 's/^post failed at row \([0-9]*\) with code 693$/\1/p')
[ -n "$failed" ] || fail "no post failed with 693: $(tail -c 400 fill.log)"

# Every row of the blocks before the failing one, and nothing of that block.
cat >check.do <<EOF
use rows, clear
assert _N == 10 * floor(($failed - 1) / 10)
assert i == _n
assert s == "row " + string(_n)
EOF
expect_status 0 "$orvex" -q -b do check.do
[ -s check.log ] && ! grep -q '^r([0-9]*);' check.log || fail "the rows written before the failure do not read back: $(tail -c 400 check.log)"

finish
