* _qreg's results to the last bit on data of several shapes: continuous
* regressors on samples small enough for one thread and large enough for
* two and four to share the passes, ties in the outcome and regressors, a
* column that is zero but for a few rows, and frequency, analytic and
* importance weights. The figures (statistics, then the final basis and the
* coefficients, in hexadecimal) were recorded with the single-threaded
* search over a heap that the threaded passes replace; a fit that shows
* its iteration log sums the objective each iteration and must agree too.
program define qfp
    * The fit's statistics and its basis and coefficients as exact
    * hexadecimal figures, in the globals FPR and FPB.
    local s
    foreach r in sum_adev f_r q_v sum_rdev j1_r j2_r ic sum_w convcode {
        local s "`s'`=strofreal(r(`r'), "%21x")'"
    }
    local b "`r(basis)'"
    foreach v of local 0 {
        local b "`b'`=strofreal(_b[`v'], "%21x")'"
    }
    global FPR "`s'"
    global FPB "`b'"
end
program define normal_data
    args n
    clear
    set obs `n'
    set seed 20261220
    forvalues j = 1/5 {
        generate double x`j' = rnormal()
    }
    generate double y = 1 + x1 - 0.5*x2 + 0.25*x3 + 0.1*x4 - x5 + rnormal()
end
program define tied_data
    args n
    clear
    set obs `n'
    set seed 99
    generate double x1 = round(2*rnormal())
    generate double x2 = mod(_n, 3)
    generate double y = round(x1 + 3*rnormal())
end
normal_data 3000
quietly _qreg y x1-x5
qfp x1 x2 x3 x4 x5 _cons
assert "$FPR" == "+1.2b9f0d3f7670cX+00b+1.820ad1e99642fX-002+1.cd35253b8c336X-001+1.166fef2a4276dX+00c+1.84c0000000000X+00a+1.6980000000000X+00a+1.f000000000000X+004+1.7700000000000X+00b+1.0000000000000X+000"
assert "$FPB" == "1676 1702 63 2782 1261 288+1.e8f5aeec770e4X-001-1.13b51d0ce4862X-001+1.05fd5d8afa2e2X-002+1.e5c3b5ab0f778X-004-1.0cf2f26ef9dd2X+000+1.f01fe175aa0f1X-001"
normal_data 70000
quietly _qreg y x1-x5
qfp x1 x2 x3 x4 x5 _cons
assert "$FPR" == "+1.b465e06ae7545X+00f+1.9d843153fe006X-002+1.f439ef8b714e8X-001+1.8dd0527255d4aX+010+1.1382000000000X+00f+1.0f60000000000X+00f+1.7000000000000X+005+1.1170000000000X+010+1.0000000000000X+000"
assert "$FPB" == "22300 7396 46082 51458 23901 34510+1.0145fdeb0cffbX+000-1.04fc659dfd492X-001+1.f9259e455522cX-003+1.8ec21cd238170X-004-1.fe7d176d1eba8X-001+1.fda1028d10dd4X-001"
* The same fit with its iteration log shown.
local fpr "$FPR"
local fpb "$FPB"
_qreg y x1-x5
qfp x1 x2 x3 x4 x5 _cons
assert "$FPR" == "`fpr'"
assert "$FPB" == "`fpb'"
normal_data 140000
quietly _qreg y x1-x5
qfp x1 x2 x3 x4 x5 _cons
assert "$FPR" == "+1.b426b5ea7433fX+010+1.8f1d0f6949d1cX-002+1.028c4ca7728e6X+000+1.8bbb24de6d78bX+011+1.12e7000000000X+010+1.0ffa000000000X+010+1.6000000000000X+005+1.1170000000000X+011+1.0000000000000X+000"
assert "$FPB" == "72726 90258 57081 38257 139479 52179+1.fefed40097062X-001-1.0029f521639f1X-001+1.00abfd49d34e6X-002+1.a725ae970d010X-004-1.00fee5cc688b4X+000+1.001e126b41f88X+000"
quietly _qreg y x1-x5, quantile(.25)
qfp x1 x2 x3 x4 x5 _cons
assert "$FPR" == "+1.5b5a3baea83c4X+010+1.50acac38cb929X-002-1.afd66fac7e2a4X-003+1.3c45aa057d6fbX+011+1.145e000000000X+00f+1.0e84000000000X+00f+1.a800000000000X+005+1.1170000000000X+011+1.0000000000000X+000"
assert "$FPB" == "65084 48335 78885 130654 69384 133940+1.0014b09d7485dX+000-1.01212d3da3ad2X-001+1.ff859c3faedf5X-003+1.b01a80691997aX-004-1.006e4589f8bd7X+000+1.4bc22c146df88X-002"
tied_data 3000
quietly _qreg y x1 x2
qfp x1 x2 _cons
assert "$FPR" == "+1.c280000000000X+00c+1.4c80037362bd9X+02f+0.0000000000000X-3ff+1.1000000000000X+00d+1.84c0000000000X+00a+1.6980000000000X+00a+1.8000000000000X+003+1.7700000000000X+00b+1.0000000000000X+000"
assert "$FPB" == "2973 739 2163+1.0000000000000X+000+0.0000000000000X-3ff+0.0000000000000X-3ff"
tied_data 70000
quietly _qreg y x1 x2
qfp x1 x2 _cons
assert "$FPR" == "+1.45a4000000000X+011+1.8a13d8c9d5903X+02d+0.0000000000000X-3ff+1.8a7a000000000X+011+1.1382000000000X+00f+1.016c000000000X+00f+1.6000000000000X+003+1.1170000000000X+010+1.0000000000000X+000"
assert "$FPB" == "13699 21560 2684+1.0000000000000X+000+0.0000000000000X-3ff+0.0000000000000X-3ff"
quietly _qreg y x1 x2, quantile(.9)
qfp x1 x2 _cons
assert "$FPR" == "+1.1f91ffffffff4X+010+1.b5dd29c3d0d8cX+02c+1.4000000000000X+002+1.5b626666664cbX+010+1.efe2000000000X+00f+1.e970000000000X+00f+1.0000000000000X+004+1.1170000000000X+010+1.0000000000000X+000"
assert "$FPB" == "6270 50470 45105+1.0000000000000X+000+0.0000000000000X-3ff+1.0000000000000X+002"
normal_data 70000
replace x3 = 0 if _n > 20
quietly _qreg y x1-x5
qfp x1 x2 x3 x4 x5 _cons
assert "$FPR" == "+1.c1a10ddc7a816X+00f+1.76485d4bf8db7X-002+1.f439ef8b714e8X-001+1.8dd0527255d4aX+010+1.1382000000000X+00f+1.0f60000000000X+00f+1.1000000000000X+005+1.1170000000000X+010+1.0000000000000X+000"
assert "$FPB" == "35588 57889 21279 43697 11966 1+1.00ac276dd8c84X+000-1.04fabd6309237X-001+1.588cb7988530fX-001+1.986741f36823eX-004-1.ffaf008d1482dX-001+1.ff6021834632cX-001"
normal_data 70000
generate double fw = 1 + mod(_n, 4)
generate double aw = 0.5 + runiform()
quietly _qreg y x1-x3 [fweight=fw], quantile(.6)
qfp x1 x2 x3 _cons
assert "$FPR" == "+1.759a88cdc06f3X+011+1.25874f18b683bX-002+1.71136c8ee0664X+000+1.e1f989f60d4e7X+011+1.4990000000000X+00f+1.46f8000000000X+00f+1.6000000000000X+004+1.55cc000000000X+011+1.0000000000000X+000"
assert "$FPB" == "25711 11031 49847 26281+1.006bfbf648f78X+000-1.03b778a1918d2X-001+1.f4a524bd266deX-003+1.586ca3feca948X+000"
quietly _qreg y x1-x3 [aweight=aw]
qfp x1 x2 x3 _cons
assert "$FPR" == "+1.33d5b11e3b6e5X+010+1.1fc3c31f45373X-002+1.f2727e258d61fX-001+1.8dad89a61b203X+010+1.1338000000000X+00f+1.0f26000000000X+00f+1.0000000000000X+005+1.114b42a19b870X+010+1.0000000000000X+000"
assert "$FPB" == "26503 55070 56058 13434+1.004224b238a6cX+000-1.07af696f08642X-001+1.ffb27fa165236X-003+1.fa1bfc03515e5X-001"
quietly _qreg y x1-x3 [iweight=aw] in 1/3000, quantile(.3)
qfp x1 x2 x3 _cons
assert "$FPR" == "+1.6e199db8c8877X+00b+1.1607af5b55b3cX-002+1.398e1fbaf3800X-009+1.d69f31b9cd456X+00b+1.e180000000000X+009+1.ab80000000000X+009+1.3000000000000X+004+1.766952fd5d600X+00b+1.0000000000000X+000"
assert "$FPB" == "478 1205 2608 2573+1.dd4a4f24bb333X-001-1.07e7bf4c43692X-001+1.1af54c7e7e7c0X-002+1.060bd4ab9c22cX-002"
