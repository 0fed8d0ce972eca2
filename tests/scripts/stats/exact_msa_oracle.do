* _exact_msa: conditional distributions against an enumeration of every
* response vector with exact integers (exact_msa_oracle_table.py writes
* this file). Each row of the distribution is checked after sorting by the
* covariates, with the count of rows, r(n), r(N) and r(sy).

* condcons, one covariate
clear
set obs 6
generate y = inlist(_n, 1, 3, 6)
generate x = _n - 1
_exact_msa y x, f(f) condcons nolog
assert _N == 10
assert reldif(r(n), 3) < 1e-12
assert r(N) == 6 & r(sy) == 3
sort x
assert reldif(f[1], 1) < 1e-12 & abs(x[1] - 3) < 1e-9
assert reldif(f[2], 1) < 1e-12 & abs(x[2] - 4) < 1e-9
assert reldif(f[3], 2) < 1e-12 & abs(x[3] - 5) < 1e-9
assert reldif(f[4], 3) < 1e-12 & abs(x[4] - 6) < 1e-9
assert reldif(f[5], 3) < 1e-12 & abs(x[5] - 7) < 1e-9
assert reldif(f[6], 3) < 1e-12 & abs(x[6] - 8) < 1e-9
assert reldif(f[7], 3) < 1e-12 & abs(x[7] - 9) < 1e-9
assert reldif(f[8], 2) < 1e-12 & abs(x[8] - 10) < 1e-9
assert reldif(f[9], 1) < 1e-12 & abs(x[9] - 11) < 1e-9
assert reldif(f[10], 1) < 1e-12 & abs(x[10] - 12) < 1e-9

