* Saved anova and manova designs of all four forms through Vima: taken out
* with qv_sys_getusb(), put back under another name with qv_sys_putusb() they
* give the same buffers again; a buffer as a big-endian machine writes it is
* swapped back; a design kept aside and restored after other results is used
* by anovadef; a version-10 buffer is refused by the current form.
set obs 40
generate a = mod(_n, 3) + 1
generate b = mod(floor(_n/3), 2) + 1
generate double x = sin(_n)
generate double y = a + 2*b + mod(_n*7, 11)/3 + x
generate double y2 = a - b + mod(_n*5, 13)/4

vima:
// The unsigned little-endian number of n bytes at offset at (0-based) of s.
real scalar le(string scalar s, real scalar at, real scalar n) {
    real scalar v, i
    v = 0
    for (i = n; i >= 1; i--) v = v*256 + ascii(substr(s, at + i, 1))
    return(v)
}
// s with its n bytes at offset at in reverse order.
string scalar sw(string scalar s, real scalar at, real scalar n) {
    real scalar i
    string scalar r
    r = ""
    for (i = n; i >= 1; i--) r = r + substr(s, at + i, 1)
    return(substr(s, 1, at) + r + substr(s, at + n + 1, .))
}
// Every int16 of s swapped.
string scalar sw16(string scalar s) {
    real scalar i
    for (i = 0; i + 1 < strlen(s); i = i + 2) s = sw(s, i, 2)
    return(s)
}
// A term chain as a big-endian writer stores it; the cells of a record
// start k*n bytes after its 14-byte header (k 3 in version-10 chains, 4 in
// current ones).
string scalar bechain(string scalar c, real scalar k) {
    real scalar off, len, n, E, i, e, cell
    off = 0
    while (1) {
        len = le(c, off, 4)
        c = sw(c, off, 4)
        if (len == 0) break
        n = le(c, off + 10, 1)
        E = le(c, off + 11, 2)
        c = sw(sw(sw(c, off + 4, 4), off + 8, 2), off + 11, 2)
        for (i = 0; i < n; i++) c = sw(c, off + 14 + 2*i, 2)
        cell = off + 14 + k*n
        for (e = 0; e < E; e++) {
            c = sw(c, cell, 2)
            for (i = 0; i < n; i++) c = sw(sw(c, cell + 2 + 6*i, 2), cell + 4 + 6*i, 4)
            cell = cell + 2 + 6*n
        }
        off = off + len
    }
    return(c)
}
// The design under name taken out, put back as name2 and as the big-endian
// copy name3; both give the first buffers back.
void roundtrip(string scalar name, real scalar tag, real scalar fmt) {
    real rowvector R, R2, Rb
    string rowvector T, T2, Tb
    R = .
    T = ""
    if (qv_sys_getusb(name, R, T) != 0) exit(9)
    if (R[1] != fmt | R[3] != tag | R[5] != 2 | cols(T) != 4) exit(9)
    if (qv_sys_putusb(name + "2", R, T) != 0) exit(9)
    R2 = .
    T2 = ""
    if (qv_sys_getusb(name + "2", R2, T2) != 0 | R2 != R | T2 != T) exit(9)
    Rb = R
    Rb[5] = 1
    if (tag == 14 | tag == 18) Tb = (T[1], sw16(T[2]), T[3], bechain(T[4], tag == 14 ? 3 : 4))
    else Tb = (sw16(T[1]), T[2], bechain(T[3], tag == 16 ? 3 : 4), sw16(T[4]))
    if (Tb == T) exit(9)
    if (qv_sys_putusb(name + "3", Rb, Tb) != 0) exit(9)
    R2 = .
    T2 = ""
    if (qv_sys_getusb(name + "3", R2, T2) != 0 | R2 != R | T2 != T) exit(9)
    if (qv_sys_putusb(name + "2", R, T) != 110) exit(9)
}
end

* The current anova form.
quietly _regress y i.a##i.b c.x
quietly _reg_to_anova, buildit
vima: roundtrip("yanova", 18, 2)
* Kept aside, the design, the regression record and the variable names
* restore the anova after other results.
anovadef
local want "`r(tid1)'|`r(tid4)'|`r(tid9)'|`r(tid12)'|`r(tid13)'"
assert "`want'" == "(a==1)|(b==1)|(a==2)*(b==2)|x|1"
vima:
R = T = G = GT = S = ST = .
if (qv_sys_getusb("yanova", R, T) != 0) exit(9)
if (qv_sys_getusb("regress", G, GT) != 0) exit(9)
if (qv_sys_getusbstripe("vns", S, ST) != 0) exit(9)
end
quietly _regress y x
capture anovadef
assert _rc == 301
vima:
qv_eclear()
if (qv_sys_putusb("regress", G, GT) != 0) exit(9)
if (qv_sys_putusbstripe("vns", S, ST) != 0) exit(9)
if (qv_sys_putusb("yanova", R, T) != 0) exit(9)
if (qv_sys_lastest(("yanova", "t"), 1) != 1) exit(9)
end
anovadef
assert "`r(tid1)'|`r(tid4)'|`r(tid9)'|`r(tid12)'|`r(tid13)'" == "`want'"

* The version-10 anova form; its buffer is refused by the current form.
quietly _anova10 y a b
vima: roundtrip("anova", 14, 1)
vima:
R = T = .
if (qv_sys_getusb("anova", R, T) != 0) exit(9)
R[3] = 18
if (qv_sys_putusb("anova4", R, T) != 9887) exit(9)
if (rows(qv_dir("global", "typeusb", "anova4")) != 0) exit(9)
end

* The manova forms.
quietly _manova y y2 = i.a i.b c.x
vima: roundtrip("zmanova", 19, 2)
quietly _manova10 y y2 = a b
vima: roundtrip("manova", 16, 1)
anovadef
local want "`r(tid1)'|`r(tid2)'|`r(tid6)'"
assert "`want'" == "1|(a==1)|(b==2)"
vima:
R = T = G = GT = S = ST = .
if (qv_sys_getusb("manova", R, T) != 0) exit(9)
if (qv_sys_getusbstripe("mvn", S, ST) != 0) exit(9)
qv_eclear()
if (qv_sys_putusbstripe("mvn", S, ST) != 0) exit(9)
if (qv_sys_putusb("manova", R, T) != 0) exit(9)
if (qv_sys_lastest(("manova", "t"), 1) != 1) exit(9)
end
anovadef
assert "`r(tid1)'|`r(tid2)'|`r(tid6)'" == "`want'"
