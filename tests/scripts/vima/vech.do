* Vech-space block kernels and the panel helpers: their results, in-place
* writes, and the refusals of blocks and panel ranges outside their matrices.
* One observation, so that the checks of return codes count it.
set obs 1
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
end

* Squared diagonal product (1 for an empty matrix), fill, sums, inner product.
vima: o = .; _dvech_d2p((2, 7 \ 1, 3), o); ok(o == 36)
vima: _dvech_d2p(J(0, 0, 0), o); ok(o == 1)
vima: M = J(2, 3, 0); _dvech_ipput(M, -1.5); ok(M == J(2, 3, -1.5))
vima: D = J(2, 2, 0); _dvech_ipadd3((1, 2 \ 3, 4), (10, 20 \ 30, 40), (100, 0 \ 0, 100), D); ok(D == (111, 22 \ 33, 144))
vima: _dvech_vcprod((1, 2, 3), (4 \ 5 \ 6), o); ok(o == 32)
capture vima: _dvech_ipadd3((1, 2 \ 3, 4), (1, 2), (1, 2 \ 3, 4), D)
assert _rc == 3200
capture vima: _dvech_vcprod((1, 2, 3), (4, 5), o)
assert _rc == 3200
capture vima: _dvech_d2p((1, 2, 3), o)
assert _rc == 3205
capture vima: _dvech_ipput(M, (1, 2))
assert _rc == 3204

* ||L b||^2 with L the lower triangle of A: A's upper element is not read.
vima: _dvech_ipsqf((1, 9 \ 2, 3), (1, 2 \ 3, 4), 2, o); ok(o == 333)
capture vima: _dvech_ipsqf((1, 9 \ 2, 3), (1, 2 \ 3, 4), 3, o)
assert _rc == 3200
* Block k of O is the outer product of row k; the other blocks stay.
vima: O = J(2, 4, -1); _dvech_vop((1, 2 \ 3, 4), 2, O); ok(O == (-1, -1, 9, 12 \ -1, -1, 12, 16))
capture vima: _dvech_vop((1, 2 \ 3, 4), 2, J(2, 3, 0))
assert _rc == 3200

* Hadamard products of blocks added into a block of C.
vima: A = (1, 2, 3 \ 4, 5, 6); B = (2, 2 \ 3, 3 \ 4, 4); C = J(3, 3, 1)
vima: _dvech_iphp(A, 1, 2, 2, 3, B, 2, 1, C, 2, 2); ok(C == (1, 1, 1 \ 1, 7, 10 \ 1, 21, 25))
vima: C0 = C; _dvech_iphp(A, 2, 1, 1, 3, B, 1, 1, C, 1, 1); ok(C == C0)
capture vima: _dvech_iphp(A, 1, 2, 2, 3, B, 2, 1, C, 2, 3)
assert _rc == 3200
vima: ok(C == C0)
vima: C = J(3, 3, 0); _dvech_iphpk(A, 1, 2, B, 2, 1, 2, C, 1, 2); ok(C == (0, 6, 9 \ 0, 20, 24 \ 0, 0, 0))
capture vima: _dvech_iphpk(A, 1, 2, B, 2, 1, 2, C, 3, 2)
assert _rc == 3301
capture vima: _dvech_iphpk(A, 1, 3, B, 2, 1, 2, C, 1, 1)
assert _rc == 3301

* Within-panel demeaning of the selected rows; a panel with one selected row
* becomes zero there and leaves its other rows alone.
vima: X = (1, 2 \ 3, 4 \ 5, 6 \ 7, 8); w = J(1, 2, 0)
vima: _DMD_PDmean_u((1, 2 \ 3, 4), X, (1, 1, 1, 0)', w); ok(X == (-1, -1 \ 1, 1 \ 0, 0 \ 7, 8))
* Panels outside X, a too-short work vector or selector, one column of
* ranges: refused before anything changes.
vima: X = (1, 2 \ 3, 4 \ 5, 6 \ 7, 8)
capture vima: _DMD_PDmean_u((1, 2 \ 3, 5), X, (1, 1, 1, 1)', w)
assert _rc == 3301
capture vima: _DMD_PDmean_u((0, 2), X, (1, 1, 1, 1)', w)
assert _rc == 3301
capture vima: _DMD_PDmean_u((1, 2), X, (1, 1, 1, 1)', 0)
assert _rc == 3200
capture vima: _DMD_PDmean_u((1, 2), X, (1, 1)', w)
assert _rc == 3200
capture vima: _DMD_PDmean_u((1 \ 2), X, (1, 1, 1, 1)', w)
assert _rc == 3200
vima: ok(X == (1, 2 \ 3, 4 \ 5, 6 \ 7, 8))

* Rows of B spread over the intervals t <= 1, 1 < t <= 2, t > 2.
vima: B = (1, 2 \ 3, 4 \ 5, 6 \ 7, 8); Ov = J(4, 6, 9)
vima: _DMD_GETvarsb_u(B, (0.5, 1, 1.5, 3)', (1, 2), Ov)
vima: ok(Ov == (1, 2, 0, 0, 0, 0 \ 3, 4, 0, 0, 0, 0 \ 0, 0, 5, 6, 0, 0 \ 0, 0, 0, 0, 7, 8))
vima: Ov = J(4, 6, 9); _DMD_GETvarsb_u(B, (0.5, 1, 1.5, 3)', J(1, 0, 0), Ov); ok(Ov == J(4, 6, 9))
capture vima: _DMD_GETvarsb_u(B, (0.5, 1, 1.5, 3)', (1, 2), J(4, 5, 0))
assert _rc == 3200
capture vima: _DMD_GETvarsb_u(B, (0.5, 1, 1.5)', (1, 2), Ov)
assert _rc == 3200
capture vima: _DMD_GETvarsb_u(B, (0.5, 1, 1.5, 3)', (1 \ 2), Ov)
assert _rc == 3200