* no conditioning, two covariates
clear
set obs 7
generate y = mod(_n, 3) == 0
generate x1 = mod(2*_n, 5)
generate x2 = (_n - 4) / 4
_exact_msa y x1 x2, f(f)  nolog
assert _N == 84
assert reldif(r(n), 2) < 1e-12
assert r(N) == 7 & r(sy) == 2
sort x1 x2
assert reldif(f[1], 1) < 1e-12 & abs(x1[1] - 0) < 1e-9 & abs(x2[1] - 0) < 1e-9
assert reldif(f[2], 1) < 1e-12 & abs(x1[2] - 0) < 1e-9 & abs(x2[2] - 0.25) < 1e-9
assert reldif(f[3], 1) < 1e-12 & abs(x1[3] - 1) < 1e-9 & abs(x2[3] - -0.25) < 1e-9
assert reldif(f[4], 1) < 1e-12 & abs(x1[4] - 1) < 1e-9 & abs(x2[4] - 0) < 1e-9
assert reldif(f[5], 1) < 1e-12 & abs(x1[5] - 2) < 1e-9 & abs(x2[5] - -0.75) < 1e-9
assert reldif(f[6], 1) < 1e-12 & abs(x1[6] - 2) < 1e-9 & abs(x2[6] - -0.5) < 1e-9
assert reldif(f[7], 1) < 1e-12 & abs(x1[7] - 2) < 1e-9 & abs(x2[7] - 0.5) < 1e-9
assert reldif(f[8], 1) < 1e-12 & abs(x1[8] - 2) < 1e-9 & abs(x2[8] - 0.75) < 1e-9
assert reldif(f[9], 1) < 1e-12 & abs(x1[9] - 3) < 1e-9 & abs(x2[9] - -1) < 1e-9
assert reldif(f[10], 1) < 1e-12 & abs(x1[10] - 3) < 1e-9 & abs(x2[10] - -0.75) < 1e-9
assert reldif(f[11], 1) < 1e-12 & abs(x1[11] - 3) < 1e-9 & abs(x2[11] - 0) < 1e-9
assert reldif(f[12], 2) < 1e-12 & abs(x1[12] - 3) < 1e-9 & abs(x2[12] - 0.25) < 1e-9
assert reldif(f[13], 1) < 1e-12 & abs(x1[13] - 3) < 1e-9 & abs(x2[13] - 0.5) < 1e-9
assert reldif(f[14], 1) < 1e-12 & abs(x1[14] - 4) < 1e-9 & abs(x2[14] - -0.5) < 1e-9
assert reldif(f[15], 3) < 1e-12 & abs(x1[15] - 4) < 1e-9 & abs(x2[15] - -0.25) < 1e-9
assert reldif(f[16], 2) < 1e-12 & abs(x1[16] - 4) < 1e-9 & abs(x2[16] - 0) < 1e-9
assert reldif(f[17], 1) < 1e-12 & abs(x1[17] - 4) < 1e-9 & abs(x2[17] - 0.75) < 1e-9
assert reldif(f[18], 1) < 1e-12 & abs(x1[18] - 4) < 1e-9 & abs(x2[18] - 1) < 1e-9
assert reldif(f[19], 2) < 1e-12 & abs(x1[19] - 5) < 1e-9 & abs(x2[19] - -0.75) < 1e-9
assert reldif(f[20], 3) < 1e-12 & abs(x1[20] - 5) < 1e-9 & abs(x2[20] - -0.5) < 1e-9
assert reldif(f[21], 1) < 1e-12 & abs(x1[21] - 5) < 1e-9 & abs(x2[21] - -0.25) < 1e-9
assert reldif(f[22], 2) < 1e-12 & abs(x1[22] - 5) < 1e-9 & abs(x2[22] - 0.5) < 1e-9
assert reldif(f[23], 2) < 1e-12 & abs(x1[23] - 5) < 1e-9 & abs(x2[23] - 0.75) < 1e-9
assert reldif(f[24], 1) < 1e-12 & abs(x1[24] - 6) < 1e-9 & abs(x2[24] - -1.25) < 1e-9
assert reldif(f[25], 2) < 1e-12 & abs(x1[25] - 6) < 1e-9 & abs(x2[25] - -1) < 1e-9
assert reldif(f[26], 1) < 1e-12 & abs(x1[26] - 6) < 1e-9 & abs(x2[26] - -0.75) < 1e-9
assert reldif(f[27], 2) < 1e-12 & abs(x1[27] - 6) < 1e-9 & abs(x2[27] - 0) < 1e-9
assert reldif(f[28], 3) < 1e-12 & abs(x1[28] - 6) < 1e-9 & abs(x2[28] - 0.25) < 1e-9
assert reldif(f[29], 1) < 1e-12 & abs(x1[29] - 6) < 1e-9 & abs(x2[29] - 0.5) < 1e-9
assert reldif(f[30], 1) < 1e-12 & abs(x1[30] - 6) < 1e-9 & abs(x2[30] - 1.25) < 1e-9
assert reldif(f[31], 1) < 1e-12 & abs(x1[31] - 6) < 1e-9 & abs(x2[31] - 1.5) < 1e-9
assert reldif(f[32], 1) < 1e-12 & abs(x1[32] - 7) < 1e-9 & abs(x2[32] - -1.5) < 1e-9
assert reldif(f[33], 1) < 1e-12 & abs(x1[33] - 7) < 1e-9 & abs(x2[33] - -1.25) < 1e-9
assert reldif(f[34], 1) < 1e-12 & abs(x1[34] - 7) < 1e-9 & abs(x2[34] - -0.5) < 1e-9
assert reldif(f[35], 4) < 1e-12 & abs(x1[35] - 7) < 1e-9 & abs(x2[35] - -0.25) < 1e-9
assert reldif(f[36], 3) < 1e-12 & abs(x1[36] - 7) < 1e-9 & abs(x2[36] - 0) < 1e-9
assert reldif(f[37], 1) < 1e-12 & abs(x1[37] - 7) < 1e-9 & abs(x2[37] - 0.75) < 1e-9
assert reldif(f[38], 2) < 1e-12 & abs(x1[38] - 7) < 1e-9 & abs(x2[38] - 1) < 1e-9
assert reldif(f[39], 1) < 1e-12 & abs(x1[39] - 7) < 1e-9 & abs(x2[39] - 1.25) < 1e-9
assert reldif(f[40], 2) < 1e-12 & abs(x1[40] - 8) < 1e-9 & abs(x2[40] - -0.75) < 1e-9
assert reldif(f[41], 3) < 1e-12 & abs(x1[41] - 8) < 1e-9 & abs(x2[41] - -0.5) < 1e-9
assert reldif(f[42], 1) < 1e-12 & abs(x1[42] - 8) < 1e-9 & abs(x2[42] - -0.25) < 1e-9
assert reldif(f[43], 1) < 1e-12 & abs(x1[43] - 8) < 1e-9 & abs(x2[43] - 0.25) < 1e-9
assert reldif(f[44], 3) < 1e-12 & abs(x1[44] - 8) < 1e-9 & abs(x2[44] - 0.5) < 1e-9
assert reldif(f[45], 2) < 1e-12 & abs(x1[45] - 8) < 1e-9 & abs(x2[45] - 0.75) < 1e-9
assert reldif(f[46], 1) < 1e-12 & abs(x1[46] - 9) < 1e-9 & abs(x2[46] - -1.25) < 1e-9
assert reldif(f[47], 2) < 1e-12 & abs(x1[47] - 9) < 1e-9 & abs(x2[47] - -1) < 1e-9
assert reldif(f[48], 1) < 1e-12 & abs(x1[48] - 9) < 1e-9 & abs(x2[48] - -0.75) < 1e-9
assert reldif(f[49], 3) < 1e-12 & abs(x1[49] - 9) < 1e-9 & abs(x2[49] - 0) < 1e-9
assert reldif(f[50], 4) < 1e-12 & abs(x1[50] - 9) < 1e-9 & abs(x2[50] - 0.25) < 1e-9
assert reldif(f[51], 1) < 1e-12 & abs(x1[51] - 9) < 1e-9 & abs(x2[51] - 0.5) < 1e-9
assert reldif(f[52], 1) < 1e-12 & abs(x1[52] - 9) < 1e-9 & abs(x2[52] - 1.25) < 1e-9
assert reldif(f[53], 1) < 1e-12 & abs(x1[53] - 9) < 1e-9 & abs(x2[53] - 1.5) < 1e-9
assert reldif(f[54], 1) < 1e-12 & abs(x1[54] - 10) < 1e-9 & abs(x2[54] - -1.5) < 1e-9
assert reldif(f[55], 1) < 1e-12 & abs(x1[55] - 10) < 1e-9 & abs(x2[55] - -1.25) < 1e-9
assert reldif(f[56], 1) < 1e-12 & abs(x1[56] - 10) < 1e-9 & abs(x2[56] - -0.5) < 1e-9
assert reldif(f[57], 3) < 1e-12 & abs(x1[57] - 10) < 1e-9 & abs(x2[57] - -0.25) < 1e-9
assert reldif(f[58], 2) < 1e-12 & abs(x1[58] - 10) < 1e-9 & abs(x2[58] - 0) < 1e-9
assert reldif(f[59], 1) < 1e-12 & abs(x1[59] - 10) < 1e-9 & abs(x2[59] - 0.75) < 1e-9
assert reldif(f[60], 2) < 1e-12 & abs(x1[60] - 10) < 1e-9 & abs(x2[60] - 1) < 1e-9
assert reldif(f[61], 1) < 1e-12 & abs(x1[61] - 10) < 1e-9 & abs(x2[61] - 1.25) < 1e-9
assert reldif(f[62], 2) < 1e-12 & abs(x1[62] - 11) < 1e-9 & abs(x2[62] - -0.75) < 1e-9
assert reldif(f[63], 2) < 1e-12 & abs(x1[63] - 11) < 1e-9 & abs(x2[63] - -0.5) < 1e-9
assert reldif(f[64], 1) < 1e-12 & abs(x1[64] - 11) < 1e-9 & abs(x2[64] - 0.25) < 1e-9
assert reldif(f[65], 3) < 1e-12 & abs(x1[65] - 11) < 1e-9 & abs(x2[65] - 0.5) < 1e-9
assert reldif(f[66], 2) < 1e-12 & abs(x1[66] - 11) < 1e-9 & abs(x2[66] - 0.75) < 1e-9
assert reldif(f[67], 1) < 1e-12 & abs(x1[67] - 12) < 1e-9 & abs(x2[67] - -1) < 1e-9
assert reldif(f[68], 1) < 1e-12 & abs(x1[68] - 12) < 1e-9 & abs(x2[68] - -0.75) < 1e-9
assert reldif(f[69], 2) < 1e-12 & abs(x1[69] - 12) < 1e-9 & abs(x2[69] - 0) < 1e-9
assert reldif(f[70], 3) < 1e-12 & abs(x1[70] - 12) < 1e-9 & abs(x2[70] - 0.25) < 1e-9
assert reldif(f[71], 1) < 1e-12 & abs(x1[71] - 12) < 1e-9 & abs(x2[71] - 0.5) < 1e-9
assert reldif(f[72], 1) < 1e-12 & abs(x1[72] - 13) < 1e-9 & abs(x2[72] - -0.5) < 1e-9
assert reldif(f[73], 2) < 1e-12 & abs(x1[73] - 13) < 1e-9 & abs(x2[73] - -0.25) < 1e-9
assert reldif(f[74], 1) < 1e-12 & abs(x1[74] - 13) < 1e-9 & abs(x2[74] - 0) < 1e-9
assert reldif(f[75], 1) < 1e-12 & abs(x1[75] - 13) < 1e-9 & abs(x2[75] - 0.75) < 1e-9
assert reldif(f[76], 1) < 1e-12 & abs(x1[76] - 13) < 1e-9 & abs(x2[76] - 1) < 1e-9
assert reldif(f[77], 1) < 1e-12 & abs(x1[77] - 14) < 1e-9 & abs(x2[77] - -0.75) < 1e-9
assert reldif(f[78], 1) < 1e-12 & abs(x1[78] - 14) < 1e-9 & abs(x2[78] - -0.5) < 1e-9
assert reldif(f[79], 1) < 1e-12 & abs(x1[79] - 14) < 1e-9 & abs(x2[79] - 0.5) < 1e-9
assert reldif(f[80], 1) < 1e-12 & abs(x1[80] - 14) < 1e-9 & abs(x2[80] - 0.75) < 1e-9
assert reldif(f[81], 1) < 1e-12 & abs(x1[81] - 15) < 1e-9 & abs(x2[81] - 0) < 1e-9
assert reldif(f[82], 1) < 1e-12 & abs(x1[82] - 15) < 1e-9 & abs(x2[82] - 0.25) < 1e-9
assert reldif(f[83], 1) < 1e-12 & abs(x1[83] - 16) < 1e-9 & abs(x2[83] - -0.25) < 1e-9
assert reldif(f[84], 1) < 1e-12 & abs(x1[84] - 16) < 1e-9 & abs(x2[84] - 0) < 1e-9

