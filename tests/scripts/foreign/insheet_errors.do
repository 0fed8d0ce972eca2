* Refusals of insheet and their codes.
insheet using one.csv, clear
capture insheet using one.csv
assert _rc == 18
capture insheet str10 x using one.csv, clear
if _rc != 198 error 9
capture insheet using one.csv, clear nonames case
if _rc != 198 error 9
capture insheet using one.csv, clear tab comma
if _rc != 198 error 9
capture insheet using one.csv, clear comma delimiter(;)
if _rc != 198 error 9
capture insheet using one.csv, clear delimiter(ab)
if _rc != 198 error 9
capture insheet using blank.csv, clear
if _rc != 612 error 9
* A failed load with clear leaves the data read before it (one.csv) in memory.
if c(k) != 1 | c(N) != 1 error 9
capture insheet using nosep.txt, clear
if _rc != 615 error 9
capture insheet a b using one.csv, clear
if _rc != 103 error 9
capture insheet using nosuch.csv, clear
if _rc != 601 error 9
* the file name without an extension gets .raw
insheet using one.csv, clear delimiter(";")

insheet using one, clear
assert x == 7
