* _2x2() and the quadrature odometer i_xtgm_increment_index(): the grid walk,
* its carries and exhaustion, and refusals that leave the grid unchanged.
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
ok(_2x2(1, 2, 3, 4) == (1, 2 \ 3, 4))
ok(_2x2((5, 6), 2, 3, (4 \ 9)) == (5, 2 \ 3, 4))
T = (10, 0.1 \ 20, 0.2 \ 30, 0.3)
a = J(1, 2, 0)
w = J(1, 2, 0)
// The last position moves on ...
g = (1, 3)
ok(i_xtgm_increment_index(g, 2, 3, &a, &w, T) == 0)
ok(g == (2, 1) & a == (20, 10) & w == (0.2, 0.1))
// ... a position below it moves alone ...
g = (1, 3)
a = (0, 7)
ok(i_xtgm_increment_index(g, 1, 3, &a, &w, T) == 0 & g == (2, 3) & a == (20, 7))
// ... and the last node resets every position and ends the walk.
g = (3, 3)
ok(i_xtgm_increment_index(g, 2, 3, &a, &w, T) == 1 & g == (1, 1) & a == (10, 10) & w == (0.1, 0.1))
// A whole walk visits every node of the 3 x 3 grid once.
g = (1, 1)
seen = J(3, 3, 0)
seen[1, 1] = 1
while (!i_xtgm_increment_index(g, 2, 3, &a, &w, T)) seen[g[1], g[2]] = seen[g[1], g[2]] + 1
ok(seen == J(3, 3, 1) & g == (1, 1))
end
// Refusals: the grid and the targets stay as they were.
vima: T = (10, 0.1 \ 20, 0.2)
vima: a = J(1, 2, 0)
vima: w = J(1, 2, 0)
vima: s = J(1, 1, 0)
vima: p = NULL
local ok = 1
foreach c in "3200 g, 3, 3, &a, &w, T" "3200 g, 0, 3, &a, &w, T" "3200 g, 2, 3, &s, &w, T" ///
    "3200 g, 2, 3, &a, &w, T" "3200 g, 2, 3, &a, &w, T[., 1]" "3010 g, 2, 3, p, &w, T" ///
    "3257 g, 2, 3, a, &w, T" "3202 g', 2, 3, &a, &w, T" "3204 g, (2, 2), 3, &a, &w, T" ///
    `"3253 g, 2, 3, &a, &w, ("1", "2")"' {
    gettoken want args : c
    vima: g = (1, 2)
    capture vima: i_xtgm_increment_index(`args')
    if _rc != `want' {
        display as error `"i_xtgm_increment_index(`args') gave `=_rc', not `want'"'
        local ok = 0
    }
    vima: if (g != (1, 2) | a != (0, 0)) exit(9)
}
foreach c in `"3253 "1", 2, 3, 4"' "3200 J(0, 0, .), 2, 3, 4" {
    gettoken want args : c
    capture vima: _2x2(`args')
    if _rc != `want' local ok = 0
}
if !`ok' error 9
