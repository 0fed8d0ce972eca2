* Vima expressions as a user types them: operator precedence and grouping,
* power and unary minus, literals, the conditional, joins and ranges,
* subscripts read and stored, chained assignment, and ++/-- whose postfix
* forms take effect after the whole expression.
vima: if (1 + 2 * 3 != 7) exit(9)
vima: if (2^3^2 != 64) exit(9)
vima: if (-2^2 != -4) exit(9)
vima: if (2^0.5 != sqrt(2) | 10^100 != 1e100 | (-2)^65 != -2^64 * 2) exit(9)
vima: if ((2, 10):^(0.5, -100) != (sqrt(2), 1e-100)) exit(9)
vima: if (10 - 4 - 3 != 3) exit(9)
vima: if (8 / 4 / 2 != 1) exit(9)
vima: if ((1 + 2) * 3 != 9) exit(9)
vima: if (-.  != .) exit(9)
vima: if (0 ? 5 : 0 ? 6 : 7 != 7) exit(9)
vima: if ((1 ? "yes" : "no") != "yes") exit(9)
vima: if ("a" * 3 != "aaa" | 2 * "ab" != "abab") exit(9)
vima: if ("a" + "b" != "ab") exit(9)
vima: x = 1, 2 \ 3, 4
vima: if (rows(x) != 2 | cols(x) != 2 | x[2,1] != 3) exit(9)
vima: if (x[,2] != (2 \ 4)) exit(9)
vima: if (x[1,] != (1, 2)) exit(9)
vima: if (x' != (1, 3 \ 2, 4)) exit(9)
vima: if (x'x != (10, 14 \ 14, 20)) exit(9)
vima: if (cols(1..4) != 4 | rows(1::4) != 4) exit(9)
vima: x[2,] = (7, 8)
vima: if (x != (1, 2 \ 7, 8)) exit(9)
vima: v = 1, 2, 3
vima: v[2] = 9
vima: if (v != (1, 9, 3) | v[3] != 3) exit(9)
vima: v[|2|] = 4
vima: if (v[|2|] != 4) exit(9)
vima: a = b = 3
vima: if (a != 3 | b != 3) exit(9)
* postfix ++ and -- change the variable after the expression
vima: i = 1
vima: j = i++
vima: if (j != 1 | i != 2) exit(9)
vima: k = i++ + i++
vima: if (k != 4 | i != 4) exit(9)
vima: k = ++i
vima: if (k != 5 | i != 5) exit(9)
vima: i--
vima: if (i != 4) exit(9)
* an expression continued after a trailing operator
vima:
t = 1 +
    2
end
vima: if (t != 3) exit(9)
* pointers: address, dereference and a store through one
vima: p = &t
vima: *p = 9
vima: if (t != 9 | *p != 9) exit(9)
* an address or dereference right after a comparison or a Kronecker product
vima: if (!(p == &t) | p != &t | &t != p | (p == &t) + 1 != 2) exit(9)
vima: q = &x
vima: if ((p == &t & q == &x) != 1 | (p == &x | q == &t) != 0) exit(9)
vima: if ((2 # *p) != 18 | (2 # -3) != -6 | (3 > -*p) != 1) exit(9)
* negation keeps a complex value complex: a complex target takes it
vima:
complex scalar negc(complex scalar z) {
    complex scalar c
    c = -z
    return(c)
}
end
vima: if (negc(2i) != -2i) exit(9)
