* matrix svd: A = U diag(w) V', with A's row and column names carried over
matrix input A = (1, 2 \ 3, 4 \ 5, 6)
matrix rownames A = p q r
matrix colnames A = x y
matrix svd U w V = A
matrix list U
matrix list w
matrix list V
* known factors: the singular values come unsorted, a negative one turns
* positive with its column of V, and every column of U sums to at least 0
matrix input D = (2, 0 \ 0, -3 \ 0, 0)
matrix svd U w V = D
matrix list U
matrix list w
matrix list V
* errors leave U, w and V as they were
matrix input T = (1, 2, 3 \ 4, 5, 6)
capture noisily matrix svd U w V = T
matrix input M = (1, . \ 3, 4)
capture noisily matrix svd U w V = M
capture noisily matrix svd U w V = nosuch
capture noisily matrix svd U w V T
capture noisily matrix svd U _b V = A
capture noisily matrix svd U w V = A B
local row "1, 0, 0, 0, 0, 0, 0, 0, 0, 0"
local rows "`row'"
forvalues i = 2/10 {
    local rows "`rows' \ `row'"
}
matrix input G = (`rows')
set matsize 10
capture noisily matrix svd U w V = G
if !(_rc == 908) error 9
matrix list w
