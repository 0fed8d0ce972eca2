* means: the observation count and the summary table of the fit's sample
clear
set obs 10
generate x = _n
generate y = 2 * x + mod(_n, 3)
replace x = . in 3
format y %6.2f
_regress y x, means notable noheader
_regress y x, means noformat notable noheader
* with analytic weights the table follows the weight note
generate w = 1 + mod(_n, 2)
_regress y x [aweight=w] if x != 10, means notable noheader
* factor variables: one row per design column, the base level's row zero,
* a level's minimum 0 and maximum 1; an interaction has its own row
generate g = 1 + mod(_n, 3)
_regress y i.g x, means notable noheader
_regress y c.x#c.x, means notable noheader
* an operated variable's row carries its operator, not its temporary's name
generate t = _n
sort t
char _dta[_TStvar] t
_regress y L.x, means notable noheader
* under quietly nothing is shown
quietly _regress y x, means
