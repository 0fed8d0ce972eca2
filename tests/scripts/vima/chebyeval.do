* chebyeval() against numpy's chebval (chebyeval_cases.py wrote the values),
* its missing results and checks; valofexternal() by name.
vima:
if (chebyeval((2, 0, 1), -1, 1, (0.5, -1, 1, 0)) != (0.5, 2, 2, 0)) exit(9)
x = chebyeval((1.5, -0.25, 0.75, 2, -1), 0, 3, (0.1 \ 1.7 \ 2.9))
if (mreldif(x, (0.53391604938271886 \ -1.6480098765432096 \ 1.8758419753086417)) > 1e-14) exit(9)
if (chebyeval(4, 2, 5, 3) != 2) exit(9)
if (chebyeval((2, 0, 1), -1, 1, (1.5, ., -1.5)) != (., ., .)) exit(9)
if (chebyeval((2, 0, 1), 1, 1, (0, 1)) != (., .)) exit(9)
if (chebyeval((2, ., 1), -1, 1, 0) != .) exit(9)
if (chebyeval((2, 0, 1), ., 1, 0) != .) exit(9)
ext_a = (1, 2 \ 3, 4)
if (valofexternal("ext_a") != (1, 2 \ 3, 4)) exit(9)
y = valofexternal("ext_a")
y[1, 1] = 9
if (ext_a[1, 1] != 1) exit(9)
z = valofexternal("no_such_name")
if (rows(z) != 0 | cols(z) != 0) exit(9)
z = valofexternal("a2345678901234567890123456789012")
if (rows(z) != 0 | cols(z) != 0) exit(9)
end
capture vima: chebyeval((2, 0, 1), -1, 1, J(0, 1, .))
if !(_rc == 3200) error 9
capture vima: chebyeval(J(1, 0, .), -1, 1, 1)
if !(_rc == 3200) error 9
capture vima: chebyeval((2 \ 1), -1, 1, 1)
if !(_rc == 3204) error 9
capture vima: chebyeval((2, 1), "-1", 1, 1)
if !(_rc == 3253) error 9
foreach n in "a b" "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa" "1abc" "a.b" "" {
    capture vima: valofexternal("`n'")
    if !(_rc == 3300) error 9
}
capture vima: valofexternal(1)
if !(_rc == 3254) error 9