* frequency weights, condcons and a binary condvar
clear
set obs 6
generate y = mod(_n, 2)
generate w = 1 + mod(_n, 3)
generate x1 = _n > 3
generate x2 = mod(3*_n, 4)
_exact_msa y x1 x2 [fweight=w], f(f) condcons condvars(x1) nolog
assert _N == 11
assert reldif(r(n), 16) < 1e-12
assert r(N) == 12 & r(sy) == 6
sort x1 x2
assert reldif(f[1], 3) < 1e-12 & abs(x1[1] - 3) < 1e-9 & abs(x2[1] - 7) < 1e-9
assert reldif(f[2], 16) < 1e-12 & abs(x1[2] - 3) < 1e-9 & abs(x2[2] - 8) < 1e-9
assert reldif(f[3], 28) < 1e-12 & abs(x1[3] - 3) < 1e-9 & abs(x2[3] - 9) < 1e-9
assert reldif(f[4], 42) < 1e-12 & abs(x1[4] - 3) < 1e-9 & abs(x2[4] - 10) < 1e-9
assert reldif(f[5], 69) < 1e-12 & abs(x1[5] - 3) < 1e-9 & abs(x2[5] - 11) < 1e-9
assert reldif(f[6], 84) < 1e-12 & abs(x1[6] - 3) < 1e-9 & abs(x2[6] - 12) < 1e-9
assert reldif(f[7], 69) < 1e-12 & abs(x1[7] - 3) < 1e-9 & abs(x2[7] - 13) < 1e-9
assert reldif(f[8], 42) < 1e-12 & abs(x1[8] - 3) < 1e-9 & abs(x2[8] - 14) < 1e-9
assert reldif(f[9], 28) < 1e-12 & abs(x1[9] - 3) < 1e-9 & abs(x2[9] - 15) < 1e-9
assert reldif(f[10], 16) < 1e-12 & abs(x1[10] - 3) < 1e-9 & abs(x2[10] - 16) < 1e-9
assert reldif(f[11], 3) < 1e-12 & abs(x1[11] - 3) < 1e-9 & abs(x2[11] - 17) < 1e-9

