* The trace: lines as read (-) and expanded (=), begin and end lines around
* programs, skipped lines with a blank marker, depth limits, highlighting.
program define inner
    local a = 1 + `1'
    if 0 {
        local never `a'
    }
    c_local out `a'
end
program define outer
    inner `1'
    c_local out `out'
end
set trace on
outer 5
set traceexpand off
set tracedepth 1
outer 6
set tracedepth 32000
set traceindent off
set tracenumber on
set tracesep off
set tracehilite "out", word
outer 7
set trace off
outer 8
if (`out' != 9) error 9
