* Estimation state records and e() matrices from Vima.
set obs 20
generate x = _n
generate z = mod(_n * 7, 11)
generate y = 2 * x + z + mod(_n * 3, 5)
regress y x z

* The regression record and the variance matrix under new names.
vima: num = txt = .
vima: if (qv_sys_getusb("regress", num, txt) != 0) exit(9)
vima: if (cols(num) != 31 | num[3] != 2 | txt[1] != "y") exit(9)
vima: if (qv_sys_putusb("regress", num, txt) != 110) exit(9)
vima: if (qv_sys_putusb("reg2", num, txt) != 0) exit(9)
vima: n2 = t2 = .
vima: if (qv_sys_getusb("reg2", n2, t2) != 0 | n2 != num | t2 != txt) exit(9)
vima: if (qv_sys_getusb("VCE", num, txt) != 0) exit(9)
vima: if (qv_sys_putusb("VCE2", num, txt) != 0) exit(9)
vima: if (qv_sys_getusb("VCE2", n2, t2) != 0 | n2 != num) exit(9)
vima: if (qv_sys_getusb("nosuch", num, txt) != 111 | cols(num) != 0) exit(9)

* Bad vectors: a size word that is not ".", a newer format, too few numbers.
vima: qv_sys_getusb("VCE", num, txt)
vima: bad = num
vima: bad[4] = 0
vima: if (qv_sys_putusb("V3", bad, txt) != 459) exit(9)
vima: bad = num
vima: bad[1] = 3
vima: if (qv_sys_putusb("V3", bad, txt) != 610) exit(9)
vima: if (qv_sys_putusb("V3", (1, 2, 3), txt) != 459) exit(9)
vima: if (qv_sys_putusb("V3", (1, 1, 99, .), txt) != 459) exit(9)
capture vima: qv_sys_putusb("V3", (1 \ 2), txt)
assert _rc == 3202
capture vima: qv_sys_putusb("V3", num, 1)
assert _rc == 3254
capture vima: qv_sys_putusb(1, num, txt)
assert _rc == 3254
vima: if (rows(qv_dir("global", "typeusb", "V3")) != 0) exit(9)

* The coefficient stripe.
vima: if (qv_sys_getusbstripe("colnames", num, txt) != 0 | txt != ("x", "z", "_cons")) exit(9)
vima: if (qv_sys_putusbstripe("cn2", num, txt) != 0) exit(9)
vima: if (qv_sys_getusbstripe("cn2", n2, t2) != 0 | n2 != num | t2 != txt) exit(9)
vima: if (qv_sys_getusbstripe("regress", num, txt) != 111) exit(9)

* Value labels kept with estimation results.
vima: if (qv_sys_putusbvlab("lab", (1, 0, 20, ., 2, 2, 1), ("two", "one")) != 0) exit(9)
vima: if (qv_sys_getusbvlab("lab", num, txt) != 0) exit(9)
vima: if (num[(5, 6, 7)] != (2, 1, 2) | txt != ("one", "two")) exit(9)
vima: if (qv_dir("global", "typeusbvlab", "*") != "lab") exit(9)

* e() matrices are named e(name).
vima: qv_matrix("e(mym)", (1, 2 \ 3, 4))
vima: if (qv_sys_getematrix("e(mym)", num, txt) != 0) exit(9)
vima: if (num[(7, 8)] != (2, 2) | num[(10, 11, 12, 13)] != (1, 2, 3, 4)) exit(9)
vima: if (qv_sys_getematrix("mym", num, txt) != 111) exit(9)
vima: qv_sys_getematrix("e(mym)", num, txt)
vima: if (qv_sys_putematrix("e(mym)", num, txt) != 110) exit(9)
vima: if (qv_sys_putematrix("mym2", num, txt) != 110) exit(9)
vima: if (qv_sys_putematrix("e(mym2)", num, txt) != 0) exit(9)
matrix M2 = e(mym2)
assert M2[2, 1] == 3

* The last estimation command.
vima: if (qv_sys_lastest() != ("regress", "f")) exit(9)
vima: if (qv_sys_lastest(("probit", "t"), 1) != 1) exit(9)
vima: if (qv_sys_lastest() != ("probit", "t")) exit(9)
vima: if (qv_sys_lastest(("nosuch", "t"), 1) != 0) exit(9)
vima: if (qv_sys_lastest(("logit", "x"), 1) != 0) exit(9)
vima: if (qv_sys_lastest(("logit", "f"), 0) != 1) exit(9)
vima: if (qv_sys_lastest() != ("probit", "t")) exit(9)
capture vima: qv_sys_lastest(("logit", "f"))
assert _rc == 3001
vima: qv_eclear()
vima: if (qv_sys_lastest() != ("", "")) exit(9)

* The records of the multinomial and ordered fits carry their own types:
* the multinomial record its outcome count, the ordered one its category
* values and count.
clear
set obs 30
generate x = mod(_n * 7, 13)
generate yo = 1 + (x > 4) + (x > 8)
replace yo = 3 in 1
replace yo = 1 in 30
quietly _mlogit yo x
vima: num = txt = .
vima: if (qv_sys_getusb("mlogit", num, txt) != 0 | num[3] != 4 | num[5] != 3) exit(9)
quietly _oprobit yo x
vima: if (qv_sys_getusb("oprobit", num, txt) != 0 | num[3] != 7) exit(9)
vima: if (cols(num) != 105 | num[(5, 6, 7)] != (1, 2, 3) | num[105] != 3) exit(9)
