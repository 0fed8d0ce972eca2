* _pctile against R's quantile (pctile_oracle_table.R writes this file).
set obs 40
generate double z = round(sin(_n*1.7)*10 + mod(_n, 7), 0.001)
generate w = 1 + mod(_n, 3)
_pctile z, percentiles(10 25 50 90)
assert reldif(r(r1), -6.9184999999999999) < 1e-12
assert reldif(r(r2), -4.1775000000000002) < 1e-12
assert reldif(r(r3), 2.5954999999999999) < 1e-12
assert reldif(r(r4), 12.895499999999998) < 1e-12
_pctile z, percentiles(10 25 50 90) altdef
assert reldif(r(r1), -7.1620999999999988) < 1e-12
assert reldif(r(r2), -4.2767499999999998) < 1e-12
assert reldif(r(r3), 2.5954999999999999) < 1e-12
assert reldif(r(r4), 12.967099999999999) < 1e-12
_pctile z, nquantiles(4)
assert reldif(r(r1), -4.1775000000000002) < 1e-12
assert reldif(r(r2), 2.5954999999999999) < 1e-12
assert reldif(r(r3), 10.192499999999999) < 1e-12
_pctile z, nquantiles(7) altdef
assert reldif(r(r1), -6.3088571428571427) < 1e-12
assert reldif(r(r2), -3.4825714285714291) < 1e-12
assert reldif(r(r3), 0.73628571428571399) < 1e-12
assert reldif(r(r4), 4.7294285714285706) < 1e-12
assert reldif(r(r5), 9.5234285714285711) < 1e-12
assert reldif(r(r6), 12.743428571428572) < 1e-12
_pctile z [fweight=w], percentiles(10 25 50 90)
assert reldif(r(r1), -6.9184999999999999) < 1e-12
assert reldif(r(r2), -4.1775000000000002) < 1e-12
assert reldif(r(r3), 2.5954999999999999) < 1e-12
assert reldif(r(r4), 12.805999999999999) < 1e-12
_pctile z [fweight=w], nquantiles(5)
assert reldif(r(r1), -4.5830000000000002) < 1e-12
assert reldif(r(r2), 0.053499999999999992) < 1e-12
assert reldif(r(r3), 7.1600000000000001) < 1e-12
assert reldif(r(r4),             11.291) < 1e-12
_pctile z, percentiles(3(3)90)
assert reldif(r(r1), -9.0969999999999995) < 1e-12
assert reldif(r(r2), -8.9809999999999999) < 1e-12
assert reldif(r(r3), -7.2229999999999999) < 1e-12
assert reldif(r(r4), -6.6139999999999999) < 1e-12
assert reldif(r(r5),            -6.2195) < 1e-12
assert reldif(r(r6), -5.9610000000000003) < 1e-12
assert reldif(r(r7), -4.5830000000000002) < 1e-12
assert reldif(r(r8), -4.3760000000000003) < 1e-12
assert reldif(r(r9), -3.9790000000000001) < 1e-12
assert reldif(r(r10), -3.0699999999999998) < 1e-12
assert reldif(r(r11), -1.9470000000000001) < 1e-12
assert reldif(r(r12),             -0.999) < 1e-12
assert reldif(r(r13), -0.55500000000000005) < 1e-12
assert reldif(r(r14), 0.66200000000000003) < 1e-12
assert reldif(r(r15), 1.3414999999999999) < 1e-12
assert reldif(r(r16), 2.5099999999999998) < 1e-12
assert reldif(r(r17),              2.681) < 1e-12
assert reldif(r(r18),              3.407) < 1e-12
assert reldif(r(r19), 4.5910000000000002) < 1e-12
assert reldif(r(r20), 5.4405000000000001) < 1e-12
assert reldif(r(r21), 7.1600000000000001) < 1e-12
assert reldif(r(r22),              8.702) < 1e-12
assert reldif(r(r23), 8.9410000000000007) < 1e-12
assert reldif(r(r24), 9.4960000000000004) < 1e-12
assert reldif(r(r25), 10.192499999999999) < 1e-12
assert reldif(r(r26),             10.917) < 1e-12
assert reldif(r(r27),             11.291) < 1e-12
assert reldif(r(r28),             11.856) < 1e-12
assert reldif(r(r29), 12.733000000000001) < 1e-12
assert reldif(r(r30), 12.895499999999998) < 1e-12
assert reldif(_result(20), 5.4405000000000001) < 1e-12
assert _result(0) == . & _result(21) == .