* groups, a binary and a non-binary condvar
clear
set obs 9
generate g = 1 + int((_n - 1)/3)
generate y = mod(_n*_n, 3) == 1
generate x1 = mod(_n, 2)
generate x2 = mod(5*_n, 7) - 2
generate x3 = mod(_n, 4)
_exact_msa y x1 x2 x3, f(f) condvars(x1 x2) group(g) nolog
assert _N == 1
assert reldif(r(n), 1) < 1e-12
assert r(N) == 9 & r(sy) == 6
sort x1 x2 x3
assert reldif(f[1], 1) < 1e-12 & abs(x1[1] - 3) < 1e-9 & abs(x2[1] - 11) < 1e-9 & abs(x3[1] - 7) < 1e-9

* two binary condvars without groups
clear
set obs 8
generate y = mod(_n, 3) != 1
generate x1 = _n <= 4
generate x2 = mod(_n, 2)
generate x3 = _n
_exact_msa y x1 x2 x3, f(f) condvars(x1 x2) nolog
assert _N == 13
assert reldif(r(n), 4) < 1e-12
assert r(N) == 8 & r(sy) == 5
sort x1 x2 x3
assert reldif(f[1], 1) < 1e-12 & abs(x1[1] - 2) < 1e-9 & abs(x2[1] - 2) < 1e-9 & abs(x3[1] - 4) < 1e-9
assert reldif(f[2], 1) < 1e-12 & abs(x1[2] - 2) < 1e-9 & abs(x2[2] - 2) < 1e-9 & abs(x3[2] - 8) < 1e-9
assert reldif(f[3], 4) < 1e-12 & abs(x1[3] - 2) < 1e-9 & abs(x2[3] - 2) < 1e-9 & abs(x3[3] - 10) < 1e-9
assert reldif(f[4], 4) < 1e-12 & abs(x1[4] - 2) < 1e-9 & abs(x2[4] - 2) < 1e-9 & abs(x3[4] - 12) < 1e-9
assert reldif(f[5], 2) < 1e-12 & abs(x1[5] - 2) < 1e-9 & abs(x2[5] - 2) < 1e-9 & abs(x3[5] - 14) < 1e-9
assert reldif(f[6], 4) < 1e-12 & abs(x1[6] - 2) < 1e-9 & abs(x2[6] - 2) < 1e-9 & abs(x3[6] - 16) < 1e-9
assert reldif(f[7], 8) < 1e-12 & abs(x1[7] - 2) < 1e-9 & abs(x2[7] - 2) < 1e-9 & abs(x3[7] - 18) < 1e-9
assert reldif(f[8], 4) < 1e-12 & abs(x1[8] - 2) < 1e-9 & abs(x2[8] - 2) < 1e-9 & abs(x3[8] - 20) < 1e-9
assert reldif(f[9], 2) < 1e-12 & abs(x1[9] - 2) < 1e-9 & abs(x2[9] - 2) < 1e-9 & abs(x3[9] - 22) < 1e-9
assert reldif(f[10], 4) < 1e-12 & abs(x1[10] - 2) < 1e-9 & abs(x2[10] - 2) < 1e-9 & abs(x3[10] - 24) < 1e-9
assert reldif(f[11], 4) < 1e-12 & abs(x1[11] - 2) < 1e-9 & abs(x2[11] - 2) < 1e-9 & abs(x3[11] - 26) < 1e-9
assert reldif(f[12], 1) < 1e-12 & abs(x1[12] - 2) < 1e-9 & abs(x2[12] - 2) < 1e-9 & abs(x3[12] - 28) < 1e-9
assert reldif(f[13], 1) < 1e-12 & abs(x1[13] - 2) < 1e-9 & abs(x2[13] - 2) < 1e-9 & abs(x3[13] - 32) < 1e-9

