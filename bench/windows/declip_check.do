* Run by bench/windows.py after the paste: 10 copied and 10 pasted variables
* of 100,000 observations, the last pasted cell read back; a file says so.
capture assert c(k) == 20 & _N == 100000
if _rc == 0 capture assert abs(var20[_N] - (_N * 1.25 + 10 / 8)) < 1e-6
if _rc == 0 {
    tempname f
    file open `f' using declip_ok.txt, write text replace
    file write `f' "ok" _n
    file close `f'
}
