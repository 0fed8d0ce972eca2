* Path built-ins: suffixes, base names, joins and the argument checks.
vima: if (pathjoin("/a/b", "../x") != "/a/x") exit(9)
vima: if (pathjoin("/a/b/", "../../x") != "/x") exit(9)
vima: if (pathjoin("", "x") != "x" | pathjoin("a", "") != "a" | pathjoin("a", "b") != "a/b") exit(9)
vima: if (pathsuffix("a.b/c") != "" | pathsuffix(".profile") != "" | pathsuffix("x.toolongext1") != "") exit(9)
vima: if (pathsuffix("d/f.txt") != ".txt" | pathsuffix("f.vlib") != ".vlib") exit(9)
vima: if (pathrmsuffix("x.toolongext1") != "x" | pathrmsuffix("") != "" | pathrmsuffix("a.b/c") != "a.b/c") exit(9)
vima: if (pathbasename("/a/b/c.do") != "c.do" | pathbasename("c") != "c") exit(9)
vima: if (pathasciisuffix("x.ADO") != 0 | pathasciisuffix("x.ado") != 1 | pathasciisuffix("x.csv") != 1) exit(9)
vima: if (pathorvexsuffix("x.vlib") != 1 | pathorvexsuffix("x.csv") != 0) exit(9)
vima: if (adosubdir("s2color.style") != "style" | adosubdir("program.ado") != "p" | adosubdir("") != "") exit(9)
vima: if (pathisabs("/tmp") != 1 | pathisabs("tmp") != 0 | pathisabs("http://h/x") != 1) exit(9)
vima: if (pathisurl("http://h/x") != 1 | pathisurl("/h") != 0) exit(9)
capture vima: pathsuffix(1)
if !(_rc == 3254) error 9
capture vima: pathsuffix(("a", "b"))
if !(_rc == 3204) error 9
capture vima: pathrmsuffix(499 * "a")
if !(_rc == 3300) error 9
capture vima: pathbasename(499 * "a")
if !(_rc == 3300) error 9
capture vima: pathjoin(250 * "a", 249 * "b")
if !(_rc == 3300) error 9
vima: if (pathjoin(250 * "a", 248 * "b") != 250 * "a" + "/" + 248 * "b") exit(9)
