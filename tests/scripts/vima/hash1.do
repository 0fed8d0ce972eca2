* hash1(): the one-at-a-time hash of the bytes of a value, checked
* against hash1_cases.py, which wrote this file; then the argument
* checks and their return codes.
vima: if (hash1("a") != 3392050243) exit(9)
vima: if (hash1("") != 1) exit(9)
vima: if (hash1(J(0, 0, .)) != 1) exit(9)
vima: if (hash1("abc") != 3977453404) exit(9)
vima: if (hash1(("ab", "c")) != 3977453404) exit(9)
vima: if (hash1(("ab" \ "c")) != 3977453404) exit(9)
vima: if (hash1(1) != 3850450010) exit(9)
vima: if (hash1(1, ., 2) != 3850450010) exit(9)
vima: if (hash1(1, ., .) != 3850450010) exit(9)
vima: if (hash1(1, ., 1) != 3786025246) exit(9)
vima: if (hash1((1, 2 \ 3, 4)) != 2849141091) exit(9)
vima: if (hash1((1, 2 \ 3, 4), ., 1) != 320847593) exit(9)
vima: if (hash1(-0.5) != 2901661024) exit(9)
vima: if (hash1(1 + 2i) != 2979276424) exit(9)
vima: if (hash1((1 + 2i, 3 - 4i)) != 2420587961) exit(9)
vima: if (hash1(1 + 2i, ., 1) != 1823700472) exit(9)
vima: if (hash1(NULL) != 1) exit(9)
vima: if (hash1("abc", 10) != 10) exit(9)
vima: if (hash1("abc", 2.9) != 2) exit(9)
vima: if (hash1("abc", 1) != 1) exit(9)
vima: if (hash1("the quick brown fox", 2147483647) != 1682628451) exit(9)
vima: if (hash1((1, 2 \ 3, 4), 1000, 2) != 664) exit(9)
vima: if (hash1("x", 2147483647) > 2147483647) exit(9)
vima:
struct pt { real scalar x }
function hash_struct() { struct pt scalar p; return(hash1(p)); }
end
capture vima: hash1("a", 0)
if !(_rc == 3300) error 9
capture vima: hash1("a", -1)
if !(_rc == 3300) error 9
capture vima: hash1("a", 2147483648)
if !(_rc == 3300) error 9
capture vima: hash1("a", ., 3)
if !(_rc == 3300) error 9
capture vima: hash1("a", ., 0)
if !(_rc == 3300) error 9
capture vima: hash1("a", "b")
if !(_rc == 3253) error 9
capture vima: hash1("a", (1, 2))
if !(_rc == 3204) error 9
capture vima: hash1("a", ., "1")
if !(_rc == 3253) error 9
capture vima: hash1("a", ., (1, 2))
if !(_rc == 3204) error 9
capture vima: hash_struct()
if !(_rc == 3250) error 9
