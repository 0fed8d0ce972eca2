* Braced blocks nested deeper than the executor takes are refused with the
* system limit (1000), once, whatever the form of the block, and the session
* goes on; blocks nested up to the limit still run.
program check
    args case rc r
    scalar r = 0
    scalar done = 0
    capture noisily do `case'.do
    if _rc != `rc' | r != `r' | done != (`rc' == 0) {
        display as error "`case': r(" _rc "), r = " r ", done = " done
        exit 9
    }
end
check taken2000 0 1
check taken2001 1000 0
check taken30000 1000 0
check skipped2000 0 0
check skipped2001 1000 0
check skipped30000 1000 0
check else2000 0 1
check else2001 1000 0
check else30000 1000 0
check old2000 0 1
check old2001 1000 0
check old30000 1000 0
