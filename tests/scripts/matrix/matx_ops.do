* Matrix expressions: operators, functions and scalar functions of matrices,
* checked element by element, and the errors of non-conformable operands.
matrix A = (1,2\3,4)
matrix B = A'
if !(el(B,1,2) == 3 & el(B,2,1) == 2) error 9
matrix C = A*B
if !(el(C,1,1) == 5 & el(C,1,2) == 11 & el(C,2,2) == 25) error 9
matrix D = A + B - 2*A
if !(el(D,1,2) == 1 & el(D,2,1) == -1 & el(D,1,1) == 0) error 9
matrix E = (A , B) \ (B , A)
if !(rowsof(E) == 4 & colsof(E) == 4 & el(E,3,4) == 2 & el(E,4,1) == 2) error 9
matrix K = A # I(2)
if !(rowsof(K) == 4 & el(K,2,4) == 2 & el(K,1,2) == 0) error 9
matrix H = hadamard(A, A) / 2
if !(el(H,2,2) == 8 & el(H,1,1) == .5) error 9
matrix V = vec(A)
if !(rowsof(V) == 4 & el(V,2,1) == 3) error 9
if !(trace(A) == 5 & det(A) == -2 & A[2,1] == 3) error 9
if !(diag0cnt(A) == 0 & issymmetric(C) == 1 & issymmetric(A) == 0) error 9
if !(mreldif(A, A) == 0 & matmissing(A) == 0) error 9

* Inverses, factors and constructors
matrix Ai = inv(A)
matrix P = A*Ai
matrix Id = I(2)
if !(mreldif(P, Id) < 1e-15) error 9
matrix S = (4,2\2,3)
matrix Si = invsym(S)
if !(el(Si,1,1) == .375 & el(Si,1,2) == -.25 & el(Si,2,2) == .5) error 9
matrix L = cholesky(S)
matrix LL = L*L'
if !(mreldif(LL, S) < 1e-15 & el(L,1,2) == 0 & el(L,1,1) == 2) error 9
matrix R = corr(S)
if !(abs(el(R,2,1) - 2/sqrt(12)) < 1e-15 & el(R,2,2) == 1) error 9
matrix W = sweep(S, 1)
if !(el(W,1,1) == .25 & el(W,2,1) == -.5 & el(W,2,2) == 2) error 9
matrix I3 = I(3)
matrix J3 = J(2,3,7)
matrix G = diag((1,2,3))
matrix vd = vecdiag(G)
if !(trace(I3) == 3 & rowsof(J3) == 2 & el(J3,2,3) == 7) error 9
if !(el(G,3,3) == 3 & el(G,1,3) == 0 & colsof(vd) == 3 & el(vd,1,2) == 2) error 9

* Errors: conformability, missing divisors, not symmetric, not positive definite
capture matrix X = A * (1,2,3)
if !(_rc == 503) error 9
capture matrix X = (1,2) \ (3,4,5)
if !(_rc == 503) error 9
capture matrix X = A + (1,2)
if !(_rc == 503) error 9
capture matrix A = A / 0
if !(_rc == 504 & el(A,2,2) == 4) error 9
capture matrix X = invsym((1,2\3,4))
if !(_rc == 505) error 9
capture matrix X = cholesky((1,2\2,1))
if !(_rc == 506) error 9
capture matrix X = inv((1,2\0,0))
if !(_rc == 504) error 9
capture matrix X = sweep(S, 3)
if !(_rc == 503) error 9
capture matrix X = I(0)
if !(_rc == 198) error 9
capture matrix list X
if !(_rc == 111) error 9

* Submatrices and subscripts inside expressions
matrix A = (1,2,3\4,5,6\7,8,9)
matrix X = A[2..., 2..3]
if !(rowsof(X) == 2 & colsof(X) == 2 & el(X,1,1) == 5) error 9
matrix s = rowsof(A[2..3, .]) + el(A[1..2,1..2], 2, 2)
if !(el(s,1,1) == 7) error 9
matrix rownames A = a b c
matrix Y = A["b", 1...]
if !(rowsof(Y) == 1 & el(Y,1,3) == 6) error 9
* An equation subscript compares equation names as the stripe does: d.y:
* names D.y, corr(x,y): names cov(x,y); eq:name subscripts agree
matrix G = (1,2,3)
matrix colnames G = D.y:x D.y:z eq2:w
matrix Y = G[1,"d.y:"]
if !(colsof(Y) == 2 & el(Y,1,2) == 2 & "`: colfullnames Y'" == "D.y:x D.y:z") error 9
matrix Y = G[1,"d.y:z"]
if !(colsof(Y) == 1 & el(Y,1,1) == 2) error 9
matrix H = (1,2,3)
matrix colnames H = cov(x,y):a cov(x,y):b e:c
matrix Y = H[1,"corr(x,y):"]
if !(colsof(Y) == 2 & el(Y,1,2) == 2) error 9
capture matrix Y = G[1,"L.y:"]
if !(_rc == 111) error 9
