* glsaccum and opaccum against tests/unit/support/xpx_table.py (generated: do not edit).
clear
set obs 12
gen double x = .
quietly replace x = 1.5 in 1
quietly replace x = 2 in 2
quietly replace x = 3.25 in 3
quietly replace x = 4 in 4
quietly replace x = 5 in 5
quietly replace x = 6.5 in 6
quietly replace x = 7 in 7
quietly replace x = 8 in 8
quietly replace x = 9.75 in 9
quietly replace x = 10 in 10
quietly replace x = 11 in 11
quietly replace x = 12.5 in 12
gen double y = .
quietly replace y = 2 in 1
quietly replace y = -0.5 in 2
quietly replace y = 3 in 3
quietly replace y = 1 in 4
quietly replace y = 4 in 6
quietly replace y = 2.5 in 7
quietly replace y = 0 in 8
quietly replace y = 6 in 9
quietly replace y = 1 in 10
quietly replace y = 3.5 in 11
quietly replace y = 2 in 12
gen double z = .
quietly replace z = 1 in 1
quietly replace z = 0 in 2
quietly replace z = 2 in 3
quietly replace z = 1 in 4
quietly replace z = 3 in 5
quietly replace z = 0 in 6
quietly replace z = 1 in 7
quietly replace z = 2 in 8
quietly replace z = 1 in 10
quietly replace z = 0 in 11
quietly replace z = 4 in 12
gen double g = .
quietly replace g = 1 in 1
quietly replace g = 1 in 2
quietly replace g = 1 in 3
quietly replace g = 1 in 4
quietly replace g = 2 in 5
quietly replace g = 2 in 6
quietly replace g = 2 in 7
quietly replace g = 2 in 8
quietly replace g = 3 in 9
quietly replace g = 3 in 10
quietly replace g = 3 in 11
quietly replace g = 3 in 12
gen double h = .
quietly replace h = 0 in 1
quietly replace h = 1 in 2
quietly replace h = 0 in 3
quietly replace h = 1 in 4
quietly replace h = 1 in 5
quietly replace h = 0 in 6
quietly replace h = 0 in 7
quietly replace h = 1 in 8
quietly replace h = 1 in 9
quietly replace h = 0 in 10
quietly replace h = 1 in 11
quietly replace h = 0 in 12
gen double w = .
quietly replace w = 1 in 1
quietly replace w = 2 in 2
quietly replace w = 3 in 3
quietly replace w = 1 in 4
quietly replace w = 2 in 5
quietly replace w = 3 in 6
quietly replace w = 4 in 7
quietly replace w = 1 in 8
quietly replace w = 2 in 9
quietly replace w = 3 in 10
quietly replace w = 1 in 11
quietly replace w = 2 in 12
gen double e = .
quietly replace e = 0.5 in 1
quietly replace e = -1 in 2
quietly replace e = 2 in 3
quietly replace e = 1.5 in 4
quietly replace e = 1 in 5
quietly replace e = -0.5 in 6
quietly replace e = 0 in 7
quietly replace e = 2 in 8
quietly replace e = 1 in 9
quietly replace e = -2 in 10
quietly replace e = 0.5 in 11
quietly replace e = 1 in 12
gen double r = .
quietly replace r = 1 in 1
quietly replace r = 2 in 2
quietly replace r = 1 in 3
quietly replace r = 2 in 4
quietly replace r = 1 in 5
quietly replace r = 2 in 6
quietly replace r = 1 in 7
quietly replace r = 2 in 8
quietly replace r = 2 in 9
quietly replace r = 1 in 10
quietly replace r = 2 in 11
quietly replace r = 1 in 12
sort g
matrix W = (2, 1 \ 1, 3)
matrix glsaccum G = x y, group(g) glsmat(W) row(r)
assert rowsof(G) == 3 & colsof(G) == 3
assert reldif(el(G,1,1), 4379.8125) < 1e-12
assert reldif(el(G,1,2), 1364.5) < 1e-12
assert reldif(el(G,1,3), 507) < 1e-12
assert reldif(el(G,2,1), 1364.5) < 1e-12
assert reldif(el(G,2,2), 482) < 1e-12
assert reldif(el(G,2,3), 166) < 1e-12
assert reldif(el(G,3,1), 507) < 1e-12
assert reldif(el(G,3,2), 166) < 1e-12
assert reldif(el(G,3,3), 74) < 1e-12
assert r(N) == 11
matrix glsaccum G = x y [aw=w], group(g) glsmat(W) row(r)
assert rowsof(G) == 3 & colsof(G) == 3
assert reldif(el(G,1,1), 4022.6780074832936) < 1e-12
assert reldif(el(G,1,2), 1260.8950863791836) < 1e-12
assert reldif(el(G,1,3), 467.32456744631941) < 1e-12
assert reldif(el(G,2,1), 1260.8950863791836) < 1e-12
assert reldif(el(G,2,2), 455.86777200153648) < 1e-12
assert reldif(el(G,2,3), 156.93518401965605) < 1e-12
assert reldif(el(G,3,1), 467.32456744631941) < 1e-12
assert reldif(el(G,3,2), 156.93518401965605) < 1e-12
assert reldif(el(G,3,3), 66.669684532227038) < 1e-12
assert r(N) == 11
assert r(sum_w) == 23
matrix glsaccum G = x y [fw=w], group(g) glsmat(W) row(r)
assert rowsof(G) == 3 & colsof(G) == 3
assert reldif(el(G,1,1), 8411.0540156468869) < 1e-12
assert reldif(el(G,1,2), 2636.4169987928385) < 1e-12
assert reldif(el(G,1,3), 977.13318647866788) < 1e-12
assert reldif(el(G,2,1), 2636.4169987928385) < 1e-12
assert reldif(el(G,2,2), 953.17806873048551) < 1e-12
assert reldif(el(G,2,3), 328.13720295018993) < 1e-12
assert reldif(el(G,3,1), 977.13318647866788) < 1e-12
assert reldif(el(G,3,2), 328.13720295018993) < 1e-12
assert reldif(el(G,3,3), 139.40024947647473) < 1e-12
assert r(N) == 23
assert r(sum_w) == 23
matrix glsaccum G = x y [iw=w], group(g) glsmat(W) row(r)
assert rowsof(G) == 3 & colsof(G) == 3
assert reldif(el(G,1,1), 8411.0540156468869) < 1e-12
assert reldif(el(G,1,2), 2636.4169987928385) < 1e-12
assert reldif(el(G,1,3), 977.13318647866788) < 1e-12
assert reldif(el(G,2,1), 2636.4169987928385) < 1e-12
assert reldif(el(G,2,2), 953.17806873048551) < 1e-12
assert reldif(el(G,2,3), 328.13720295018993) < 1e-12
assert reldif(el(G,3,1), 977.13318647866788) < 1e-12
assert reldif(el(G,3,2), 328.13720295018993) < 1e-12
assert reldif(el(G,3,3), 139.40024947647473) < 1e-12
assert r(N) == 23
assert r(sum_w) == 23
assert "`: rownames G'" == "x y _cons"
matrix opaccum O = x y, group(g) opvar(e)
assert rowsof(O) == 3 & colsof(O) == 3
assert reldif(el(O,1,1), 349.1875) < 1e-12
assert reldif(el(O,1,2), 135.8125) < 1e-12
assert reldif(el(O,1,3), 56.75) < 1e-12
assert reldif(el(O,2,1), 135.8125) < 1e-12
assert reldif(el(O,2,2), 145.0625) < 1e-12
assert reldif(el(O,2,3), 27.875) < 1e-12
assert reldif(el(O,3,1), 56.75) < 1e-12
assert reldif(el(O,3,2), 27.875) < 1e-12
assert reldif(el(O,3,3), 11.5) < 1e-12
assert r(N) == 11
matrix opaccum O = x y, noconstant  group(g) opvar(e)
assert rowsof(O) == 2 & colsof(O) == 2
assert reldif(el(O,1,1), 349.1875) < 1e-12
assert reldif(el(O,1,2), 135.8125) < 1e-12
assert reldif(el(O,2,1), 135.8125) < 1e-12
assert reldif(el(O,2,2), 145.0625) < 1e-12
assert r(N) == 11
