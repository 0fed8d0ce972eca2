* K-means and k-medians: integer variables, medians, binary centres, ties,
* empty groups, and the refusals.
* Integer data: the centres stay exact while iterating (R's Lloyd gives the
* groups 2 1 1 2 2 1 1 1 and the centres 17.8 and 22/3) and are stored
* truncated at the end.
clear
input int x
7
18
17
4
11
19
15
20
18
2
end
_cluster x if _n <= 8, kmeans(2) L2 means generate(g)
matrix G = (2,1,1,2,2,1,1,1)
forvalues i = 1/8 {
    assert g[`i'] == G[1,`i']
}
assert x[9] == 17 & x[10] == 7 & g[9] == . & g[10] == .
local t : type g
assert "`t'" == "long"
drop g
* One pass: one assignment and one update.
replace x = 18 in 9
replace x = 2 in 10
_cluster x if _n <= 8, kmeans(2) L2 means generate(g) iterate(1)
assert x[9] == 16 & x[10] == 5 & g[5] == 1
drop g

* Medians: the middle value, or halfway between the two middle values.
clear
input double v
1
2
4
10
11
13
20
1
12
end
_cluster v if _n <= 7, kmeans(2) L1 medians generate(g)
assert g[1] == 1 & g[3] == 1 & g[4] == 2 & g[7] == 2
assert v[8] == 2 & v[9] == 12
drop g

* Binary measures: means give proportions, medians can give 0.5.
clear
input b1 b2 b3
1 1 0
1 0 0
0 1 1
0 0 1
1 1 0
0 0 1
end
_cluster b1-b3 if _n <= 4, kmeans(2) Jaccard means generate(g)
assert g[1] == 1 & g[2] == 1 & g[3] == 2 & g[4] == 2
assert b1[5] == 1 & b2[5] == 0.5 & b3[5] == 0 & b2[6] == 0.5 & b3[6] == 1
drop g
replace b1 = 1 in 5
replace b2 = 1 in 5
replace b3 = 0 in 5
replace b1 = 0 in 6
replace b2 = 0 in 6
replace b3 = 1 in 6
_cluster b1-b3 if _n <= 4, kmeans(2) matching medians generate(g)
assert b2[5] == 0.5 & b1[5] == 1 & b3[6] == 1
drop g

* Ties go to the lowest-numbered centre; an observation equal to a centre goes there.
clear
input double x
5
6
0
10
end
_cluster x if _n <= 2, kmeans(2) L2 means generate(g)
assert g[1] == 1 & g[2] == 2 & x[3] == 5 & x[4] == 6
drop g
* An empty group takes the farthest member of the most spread group.
clear
input double x
0
1
9
10
100
0
end
* (Every observation is nearest to the second start, 0; the first, 100, is
* refilled with 10.)
_cluster x if _n <= 4, kmeans(2) L1 means generate(g)
assert g[1] == 2 & g[2] == 2 & g[3] == 1 & g[4] == 1
assert x[5] == 9.5 & x[6] == 0.5
drop g
* When every candidate coincides with its centre: refused.
clear
input double x
3
3
3
3
end
capture noisily _cluster x if _n <= 2, kmeans(2) L2 means generate(g)
assert _rc == 198
confirm new variable g

* Refusals, each leaving no variable.
clear
input double x y
1 1
2 2
3 3
.  4
9 9
end
capture _cluster x y, kmeans(2) L2 means
assert _rc == 198
capture _cluster x y if _n <= 3, kmeans(2) L2 means medians generate(g)
assert _rc == 198
capture _cluster x y if _n <= 3, kmeans(2) L2 generate(g)
assert _rc == 198
capture _cluster x y if _n <= 3, kmeans(2) L2 means generate(g) iterate(0)
assert _rc == 198
capture _cluster x y, kmeans(2) L2 means generate(g)
assert _rc == 198
capture _cluster x y if _n <= 1, kmeans(2) L2 means generate(g)
assert _rc == 198
capture _cluster x y if _n <= 2, kmeans(3) L2 means generate(g)
assert _rc == 198
capture _cluster x y if _n <= 3, kmeans(9) L2 means generate(g)
assert _rc == 198
confirm new variable g
* kmeans(0) counts as absent: Ward's linkage runs.
_cluster x y in 1/3, L2 kmeans(0) wards idvar(id) ordvar(o) hgtvar(h) phtvar(p)
confirm variable id o h p
