* The dynamic-panel kernels that describe the panels and build the lagged
* instruments: _xtdpd_getpinfoi(), _xtdpd_mkzlev_infoi(),
* _xtdpd_update_tinfoi() and _xtdpd_mkzi(), on a small two-panel fixture,
* with the refusals that keep them inside their matrices.
set obs 9
generate tv = cond(_n <= 5, _n, _n - 4)
generate double rel = .
generate s = "a"
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
// Two panels of rows 1-5 and 6-9, times 1..5 and 2..5; a third without
// usable rows. Columns: id, time, usable flag, time index.
D = (1, 1, 0, 1 \ 1, 2, 0, 2 \ 1, 3, 1, 3 \ 1, 4, 2, 4 \ 1, 5, 1, 5 \
     2, 2, 0, 2 \ 2, 3, 0, 3 \ 2, 4, 1, 4 \ 2, 5, 1, 5)
P = (1, 5, -1, -1, 9, 9, 9 \ 6, 9, -1, -1, 9, 9, 9)
tms = J(2, 3, 0)
_xtdpd_getpinfoi(P, D, tms, qv_varindex("rel"))
ok(P == (1, 5, 3, 3, 3, 1, 3 \ 6, 9, 8, 4, 2, 4, 5))
ok(tms == (4, 5, 6 \ 5, 6, 0))
ok(qv_data(., "rel")' == (-2, -1, 0, 1, 2, -2, -1, 0, 1))
// A panel without usable rows: counts 0, columns 3-4 untouched, its rows
// measured from the largest int.
D3 = D \ (3, 1, 0, 1 \ 3, 2, 0, 2)
P3 = P \ (10, 11, -1, -1, 9, 9, 9)
t3 = J(3, 3, 0)
_xtdpd_getpinfoi(P3, D3, t3, 99)
ok(P3[3, .] == (10, 11, -1, -1, 0, 6, 5) & t3[3, .] == (0, 0, 0))
// Usable rows counted for the levels are those whose flag equals 1.
L = (1, 5, 0, 0, 0 \ 6, 9, 0, 0, 0 \ 10, 11, 0, 0, 0)
_xtdpd_mkzlev_infoi(L, D3)
ok(L == (1, 5, 1, 2, 2 \ 6, 9, 3, 4, 2 \ 10, 11, 5, 4, 0))
end
* A panel without usable rows stores its times less the largest int.
set obs 11
vima:
D3 = (1, 1, 0, 1 \ 1, 2, 0, 2 \ 1, 3, 1, 3 \ 1, 4, 2, 4 \ 1, 5, 1, 5 \
     2, 2, 0, 2 \ 2, 3, 0, 3 \ 2, 4, 1, 4 \ 2, 5, 1, 5 \ 3, 1, 0, 1 \ 3, 2, 0, 2)
P3 = (1, 5, -1, -1, 9, 9, 9 \ 6, 9, -1, -1, 9, 9, 9 \ 10, 11, -1, -1, 9, 9, 9)
_xtdpd_getpinfoi(P3, D3, J(3, 3, 0), qv_varindex("rel"))
ok(qv_data((10 \ 11), "rel") == (1 - 2147483647 \ 2 - 2147483647))
end
drop in 10/11
vima:
// Lag table of periods 3, 4, 5 and a totals row: group 1 with lags from 2
// as far back as the data go gives the ranges (2..2), (2..3), (2..4);
// group 2 takes lag 1 only.
P = (1, 5, 3, 3, 3, 1, 3 \ 6, 9, 8, 4, 2, 4, 5)
LT = (3, 0, 0, 0, 7, 7, 7 \ 4, 0, 0, 0, 7, 7, 7 \ 5, 0, 0, 0, 7, 7, 7 \ 0, 0, 0, 0, 0, 0, 0)
_xtdpd_update_tinfoi(P, 2, 99, 1, 3, "tv", LT)
ok(LT[., 2..4] == (1, 2, 2 \ 2, 2, 3 \ 3, 2, 4 \ 6, 0, 0) & LT[1..3, 5..7] == J(3, 3, 7))
_xtdpd_update_tinfoi(P, 1, 1, 2, 3, "tv", LT)
ok(LT[., 5..7] == (1, 1, 1 \ 1, 1, 1 \ 1, 1, 1 \ 3, 0, 0) & LT[4, 2] == 6)
// A window no observation reaches: counts 0, the last lag below the first.
L0 = J(2, 4, 0)
L0[1, 1] = 3
_xtdpd_update_tinfoi(P, 5, 6, 1, 1, "tv", L0)
ok(L0 == (3, 0, 5, 4 \ 0, 0, 0, 0))
// The instruments: columns id, (unused), time index, group 1, group 2;
// the second panel's row 7 is missing in group 1.
DZ = (1, 0, 1, 10, 1.5 \ 1, 0, 2, 20, 2.5 \ 1, 0, 3, 30, 3.5 \ 1, 0, 4, 40, 4.5 \ 1, 0, 5, 50, 5.5 \
      2, 0, 2, 60, 6.5 \ 2, 0, 3, ., 7.5 \ 2, 0, 4, 80, 8.5 \ 2, 0, 5, 90, 9.5)
PZ = (P, (4, 5, 6 \ 5, 6, 0))
Z = J(5, 9, 0)
_xtdpd_mkzi(0, 9, DZ, PZ, LT, 2, Z)
// Each period has its own block: the third period's (lags 4, 3, 2) starts
// after 1 + 2 columns. Lags reaching into the first panel, or onto a
// missing value, give 0.
ok(Z == (10, 0, 0, 0, 0, 0, 2.5, 0, 0 \
         0, 10, 20, 0, 0, 0, 0, 3.5, 0 \
         0, 0, 0, 10, 20, 30, 0, 0, 4.5 \
         0, 0, 60, 0, 0, 0, 0, 7.5, 0 \
         0, 0, 0, 0, 60, 0, 0, 0, 8.5))
// Only the periods' blocks are written.
Z1 = J(5, 6, -1)
_xtdpd_mkzi(0, 6, DZ, PZ, LT, 1, Z1)
ok(Z1 == (10, -1, -1, -1, -1, -1 \ -1, 10, 20, -1, -1, -1 \ -1, -1, -1, 10, 20, 30 \
          -1, 0, 60, -1, -1, -1 \ -1, -1, -1, 0, 60, 0))
// Lags reaching before the first data row give 0.
Zb = J(1, 3, 9)
_xtdpd_mkzi(0, 3, (1, 0, 1, 4 \ 1, 0, 2, 5), (1, 2, 2, 1, 1, 1, 1, 3), (2, 3, 1, 3 \ 0, 3, 0, 0), 1, Zb)
ok(Zb == (0, 0, 4))
end
* A period without a row of the lag table keeps the group's last lag range
* (0 to 0 before the first one found).
vima:
DQ = (1, 0, 1, 10 \ 1, 0, 2, 20 \ 1, 0, 3, 30 \ 1, 0, 4, 40)
PQ = (1, 4, 3, 3, 2, 1, 2, 4, 5)
Zq = J(2, 2, 9)
_xtdpd_mkzi(0, 2, DQ, PQ, (3, 1, 1, 1 \ 5, 1, 1, 1 \ 0, 2, 0, 0), 1, Zq)
ok(Zq == (20, 9 \ 9, 30))
Zq = J(2, 1, 9)
_xtdpd_mkzi(0, 1, DQ, PQ, (5, 1, 1, 1 \ 0, 1, 0, 0), 1, Zq)
ok(Zq == (30 \ 40))
// Z too small: the rows that fit are written, nothing beyond them.
Zs = J(4, 9, 0)
Zfull = J(5, 9, 0)
_xtdpd_mkzi(0, 9, DZ, PZ, LT, 2, Zfull)
end
capture vima: _xtdpd_mkzi(0, 9, DZ, PZ, LT, 2, Zs)
assert _rc == 3200
vima: ok(Zs[1..3, .] == Zfull[1..3, .] & Zs[4, 1..6] == Zfull[4, 1..6])
* A data row whose time passes the period it should hold.
capture noisily vima: _xtdpd_mkzi(0, 1, (1, 0, 1, 4 \ 1, 0, 3, 5), (1, 2, 2, 1, 1, 1, 1, 3), (2, 1, 1, 1 \ 0, 1, 0, 0), 1, J(1, 1, 0))
assert _rc == 3999

* Refusals: the code of each call.
vima: V = .
vima: qv_view(V, ., "tv")
local ok = 1
foreach c in ///
    "3200 _xtdpd_getpinfoi(P, D, J(2, 2, 0), 1)" ///
    "3200 _xtdpd_getpinfoi((1, 12, 0, 0, 0, 0, 0), D, J(1, 5, 0), 1)" ///
    "3200 _xtdpd_getpinfoi(P[., 1..6], D, tms, 1)" ///
    `"3253 _xtdpd_getpinfoi(P, "D", tms, 1)"' ///
    "3204 _xtdpd_getpinfoi(P, D, tms, (1, 2))" ///
    "3103 _xtdpd_getpinfoi(P, V, tms, 1)" ///
    "3200 _xtdpd_mkzlev_infoi(J(2, 4, 1), D)" ///
    `"3500 _xtdpd_update_tinfoi(P, 2, 99, 1, 3, "nosuch", LT)"' ///
    `"3200 _xtdpd_update_tinfoi(P, 2, 99, 3, 3, "tv", LT)"' ///
    `"3200 _xtdpd_update_tinfoi(P, 2, 99, 1, 4, "tv", LT)"' ///
    `"3200 _xtdpd_update_tinfoi(P, 2, 99, 0, 3, "tv", LT)"' ///
    "3254 _xtdpd_update_tinfoi(P, 2, 99, 1, 3, 1, LT)" ///
    `"3204 _xtdpd_update_tinfoi(P, (2, 2), 99, 1, 3, "tv", LT)"' ///
    "3200 _xtdpd_mkzi(0, 9, DZ, PZ, LT, 2, J(5, 8, 0))" ///
    "3200 _xtdpd_mkzi(0, 9, DZ, PZ, LT, 3, J(5, 9, 0))" ///
    "3200 _xtdpd_mkzi(0, 9, DZ, PZ[., 1..9], LT, 2, J(5, 9, 0))" ///
    `"3253 _xtdpd_mkzi("0", 9, DZ, PZ, LT, 2, J(5, 9, 0))"' ///
    "3204 _xtdpd_mkzi(0, 9, DZ, PZ, LT, (2, 2), J(5, 9, 0))" ///
    "3103 _xtdpd_mkzi(0, 9, DZ, PZ, LT, 2, V)" {
    gettoken want call : c
    capture vima: `call'
    if _rc != `want' {
        display as error `"`call' gave `=_rc', not `want'"'
        local ok = 0
    }
}
if !`ok' error 9
* The lag table and Z are as they were after the refusals.
vima: ok(LT[., 2..4] == (1, 2, 2 \ 2, 2, 3 \ 3, 2, 4 \ 6, 0, 0))
