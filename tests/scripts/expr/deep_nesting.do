* Expressions nested deeper than the compiler takes are refused as too long,
* whatever the form of the nesting, and the session goes on; nesting that
* fits the code of one expression still compiles.
set obs 1
foreach case in abs2401 abs8000 max2401 max8000 neg2401 neg8000 neg100000 ///
        sum2401 sum8000 {
    capture noisily do `case'.do
    if _rc != 130 {
        display as error "`case': r(" _rc ")"
        exit 9
    }
}
capture do mat8000.do
assert _rc == 130

* Legal depths: abs and minus signs as deep as the code holds.
scalar r = .
do abs2000.do
assert r == 1
do neg2000.do
assert r == 1
do max100.do
assert r == 1
do sum100.do
assert r == 101
