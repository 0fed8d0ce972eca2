* K-means against R's kmeans(algorithm = "Lloyd"); written by kmeans_oracle_table.py.
clear
set obs 64
gen double x = mod(_n*37, 101)/10 + 4*mod(_n, 3)
gen double y = mod(_n*_n*13, 97)/7 + 5*mod(_n, 2)
gen int xi = mod(_n*37, 101) + 40*mod(_n, 3)
gen int yi = mod(_n*_n*13, 97) + 50*mod(_n, 2)
preserve
_cluster x y if _n <= 60, kmeans(4) L2 means generate(g)
matrix G = (4,2,4,2,2,4,1,2,3,2,4,4,1,2,4,2,1,4,2,2,4,4,1,2,3,2,1,2,1,2,1,2,3,1,2,4,1,2,3,2,4,4,1,2,4,2,2,4,1,2,1,4,1,4,4,2,1,4,1,2)
forvalues i = 1/60 {
    assert g[`i'] == G[1,`i']
}
assert g == . in 61/64
matrix C = (10.699999999999998,13.952380952380953,12.143478260869562,5.9006211180124231,3.1000000000000001,16.821428571428569,5.2666666666666675,8.571428571428573)
assert reldif(x[61], C[1,1]) < 1e-13
assert reldif(y[61], C[1,2]) < 1e-13
assert reldif(x[62], C[1,3]) < 1e-13
assert reldif(y[62], C[1,4]) < 1e-13
assert reldif(x[63], C[1,5]) < 1e-13
assert reldif(y[63], C[1,6]) < 1e-13
assert reldif(x[64], C[1,7]) < 1e-13
assert reldif(y[64], C[1,8]) < 1e-13
restore
preserve
_cluster x y if _n <= 60, kmeans(4) L2 means generate(g) iterate(1)
matrix G = (4,2,4,2,2,1,4,2,3,2,4,4,4,2,4,2,4,4,4,4,4,1,1,2,1,2,1,2,4,4,1,2,3,4,2,4,4,2,3,2,4,4,4,4,4,2,2,4,4,2,1,4,4,4,4,2,4,4,4,4)
forvalues i = 1/60 {
    assert g[`i'] == G[1,`i']
}
assert g == . in 61/64
matrix C = (6.8571428571428568,14.326530612244897,12.511111111111109,5.3015873015873005,2.2666666666666666,17.238095238095237,8.3437499999999982,9.9732142857142865)
assert reldif(x[61], C[1,1]) < 1e-13
assert reldif(y[61], C[1,2]) < 1e-13
assert reldif(x[62], C[1,3]) < 1e-13
assert reldif(y[62], C[1,4]) < 1e-13
assert reldif(x[63], C[1,5]) < 1e-13
assert reldif(y[63], C[1,6]) < 1e-13
assert reldif(x[64], C[1,7]) < 1e-13
assert reldif(y[64], C[1,8]) < 1e-13
restore
preserve
_cluster xi yi if _n <= 60, kmeans(4) L2 means generate(g)
matrix G = (4,2,3,4,2,3,1,2,3,2,4,4,1,4,4,2,1,4,1,2,4,3,1,4,3,2,1,4,1,4,1,2,3,1,2,3,1,2,3,2,4,4,1,4,3,2,4,4,1,2,3,4,1,4,3,2,1,4,1,4)
forvalues i = 1/60 {
    assert g[`i'] == G[1,`i']
}
assert g == . in 61/64
matrix C = (111.53333333333333,110.33333333333333,138.35714285714286,46.5,35.636363636363633,101.54545454545455,73.400000000000006,49.649999999999999)
assert xi[61] == int(C[1,1])
assert yi[61] == int(C[1,2])
assert xi[62] == int(C[1,3])
assert yi[62] == int(C[1,4])
assert xi[63] == int(C[1,5])
assert yi[63] == int(C[1,6])
assert xi[64] == int(C[1,7])
assert yi[64] == int(C[1,8])
restore
