* Vech-space block products against the same products written with whole
* matrices, and the refusals of blocks outside their matrices.
* One observation, so that the checks of return codes count it.
set obs 1
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
// vec: the columns stacked.
real colvector vecm(real matrix M)
{
    real colvector v
    real scalar j
    v = J(0, 1, .)
    for (j = 1; j <= cols(M); j++) v = v \ M[.,j]
    return(v)
}
// Every row of the r x c result is v' (colvector v expanded by rows: v*J(1,c,1)).
real matrix rowsof(real colvector v, real scalar c)
{
    return(v * J(1, c, 1))
}
X = (1, 2, 3 \ 4, 5, 6 \ 7, 8, 10)
A4 = (1, 2, 0, 1 \ 0, 3, 1, 2 \ 2, 0, 1, 1 \ 1, 1, 2, 0)
B4 = (0.5, 1, 0, 2 \ 1, 0, 3, 1 \ 0, 2, 1, 0 \ 1, 1, 1, 1)
end

* Symmetrised outer product of two segments of one row.
vima: O = J(3, 3, -1); _dvech_svop(X, 2, 1, 2, 2, O, 2, 2); u = X[2,(1,2)]'; v = X[2,(2,3)]'
vima: ok(O[|2,2 \ 3,3|] == u*v' + v*u' & O[1,.] == (-1, -1, -1) & O[.,1] == (-1 \ -1 \ -1))
vima: O = J(2, 2, 0); _dvech_svop(X, 1, 1, 1, 2, O, 1, 1); ok(O == 2 * X[1,(1,2)]' * X[1,(1,2)])
capture vima: _dvech_svop(X, 2, 1, 2, 2, O, 2, 2)
assert _rc == 3301
capture vima: _dvech_svop(X, 2, 1, 3, 2, J(3, 3, 0), 1, 1)
assert _rc == 3301

* Quadratic forms of segments and of vec forms of blocks.
vima: o = .; M = (1, 2 \ 3, 4); _dvech_qprod(X, 1, 1, M, X, 3, 2, 2, o); ok(o == X[1,(1,2)] * M * X[3,(2,3)]')
vima: _dvech_qprod(J(1, 2, 0), 1, 1, M, X, 3, 2, 2, o); ok(o == 0)
capture vima: _dvech_qprod(X, 1, 1, (1), X, 3, 2, 2, o)
assert _rc == 3200
capture vima: _dvech_qprod(X, 1, 3, M, X, 3, 2, 2, o)
assert _rc == 3301
vima: _dvech_vqprod(X, 1, 1, A4, X, 2, 2, 2, o); ok(o == vecm(X[|1,1 \ 2,2|])' * A4 * vecm(X[|2,2 \ 3,3|]))
capture vima: _dvech_vqprod(X, 1, 1, A4[|1,1 \ 3,3|], X, 2, 2, 2, o)
assert _rc == 3200
capture vima: _dvech_vqprod(X, 2, 2, A4, X, 3, 2, 2, o)
assert _rc == 3301
vima: v = J(2, 1, 0); _dvech_avecb(A4[(1,2),.], (1, 2 \ 3, 4), v); ok(v == A4[(1,2),.] * (1 \ 3 \ 2 \ 4))
capture vima: _dvech_avecb(A4, (1, 2 \ 3, 4), J(2, 1, 0))
assert _rc == 3200

* Products into existing matrices: a row of A with a missing value gives a
* missing row; a zero Kronecker factor gives a zero block whatever B holds.
vima: C = J(3, 4, 0); Am = X; Am[2,3] = .; _dvech_ipmult(Am, A4[(1,2,3),.], C)
vima: ok(C[(1,3),.] == X[(1,3),.] * A4[(1,2,3),.] & C[2,.] == J(1, 4, .))
capture vima: _dvech_ipmult(X, A4, C)
assert _rc == 3200
vima: C = J(2, 2, 9); _dvech_ipkron((0, 2), (1 \ .), C); ok(C == (0, 2 \ 0, .))
vima: _dvech_ipkron((., 1), (1 \ 2), C); ok(C == (., 1 \ ., 2))
vima: C = J(4, 4, 0); _dvech_ipkron((1, 2 \ 3, 4), (0, 1 \ 1, 0), C); ok(C == (0, 1, 0, 2 \ 1, 0, 2, 0 \ 0, 3, 0, 4 \ 3, 0, 4, 0))
capture vima: _dvech_ipkron((1, 2), (1, 2), J(2, 2, 0))
assert _rc == 3200

* Row updates: v'Xb into the first columns of a row; P(k,.) times vec(Yb),
* added or subtracted; vec(Xb)'W diag(vec(Fb)).
vima: O = J(2, 3, 1); _dvech_vbx((1, 2), X, 1, 2, 2, 2, O); ok(O == (1, 1, 1 \ (1 :+ (1, 2) * X[|1,2 \ 2,3|]), 1))
capture vima: _dvech_vbx((1, 2), X, 2, 2, 2, 3, O)
assert _rc == 3301
vima: O = J(2, 4, 1); _dvech_vidvbx(1, A4, 2, X, 2, 1, 2, O, 1); ok(O[1,.] == 1 :+ A4[2,.] :* vecm(X[|2,1 \ 3,2|])' & O[2,.] == J(1, 4, 1))
vima: _dvech_vidvbx(0, A4, 2, X, 2, 1, 2, O, 1); ok(O == J(2, 4, 1))
capture vima: _dvech_vidvbx(1, A4, 5, X, 2, 1, 2, O, 1)
assert _rc == 3301
vima: Z = J(2, 4, 0); F = (1, 0 \ 2, 3); _dvech_vabdvc(X, 1, 2, B4, F, 1, 1, 2, 2, 1, Z)
vima: ok(Z[2,.] == (vecm(X[|1,2 \ 2,3|])' * B4) :* vecm(F)' & Z[1,.] == J(1, 4, 0))
vima: _dvech_vabdvc(X, 1, 2, B4, F, 1, 1, 2, 2, 0, Z); ok(Z == J(2, 4, 0))
capture vima: _dvech_vabdvc(X, 1, 2, B4[|1,1 \ 3,3|], F, 1, 1, 2, 2, 0, Z)
assert _rc == 3200
capture vima: _dvech_vabdvc(X, 1, 2, B4, F, 1, 1, 2, 3, 0, Z)
assert _rc == 3301

* Diagonal-vec updates of Hessian blocks.
vima: O = J(4, 4, 1); Xb = X[|1,1 \ 2,2|]; _dvech_vaxbx(X, 1, 1, A4, 1, 1, 2, O); ok(O == 1 :+ rowsof(vecm(Xb), 4) :* A4)
capture vima: _dvech_vaxbx(X, 1, 1, A4, 1, 1, 2, J(4, 3, 0))
assert _rc == 3200
capture vima: _dvech_vaxbx(X, 1, 1, A4, 2, 1, 2, O)
assert _rc == 3301
vima: O = J(5, 5, 7); _dvech_advbxcx(A4, X, 1, 1, 2, O, 2, 2); ok(O[|2,2 \ 5,5|] == A4 + I(4) :* rowsof(vecm(Xb), 4) & O[1,.] == J(1, 5, 7))
capture vima: _dvech_advbxcx(A4[|1,1 \ 3,3|], X, 1, 1, 2, O, 2, 2)
assert _rc == 3200
capture vima: _dvech_advbxcx(A4, X, 1, 1, 2, O, 3, 2)
assert _rc == 3301
vima: O = J(4, 4, 0); _dvech_vaxbvcx(J(2, 2, 1), 1, 1, J(4, 4, 1), J(2, 2, 1), 1, 1, 2, O, 1, 1); ok(O == J(4, 4, -0.5))
vima: O = J(4, 4, 0); Yb = X[|2,2 \ 3,3|]; _dvech_vaxbvcx(X, 1, 1, A4, X, 2, 2, 2, O, 1, 1)
vima: ok(O == -0.5 * rowsof(vecm(Xb), 4) :* A4 :* rowsof(vecm(Yb), 4)')
vima: z = (1 \ 0 \ 2 \ -1); O = J(4, 4, 0); _dvech_vaxbvcxp(X, 1, 1, A4, X, 2, 2, 2, z, B4, 1, 1, O, 1, 1)
vima: ok(mreldif(O, -0.5 * (rowsof(vecm(Xb), 4) :* A4 :* rowsof(vecm(Yb), 4)' + rowsof(z, 4) :* B4)) < 1e-15)
capture vima: _dvech_vaxbvcxp(X, 1, 1, A4, X, 2, 2, 2, (1, 0, 2, -1), B4, 1, 1, O, 1, 1)
assert _rc == 3200
capture vima: _dvech_vaxbvcxp(X, 1, 1, A4, X, 2, 2, 2, z, B4, 2, 1, O, 1, 1)
assert _rc == 3301
capture vima: _dvech_vaxbvcx(X, 1, 1, A4, X, 2, 2, 2, O, 2, 1)
assert _rc == 3301