* non-binary condvar without groups
clear
set obs 7
generate y = mod(_n, 2)
generate x1 = mod(_n, 3)
generate x2 = _n - 3
_exact_msa y x1 x2, f(f) condvars(x1) nolog
assert _N == 5
assert reldif(r(n), 10) < 1e-12
assert r(N) == 7 & r(sy) == 4
sort x1 x2
assert reldif(f[1], 2) < 1e-12 & abs(x1[1] - 4) < 1e-9 & abs(x2[1] - -2) < 1e-9
assert reldif(f[2], 8) < 1e-12 & abs(x1[2] - 4) < 1e-9 & abs(x2[2] - 1) < 1e-9
assert reldif(f[3], 10) < 1e-12 & abs(x1[3] - 4) < 1e-9 & abs(x2[3] - 4) < 1e-9
assert reldif(f[4], 6) < 1e-12 & abs(x1[4] - 4) < 1e-9 & abs(x2[4] - 7) < 1e-9
assert reldif(f[5], 2) < 1e-12 & abs(x1[5] - 4) < 1e-9 & abs(x2[5] - 10) < 1e-9

* poisson, condcons and exposure
clear
set obs 5
generate y = mod(_n, 3)
generate x = _n - 2
generate e = cond(_n == 3, 0, 1 + _n/2)
_exact_msa y x, f(f) poisson exposure(e) condcons nolog
assert _N == 25
assert reldif(r(n), 232.63958333333332) < 1e-12
assert r(N) == 5 & r(sy) == 6
sort x
assert reldif(f[1], 0.0158203125) < 1e-12 & abs(x[1] - -6) < 1e-9
assert reldif(f[2], 0.1265625) < 1e-12 & abs(x[2] - -5) < 1e-9
assert reldif(f[3], 0.48515625) < 1e-12 & abs(x[3] - -4) < 1e-9
assert reldif(f[4], 1.36171875) < 1e-12 & abs(x[4] - -3) < 1e-9
assert reldif(f[5], 3.467578125) < 1e-12 & abs(x[5] - -2) < 1e-9
assert reldif(f[6], 7.946875) < 1e-12 & abs(x[6] - -1) < 1e-9
assert reldif(f[7], 15.807638888888889) < 1e-12 & abs(x[7] - 0) < 1e-9
assert reldif(f[8], 28.700260416666666) < 1e-12 & abs(x[8] - 1) < 1e-9
assert reldif(f[9], 49.17532552083333) < 1e-12 & abs(x[9] - 2) < 1e-9
assert reldif(f[10], 77.35868055555555) < 1e-12 & abs(x[10] - 3) < 1e-9
assert reldif(f[11], 111.70260416666666) < 1e-12 & abs(x[11] - 4) < 1e-9
assert reldif(f[12], 152.8109375) < 1e-12 & abs(x[12] - 5) < 1e-9
assert reldif(f[13], 196.5443576388889) < 1e-12 & abs(x[13] - 6) < 1e-9
assert reldif(f[14], 232.63958333333332) < 1e-12 & abs(x[14] - 7) < 1e-9
assert reldif(f[15], 258.35729166666664) < 1e-12 & abs(x[15] - 8) < 1e-9
assert reldif(f[16], 272.1928819444444) < 1e-12 & abs(x[16] - 9) < 1e-9
assert reldif(f[17], 263.6779296875) < 1e-12 & abs(x[17] - 10) < 1e-9
assert reldif(f[18], 233.99114583333332) < 1e-12 & abs(x[18] - 11) < 1e-9
assert reldif(f[19], 195.91571180555556) < 1e-12 & abs(x[19] - 12) < 1e-9
assert reldif(f[20], 150.32317708333332) < 1e-12 & abs(x[20] - 13) < 1e-9
assert reldif(f[21], 100.03528645833333) < 1e-12 & abs(x[21] - 14) < 1e-9
assert reldif(f[22], 59.66770833333333) < 1e-12 & abs(x[22] - 15) < 1e-9
assert reldif(f[23], 32.51354166666667) < 1e-12 & abs(x[23] - 16) < 1e-9
assert reldif(f[24], 13.13046875) < 1e-12 & abs(x[24] - 17) < 1e-9
assert reldif(f[25], 2.553146701388889) < 1e-12 & abs(x[25] - 18) < 1e-9

