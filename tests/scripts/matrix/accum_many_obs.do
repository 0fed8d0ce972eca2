* matrix accum over enough observations to be summed on several threads:
* integer data, whose sums are exact, against sums made another way, with
* missing values, ranges, conditions and weights
clear
set obs 700000
generate double x = mod(_n, 7) - 3
generate double z = mod(_n * 13, 11) - 5
generate int w = mod(_n, 3) + 1
replace x = . in 262143/262146
replace z = . in 699999
program check_accum
    args cond wexp
    matrix accum A = x z `cond' `wexp'
    tempvar one xx zz xz
    generate double `one' = 1
    generate double `xx' = x * x
    generate double `zz' = z * z
    generate double `xz' = x * z
    local sample `cond' & !missing(x, z) `wexp'
    quietly summarize `one' `sample'
    assert A[3, 3] == r(sum) & r(N) > 0
    quietly summarize x `sample'
    assert A[1, 3] == r(sum) & A[3, 1] == r(sum)
    quietly summarize z `sample'
    assert A[2, 3] == r(sum) & A[3, 2] == r(sum)
    quietly summarize `xx' `sample'
    assert A[1, 1] == r(sum)
    quietly summarize `zz' `sample'
    assert A[2, 2] == r(sum)
    quietly summarize `xz' `sample'
    assert A[1, 2] == r(sum) & A[2, 1] == r(sum)
end
check_accum "if 1"
check_accum "if _n > 100000"
check_accum "in 5/650000 if 1"
check_accum "if 1" "[fweight=w]"
* a non-integer cross product to the precision of the sums
generate double y = sin(_n)
matrix accum B = y x, noconstant
generate double yx = y * x
quietly summarize yx
assert reldif(B[1, 2], r(sum)) < 1e-12
* without a condition the sample is marked on several threads too
matrix accum A = x z
quietly count if !missing(x, z)
assert A[3, 3] == r(N)
matrix accum C = x z if 1
assert mreldif(A, C) == 0
matrix accum A = x z in 5/650000
quietly count if !missing(x, z) in 5/650000
assert A[3, 3] == r(N)
matrix accum C = x z in 5/650000 if 1
assert mreldif(A, C) == 0
