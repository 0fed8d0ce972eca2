* order with after(), as the Variables pane queues it after rows are dragged
set obs 1
foreach v in v1 v2 v3 v4 v5 {
	generate byte `v' = 1
}
order v4 v3, after(v2)
quietly describe, varlist
assert "`r(varlist)'" == "v1 v2 v4 v3 v5"
* after the last variable, and a list that holds the anchor's neighbours
order v1, after(v5)
quietly describe, varlist
assert "`r(varlist)'" == "v2 v4 v3 v5 v1"
order v5 v1 v2, after(v4)
quietly describe, varlist
assert "`r(varlist)'" == "v4 v5 v1 v2 v3"
* without after() the list goes first, as before
order v3
quietly describe, varlist
assert "`r(varlist)'" == "v3 v4 v5 v1 v2"
capture order v3, after(nosuch)
assert _rc == 111
