# With the address space held to 2 GB, commands and Vima statements whose
# memory runs out end with an error and the batch job goes on to its end with
# the data in memory: nothing aborts the program. (The sanitizers' shadow
# memory does not fit such a limit: their build runs the job unlimited.)
source "$(dirname "$0")/common.bash"

cat >job.do <<'DO'
set obs 10
generate x = _n
* _rotate_mat without its matrix, again and again.
forvalues i = 1/20 {
    capture _rotate_mat
    assert _rc == 198
}
capture noisily vima: qv_tempname(9007199254740993)
assert _rc == 3900
* Asking a small file for 2 GB: the room for the bytes cannot be had.
file open fh using small.txt, write
file write fh "abc" _n
file close fh
LIMITED_READ
vima: fclose(fh); fh = fopen("small.txt", "r"); qv_numscalar("got", fread(fh, 100) == "abc" + char(10)); fclose(fh)
assert got == 1
display "kept: " _N " " x[10]
DO
# Without the limit (the sanitizers' build) the 2 GB can be had: that read
# is asked for only under the limit.
if grep -qa __asan_init "$orvex"; then
    sed -i 's/^LIMITED_READ$/vima: fh = fopen("small.txt", "r")/' job.do
    "$orvex" -q -b do job.do </dev/null >out.txt 2>err.txt
else
    sed -i 's/^LIMITED_READ$/capture noisily vima: fh = fopen("small.txt", "r"); s = fread(fh, 2147483000)\nassert _rc == 3900/' job.do
    (ulimit -v 2000000; "$orvex" -q -b do job.do </dev/null >out.txt 2>err.txt)
fi
status=$?
[ "$status" = 0 ] || fail "the job exited $status (stderr: $(head -c 300 err.txt))"
expect_in job.log "kept: 10 10"

finish
