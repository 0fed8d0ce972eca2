* _qreg's results to the last bit on data of several shapes: continuous
* regressors on samples small enough for one thread and large enough for
* two to share the passes, ties in the outcome and regressors, a column
* that is zero but for a few rows, and frequency, analytic and importance
* weights. The figures (statistics, then the final basis and the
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
normal_data 270000
quietly _qreg y x1-x5
qfp x1 x2 x3 x4 x5 _cons
assert "$FPR" == "+1.a49beb096b46cX+011+1.96aca1fbe29bcX-002+1.fe201d3f28509X-001+1.801816031fe04X+012+1.08b0000000000X+011+1.06a8800000000X+011+1.8800000000000X+005+1.07ac000000000X+012+1.0000000000000X+000"
assert "$FPB" == "263794 62256 167438 15597 191956 175748+1.ffa39f4b58c56X-001-1.fc3ccb11dbffaX-002+1.059d787b69427X-002+1.a2ba577b7db68X-004-1.009c48c9e0b3cX+000+1.00bca40913735X+000"
* The same fit with its iteration log shown.
local fpr "$FPR"
local fpb "$FPB"
_qreg y x1-x5
qfp x1 x2 x3 x4 x5 _cons
assert "$FPR" == "`fpr'"
assert "$FPB" == "`fpb'"
quietly _qreg y x1-x5, quantile(.25)
qfp x1 x2 x3 x4 x5 _cons
assert "$FPR" == "+1.4ee01858c3d4dX+011+1.5bc47e16981f2X-002-1.d9064fef1b14eX-003+1.314acfda8e046X+012+1.09b4000000000X+010+1.05a5000000000X+010+1.d800000000000X+005+1.07ac000000000X+012+1.0000000000000X+000"
assert "$FPB" == "155141 211095 1654 247201 198106 136838+1.006ff29eaa52eX+000-1.fe9bcbd47e275X-002+1.02960bfab1c0eX-002+1.943ab6053a858X-004-1.00a9734d138e2X+000+1.520b7f041d032X-002"
tied_data 3000
quietly _qreg y x1 x2
qfp x1 x2 _cons
assert "$FPR" == "+1.c280000000000X+00c+1.4c80037362bd9X+02f+0.0000000000000X-3ff+1.1000000000000X+00d+1.84c0000000000X+00a+1.6980000000000X+00a+1.8000000000000X+003+1.7700000000000X+00b+1.0000000000000X+000"
assert "$FPB" == "2973 739 2163+1.0000000000000X+000+0.0000000000000X-3ff+0.0000000000000X-3ff"
tied_data 270000
quietly _qreg y x1 x2
qfp x1 x2 _cons
assert "$FPR" == "+1.3a3f000000000X+013+1.675075632e406X+02e+0.0000000000000X-3ff+1.7b48000000000X+013+1.08b0000000000X+011+1.01f9800000000X+011+1.8000000000000X+003+1.07ac000000000X+012+1.0000000000000X+000"
assert "$FPB" == "99464 238668 40292+1.0000000000000X+000+0.0000000000000X-3ff+0.0000000000000X-3ff"
quietly _qreg y x1 x2, quantile(.9)
qfp x1 x2 _cons
assert "$FPR" == "+1.1520b33333356X+012+1.f70a3df140c0cX+02e+1.4000000000000X+002+1.5021e66668be5X+012+1.dca1800000000X+011+1.d87a000000000X+011+1.6000000000000X+003+1.07ac000000000X+012+1.0000000000000X+000"
assert "$FPB" == "51338 177534 176941+1.0000000000000X+000+0.0000000000000X-3ff+1.0000000000000X+002"
normal_data 270000
replace x3 = 0 if _n > 20
quietly _qreg y x1-x5
qfp x1 x2 x3 x4 x5 _cons
assert "$FPR" == "+1.b1d5fcb6ad5d3X+011+1.8d65cac156b26X-002+1.fe201d3f28509X-001+1.801816031fe04X+012+1.08b0000000000X+011+1.06a8800000000X+011+1.5000000000000X+005+1.07ac000000000X+012+1.0000000000000X+000"
assert "$FPB" == "234158 176073 220103 8 263592 145293+1.007e24cdfd0cbX+000-1.fee4674835e0eX-002-1.004f2b2c13780X-004+1.9b00adffd3ae8X-004-1.0086af45aa5dcX+000+1.00ac6b3ed645aX+000"
normal_data 270000
generate double fw = 1 + mod(_n, 4)
generate double aw = 0.5 + runiform()
quietly _qreg y x1-x3 [fweight=fw], quantile(.6)
qfp x1 x2 x3 _cons
assert "$FPR" == "+1.69948289e2a6aX+013+1.1ad12eed2ccd0X-002+1.75b0f47ad2817X+000+1.d10689544e577X+013+1.3cc9800000000X+011+1.3b88800000000X+011+1.f000000000000X+004+1.4997000000000X+013+1.0000000000000X+000"
assert "$FPB" == "194486 72900 256829 170007+1.010a3fcbd57d8X+000-1.0095faef7d3d8X-001+1.0226c54aba12cX-002+1.5c0fe5b7a5c61X+000"
quietly _qreg y x1-x3 [aweight=aw]
qfp x1 x2 x3 _cons
assert "$FPR" == "+1.2acde0e1352adX+012+1.1bec0bd98bf4aX-002+1.fdb5f7ea75118X-001+1.8048bebf7fb39X+012+1.08d5000000000X+011+1.06d0800000000X+011+1.b000000000000X+004+1.07b5b3403a780X+012+1.0000000000000X+000"
assert "$FPB" == "52036 263429 10251 213460+1.008b929a9480eX+000-1.00a5c667291aeX-001+1.02c9382163c78X-002+1.00869b966e0e6X+000"
quietly _qreg y x1-x3 [iweight=aw] in 1/3000, quantile(.3)
qfp x1 x2 x3 _cons
assert "$FPR" == "+1.6ee365444a166X+00b+1.f201abaecaf49X-003+1.dd6ce1aaf17f0X-005+1.e49b35463503aX+00b+1.e000000000000X+009+1.a880000000000X+009+1.2000000000000X+004+1.74c9dfe9af000X+00b+1.0000000000000X+000"
assert "$FPB" == "1088 2375 2596 2608+1.0a7a9fec3e8e4X+000-1.16c0affc1c4f5X-001+1.2e260b3ac9276X-002+1.0e209a6fa42fdX-002"
