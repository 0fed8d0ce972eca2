* A failure N calls deep prints N + 1 traceback lines: the failing call's line
* with its code (after the operator's line), then one "function returned
* error" line per caller up to <istmt>, however deep the recursion.
quietly set obs 1
vima:
real scalar rd(n) {
  if (n==0) return((1,2)*(1,2))
  return(rd(n-1))
}
real scalar runaway(real scalar n) {
    return(runaway(n + 1))
}
end
* counts the lines of a log that read as text once blanks are trimmed
program count_lines, rclass
    args file text
    tempname fh
    local n 0
    file open `fh' using `file', read text
    file read `fh' line
    while r(eof) == 0 {
        if strtrim(`"`line'"') == `"`text'"' local n = `n' + 1
        file read `fh' line
    }
    file close `fh'
    return scalar n = `n'
end
quietly log using tb.log, text replace name(tb)
capture noisily vima: rd(25)
local rc = _rc
quietly log close tb
assert `rc' == 3200
count_lines tb.log "*:  3200  conformability error"
assert r(n) == 1
count_lines tb.log "rd():     -  function returned error"
assert r(n) == 26
count_lines tb.log "<istmt>:     -  function returned error"
assert r(n) == 1
* runaway recursion: 5000 calls open when the stack limit stops the deepest
quietly log using tb.log, text replace name(tb)
capture noisily vima: runaway(1)
local rc = _rc
quietly log close tb
assert `rc' == 3998
count_lines tb.log "runaway():  3998  stack overflow"
assert r(n) == 1
count_lines tb.log "runaway():     -  function returned error"
assert r(n) == 4999
count_lines tb.log "<istmt>:     -  function returned error"
assert r(n) == 1
