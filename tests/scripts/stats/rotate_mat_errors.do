* _rotate_mat with a missing or unusable matrix name answers with a syntax
* error, whatever the memory under the unread matrix holds, and the program
* goes on (one observation, for assert to count).
set obs 1
foreach line in "" "nosuchmatrix" "L" {
    capture _rotate_mat `line'
    assert _rc == 198 | _rc == 111
}
matrix L = (1, 0 \ 0, 1 \ 1, 1)
capture _rotate_mat L
assert _rc == 198
display "still running"