* poisson, groups and two covariates
clear
set obs 6
generate g = 1 + (_n > 3)
generate y = mod(_n, 2) + (_n == 5)
generate x1 = _n
generate x2 = mod(_n, 3)
_exact_msa y x1 x2, f(f) poisson group(g) nolog
assert _N == 15
assert reldif(r(n), 3) < 1e-12
assert r(N) == 6 & r(sy) == 4
sort x1 x2
assert reldif(f[1], 0.25) < 1e-12 & abs(x1[1] - 10) < 1e-9 & abs(x2[1] - 4) < 1e-9
assert reldif(f[2], 1) < 1e-12 & abs(x1[2] - 11) < 1e-9 & abs(x2[2] - 5) < 1e-9
assert reldif(f[3], 1) < 1e-12 & abs(x1[3] - 12) < 1e-9 & abs(x2[3] - 3) < 1e-9
assert reldif(f[4], 1.5) < 1e-12 & abs(x1[4] - 12) < 1e-9 & abs(x2[4] - 6) < 1e-9
assert reldif(f[5], 3) < 1e-12 & abs(x1[5] - 13) < 1e-9 & abs(x2[5] - 4) < 1e-9
assert reldif(f[6], 1) < 1e-12 & abs(x1[6] - 13) < 1e-9 & abs(x2[6] - 7) < 1e-9
assert reldif(f[7], 1.5) < 1e-12 & abs(x1[7] - 14) < 1e-9 & abs(x2[7] - 2) < 1e-9
assert reldif(f[8], 3) < 1e-12 & abs(x1[8] - 14) < 1e-9 & abs(x2[8] - 5) < 1e-9
assert reldif(f[9], 0.25) < 1e-12 & abs(x1[9] - 14) < 1e-9 & abs(x2[9] - 8) < 1e-9
assert reldif(f[10], 3) < 1e-12 & abs(x1[10] - 15) < 1e-9 & abs(x2[10] - 3) < 1e-9
assert reldif(f[11], 1) < 1e-12 & abs(x1[11] - 15) < 1e-9 & abs(x2[11] - 6) < 1e-9
assert reldif(f[12], 1) < 1e-12 & abs(x1[12] - 16) < 1e-9 & abs(x2[12] - 1) < 1e-9
assert reldif(f[13], 1.5) < 1e-12 & abs(x1[13] - 16) < 1e-9 & abs(x2[13] - 4) < 1e-9
assert reldif(f[14], 1) < 1e-12 & abs(x1[14] - 17) < 1e-9 & abs(x2[14] - 2) < 1e-9
assert reldif(f[15], 0.25) < 1e-12 & abs(x1[15] - 18) < 1e-9 & abs(x2[15] - 0) < 1e-9

