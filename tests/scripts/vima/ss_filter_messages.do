* A score requested without its matrix is named before the filter fails.
vima:
struct ssmod { pointer colvector p }
pointer scalar pv(transmorphic x)
{
    transmorphic y
    y = x
    return(&y)
}
void noscore()
{
    struct ssmod scalar M, F
    real scalar i
    M.p = J(57, 1, NULL)
    for (i = 1; i <= 57; i++) M.p[i] = pv(0)
    M.p[6] = pv(3); M.p[7] = pv(1); M.p[8] = pv(1); M.p[18] = pv(0.5)
    M.p[19] = pv(J(0, 0, .)); M.p[21] = pv(1); M.p[22] = pv(J(0, 0, .))
    M.p[27] = pv(1); M.p[28] = pv(1); M.p[31] = pv(J(3, 1, 0))
    M.p[34] = pv((1 \ 2 \ 3)); M.p[57] = pv(-99)
    F.p = J(19, 1, NULL)
    for (i = 1; i <= 19; i++) F.p[i] = pv(0)
    F.p[7] = pv(J(3, 2, 0)); F.p[8] = pv(J(2, 2, 0)); F.p[19] = pv(-99)
    _ss_evalfilter_u(M, F, 1, J(3, 1, 0))
}
end
capture noisily vima: noscore()
display _rc
