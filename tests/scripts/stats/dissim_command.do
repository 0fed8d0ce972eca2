* matrix dissimilarity: items, labels, the sample, the limits and the
* conversions; a failed run leaves the target matrix as it was.
clear
input x y str18 nm
1 2 "New York"
3 5 "st. Louis: MO"
. 1 "gap"
4 0 "last"
end
* Default: Euclidean distances between observations without missing values,
* labelled by observation number.
matrix dis D = x y
assert rowsof(D) == 3 & issymmetric(D)
local r : rownames D
local c : colnames D
assert "`r'" == "obs1 obs2 obs4" & "`c'" == "`r'"
assert reldif(D[2,1], sqrt(13)) < 1e-15 & D[3,3] == 0
matrix dis D = x y in 2/4, L1
local r : rownames D
assert "`r'" == "obs2 obs4"
* names(): blanks to _, . to , and : to ;
matrix dissimilarity D = x y, names(nm)
local r : rownames D
assert "`r'" == "New_York st,_Louis;_MO last"
* Variables as items: a variable with a missing value in the sample is left out.
gen z = -y
matrix dissimilarity V = x y z if x < ., variables L1
local r : rownames V
assert "`r'" == "x y z"
assert V[1,3] == 3 + 8 + 4
matrix dissimilarity V = y x z, variables
local r : rownames V
assert "`r'" == "y z"
matrix dissimilarity V = y x, variables Gower
assert rowsof(V) == 2
* Gower keeps observations with missing values.
matrix dissimilarity G = x y, Gower
assert rowsof(G) == 4
* Conversions change similarities only.
matrix dissimilarity J = x y, L2 dissim(oneminus)
assert mreldif(J, D) == 0
matrix dissimilarity J = x y, correlation
matrix dissimilarity S = x y, correlation s2d(st)
assert reldif(S[2,1], sqrt(2 - 2 * J[2,1])) < 1e-15 & S[1,1] == 0
matrix dissimilarity O = x y, correlation dissim(oneminus)
assert O[2,1] == 1 - J[2,1] & O[1,1] == 0
* allbinary checks the data and still computes the measure.
clear
input b1 b2 b3
1 0 1
0 0 1
1 1 1
end
matrix dissimilarity B = b1 b2 b3, allbinary
assert reldif(B[2,1], 1) < 1e-15
matrix dissimilarity B = b1 b2 b3, Jaccard dissim(oneminus)
assert B[1,1] == 0 & reldif(B[2,1], 0.5) < 1e-15
matrix dissimilarity P = b1 b2 b3, proportions matching
assert P[1,1] == 1
* A failure leaves the earlier matrix and its labels.
matrix dissimilarity B = b1 b2 b3, L1
capture matrix dissimilarity B = b1 b2 b3 in 1, L1
assert _rc == 2001
capture matrix dissimilarity B = b1 b2 b3, Jaccard dissim(bad)
assert _rc == 198
replace b3 = 2 in 1
capture matrix dissimilarity B = b1 b2 b3, allbinary
assert _rc == 459
capture matrix dissimilarity B = b1 b2 b3, proportions
assert _rc == 459
assert rowsof(B) == 3 & B[2,1] == 1 & B[3,1] == 1
* An existing scalar of the target's name is dropped.
scalar B = 3
matrix dissimilarity B = b1 b2
capture confirm scalar B
assert _rc == 111
* matsize 400: 399 items fit, 400 do not.
set matsize 400
clear
set obs 400
gen x = _n
matrix dissimilarity D = x in 1/399
assert rowsof(D) == 399 & D[399,1] == 398
capture matrix dissimilarity D = x
assert _rc == 908
assert rowsof(D) == 399
forvalues j = 1/400 {
    quietly gen v`j' = _n + `j' in 1/3
}
matrix dissimilarity V = v1-v399 in 1/3, variables
assert rowsof(V) == 399
capture matrix dissimilarity V = v1-v400 in 1/3, variables
assert _rc == 908
