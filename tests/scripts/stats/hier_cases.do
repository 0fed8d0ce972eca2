* Hierarchical clustering: leaf order, heights and merge numbers on small
* matrices, the sample, similarity heights, and the refusals.
program run_mat
    args D link
    capture drop id o h p
    _clustermat, dmatrix(`D') `link' idvar(id) ordvar(o) hgtvar(h) phtvar(p)
end
clear
set obs 4
gen k = _n
* D(2,1) = 1, D(4,3) = 2, the cross pairs 5; the upper triangle is ignored.
matrix D = (0,9,9,9 \ 1,0,9,9 \ 5,5,0,9 \ 5,5,2,0)
foreach link in single complete average waverage {
    run_mat D `link'
    assert id == _n & o == _n & p == .
    assert h[1] == 1 & h[2] == 5 & h[3] == 2 & h[4] == .
}
run_mat D median
assert h[1] == 1 & h[2] == 4.75 - 0.5 & h[3] == 2
* Ward's: 19/3 to the third leaf after the first merge, and a last height above it.
run_mat D wards
assert o == _n & h[1] == 1 & h[3] == 2 & h[2] > 19/3
* A matrix with an extra row is accepted.
matrix E = D \ (7,7,7,7)
run_mat E average
assert h[2] == 5
* Ties: the pair with the smallest i, then the smallest j, merges first.
clear
set obs 3
gen k = _n
matrix T = (0,0,0 \ 1,0,0 \ 1,1,0)
run_mat T single
assert o[1] == 1 & o[2] == 2 & o[3] == 3 & h[1] == 1 & h[2] == 1
* A reversal (centroid): the merge numbers are kept.
matrix C = (0,0,0 \ 1,0,0 \ 1.1,1.1,0)
run_mat C centroid
assert reldif(h[2], 0.85) < 1e-15 & p[1] == 1 & p[2] == 2 & p[3] == .
run_mat C average
assert p == .
* The leaf order keeps each cluster together, leaf 1 first.
matrix F = (0,0,0 \ 4,0,0 \ 1,3,0)
run_mat F single
assert o[1] == 1 & o[2] == 3 & o[3] == 2 & h[1] == 1 & h[2] == 3
* One and two observations.
matrix G = (0)
_clustermat in 2, dmatrix(G) single idvar(i1) ordvar(o1) hgtvar(h1) phtvar(p1)
assert i1[2] == 1 & o1[2] == 1 & h1[2] == . & i1[1] == . & o1[1] == .
drop i1 o1 h1 p1
matrix G = (0,0 \ 2.5,0)
_clustermat in 2/3, dmatrix(G) waverage idvar(i1) ordvar(o1) hgtvar(h1) phtvar(p1)
assert o1[2] == 1 & o1[3] == 2 & h1[2] == 2.5 & h1[3] == . & p1[2] == .
* Observations outside the sample keep missing everywhere.
clear
input x y
0 0
3 4
. .
0 1
end
_cluster x y if x < ., L2 average idvar(id) ordvar(o) hgtvar(h) phtvar(p)
assert id[3] == . & o[3] == . & h[3] == . & p[3] == .
assert id[4] == 3 & o[1] == 1 & o[2] == 3 & o[4] == 2
assert h[1] == 1 & reldif(h[2], (5 + sqrt(18)) / 2) < 1e-15 & h[4] == .
local t : type h
assert "`t'" == "double"
local t : type o
assert "`t'" == "long"
drop id o h p
* Similarity measures record similarities: decreasing along the merges.
clear
input b1 b2 b3 b4
1 1 0 0
1 1 0 1
0 0 1 1
end
_cluster b1-b4, matching complete idvar(id) ordvar(o) hgtvar(h) phtvar(p)
assert h[1] == 0.75 & h[2] == 0 & h[3] == .
drop id o h p
* Refusals leave no variable behind.
capture _cluster b1-b4, L2 average idvar(id) ordvar(o) hgtvar(h)
assert _rc == 198
capture _cluster b1-b4, L2 average idvar(id) ordvar(o) hgtvar(h) phtvar(b1)
assert _rc == 110
capture _cluster b1-b4 if b1 > 5, L2 average idvar(id) ordvar(o) hgtvar(h) phtvar(p)
assert _rc == 2000
matrix M = (0,.,. \ 1,0,. \ .,2,0)
capture _clustermat, dmatrix(M) single idvar(id) ordvar(o) hgtvar(h) phtvar(p)
assert _rc == 504
matrix M = (0,0 \ 1,0)
capture _clustermat, dmatrix(M) single idvar(id) ordvar(o) hgtvar(h) phtvar(p)
assert _rc == 503
capture _clustermat, dmatrix(nosuch) single idvar(id) ordvar(o) hgtvar(h) phtvar(p)
assert _rc == 111
confirm new variable id o h p
* Under L1 a missing value gives a distance of "." itself; once no pair is left
* below it the run stops instead of merging in an undefined order.
clear
input x
1
2
.
end
capture _cluster x, L1 average idvar(id) ordvar(o) hgtvar(h) phtvar(p)
assert _rc == 504
confirm new variable id o h p