* poisson, condcons and a non-binary condvar
clear
set obs 6
generate y = mod(_n, 3) == 1
generate x1 = mod(_n, 4)
generate x2 = _n
_exact_msa y x1 x2, f(f) poisson condcons condvars(x1) nolog
assert _N == 2
assert reldif(r(n), 1) < 1e-12
assert r(N) == 6 & r(sy) == 2
sort x1 x2
assert reldif(f[1], 1) < 1e-12 & abs(x1[1] - 1) < 1e-9 & abs(x2[1] - 5) < 1e-9
assert reldif(f[2], 1) < 1e-12 & abs(x1[2] - 1) < 1e-9 & abs(x2[2] - 9) < 1e-9

* groups with frequency weights and a binary condvar
clear
set obs 8
generate g = 1 + (_n > 4)
generate y = mod(_n, 3) == 0
generate w = 1 + mod(_n, 2)
generate x1 = mod(_n, 2)
generate x2 = 10 - _n
_exact_msa y x1 x2 [fweight=w], f(f) condvars(x1) group(g) nolog
assert _N == 4
assert reldif(r(n), 17) < 1e-12
assert r(N) == 12 & r(sy) == 3
sort x1 x2
assert reldif(f[1], 5) < 1e-12 & abs(x1[1] - 2) < 1e-9 & abs(x2[1] - 16) < 1e-9
assert reldif(f[2], 17) < 1e-12 & abs(x1[2] - 2) < 1e-9 & abs(x2[2] - 18) < 1e-9
assert reldif(f[3], 17) < 1e-12 & abs(x1[3] - 2) < 1e-9 & abs(x2[3] - 20) < 1e-9
assert reldif(f[4], 5) < 1e-12 & abs(x1[4] - 2) < 1e-9 & abs(x2[4] - 22) < 1e-9

* condcons over 12870 response vectors
clear
set obs 16
generate y = mod(_n, 2)
generate double x1 = mod(7*_n, 16) + _n/64
generate x2 = _n^2
_exact_msa y x1 x2, f(f) condcons nolog
assert _N == 6109
assert reldif(r(n), 14) < 1e-12
assert r(N) == 16 & r(sy) == 8
generate double m1 = f*x1
generate double m2 = f*x2
generate double m3 = f*x1*x2
summarize f, meanonly
assert reldif(r(sum), 12870) < 1e-12
summarize m1, meanonly
assert reldif(r(sum), 785874.375) < 1e-12
summarize m2, meanonly
assert reldif(r(sum), 9626760) < 1e-12
summarize m3, meanonly
assert reldif(r(sum), 582364497) < 1e-12
