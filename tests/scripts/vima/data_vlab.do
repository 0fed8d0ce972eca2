* Value labels from Vima, checked against label list.
clear
vima: qv_vlmodify("yn", (0 \ 1 \ .a), ("no" \ "yes" \ "miss"))
label list yn
vima: if (qv_vlexists("yn") != 1 | qv_vlexists("nosuch") != 0) exit(9)
vima: if (qv_vlmap("yn", (1, 0 \ .a, 2.5)) != ("yes", "no" \ "miss", "")) exit(9)
vima: if (qv_vlmap("nosuch", (1, 2)) != ("", "")) exit(9)
vima: if (qv_vlsearch("yn", ("yes", "miss", "zz")) != (1, .a, .)) exit(9)
vima: qv_vlload("yn", v = ., t = .)
vima: if (v != (0 \ 1 \ .a) | t != ("no" \ "yes" \ "miss")) exit(9)
vima: qv_vlload("nosuch", v, t)
vima: if (rows(v) != 0 | cols(v) != 1 | rows(t) != 0 | isstring(t) != 1) exit(9)
* The same value twice keeps the second text; an empty text removes a
* mapping, and a label left empty is dropped.
vima: qv_vlmodify("yn", (1 \ 1), ("one" \ "uno"))
label list yn
vima: if (qv_vlmap("yn", 1) != "uno") exit(9)
vima: qv_vlmodify("yn", 0, "")
vima: if (qv_vlsearch("yn", "no") != .) exit(9)
vima: qv_vlmodify("yn", (1 \ .a), ("" \ ""))
vima: if (qv_vlexists("yn") != 0) exit(9)
capture label list yn
if _rc != 111 error 9
* Values from a view.
set obs 2
gen x = _n
vima: qv_view(X, ., "x")
vima: qv_vlmodify("xl", X, ("a" \ "b"))
vima: if (qv_vlmap("xl", X) != ("a" \ "b")) exit(9)
vima: qv_vldrop("xl")
vima: qv_vldrop("xl")
vima: if (qv_vlexists("xl") != 0) exit(9)
* A change that the label store cannot take changes nothing: here the
* second row would pass the entry limit, so the first row's new text is
* not kept either.
vima: qv_vlmodify("big", (1::65536), J(65536, 1, "a"))
capture noisily vima: qv_vlmodify("big", (1 \ 70000), ("b" \ "c"))
assert _rc == 134
vima: if (qv_vlmap("big", (1, 65536, 70000)) != ("a", "a", "")) exit(9)
* Argument checks.
capture vima: qv_vlexists("a b")
assert _rc == 3300
capture vima: qv_vlmodify("l", (1, 2), "a")
assert _rc == 3203
capture vima: qv_vlmodify("l", (1 \ 2), "a")
assert _rc == 3200
capture vima: qv_vlmap("l", "a")
assert _rc == 3253
