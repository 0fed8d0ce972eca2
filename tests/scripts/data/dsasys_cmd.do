* _dsasys: the map subcommands by their own minimum abbreviations, and the
* reports replace what r() held instead of adding copies beside it.
set debug on
set regress on
set debug off
set obs 10
generate x = 1
foreach sub in fsarebuild fsar fsa "fsaspeed 2" "fsasp 1" {
    _dsasys `sub'
}
foreach sub in fs fsas "fsaspeed" fsax {
    capture _dsasys `sub'
    assert _rc == 198
}
_dsasys fsa
_dsasys query tune
assert r(K_max) == c(maxvar)
_dsasys Kmax 4000
_dsasys query tune
assert r(K_max) == 4000
* Each name once: the four names of the tune report, nothing beside them.
local n : r(scalars)
assert wordcount("`n'") == 4
_dsasys query data
local n : r(scalars)
assert wordcount("`n'") == 11
_dsasys query
local n : r(scalars)
assert wordcount("`n'") == 15
_dsasys history
local n : r(scalars)
assert wordcount("`n'") == 8
_dsasys Kmax `c(maxvar)'
