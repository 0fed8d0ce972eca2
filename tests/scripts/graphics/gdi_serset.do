* gdi serset plots, contours, areas and scales: arguments, return codes,
* the serset current before a plot, jitter seeds and r()
set obs 5
gen x = _n
gen y = _n^2
gen lab = _n
gen str3 s = "a" + string(_n)
replace y = . in 3
serset create y x lab s
local id = r(id)
serset create x y
local other = r(id)

* with no graph open the plots are refused; natscale still answers
capture gdi scatter `id' 2 1
assert _rc == 198
gdi natscale 0 1 1
assert r(n) == 2 & r(min) == 0 & r(max) == 1 & r(delta) == 1

gdi init 5.5 4 255 255 255
gdi xbeta = 5000
gdi ybeta = 1000
gdi symbol = circle

* every plot runs and leaves the serset current before it current
foreach cmd in "scatter `id' 2 1" "scatterline `id' 2 1" "scattervalue `id' 2 1 3"       ///
    "scattervalue `id' 2 1 4 %-5s" "extscattervalue `id' 2 1 3 %9.2f" "scatterweight `id' 2 1 3 0.5" ///
    "pointcloud `id' 1 0 0 0 32000 20000" "filledcontour `id' 0 2 1" "linecontour `id' 2 1 3 1" ///
    "areas `id' 1 2 1 5 0 1 0 0 1" "scatterl `id' 2 1" {
    gdi `cmd'
    serset
    assert r(id) == `other'
}
* a serset that does not exist draws nothing
gdi scatter 1999 1 2
serset
assert r(id) == `other'

* argument errors: a table of cases and their codes
program gdi_rc
    gettoken code 0 : 0
    capture gdi `0'
    if _rc != `code' {
        di as error "gdi `0': `=_rc' where `code' was expected"
        exit 9
    }
end
gdi_rc 198 scatter `id' 2
gdi_rc 198 scatter `id' 2 x
gdi_rc 101 scatter `id' 2 1 9
gdi_rc 198 scatterweight `id' 2 1 3 .
gdi_rc 111 scattervalue 1999 2 1 3
gdi_rc 111 scattervalue `id' 2 1 9
gdi_rc 120 scattervalue `id' 2 1 4 %9.2f
gdi_rc 120 scattervalue `id' 2 1 3 %5s
gdi_rc 120 scattervalue `id' 2 1 3 9.2f
gdi_rc 100 scatterlabel `id' 2 1 3
gdi_rc 4009 scatterlabel `id' 2 1 3 __key(1)
gdi_rc 198 areas `id' 1 2 1 5 0 1 0 . 1
gdi_rc 101 areas `id' 1 2 1 5 0 1 0 0 1 2
gdi_rc 198 filledcontour `id' 1.5 2 1
gdi_rc 198 natscale 0 . 5
gdi_rc 101 natscale 0 1 2 3
gdi_rc 101 natscale 0 1 2 3
serset
assert r(id) == `other'

* labels from a class object: keys __D_1, __D_2 ...
.lab = .null.new
.lab.Declare __D_1 = "one"
.lab.Declare __D_2 = "two"
local h `.lab.objkey'
gdi scatterlabel `id' 2 1 3 `h'
gdi extscatterlabel `id' 2 1 3 `h'

* jitter: the same seed gives the same points and moves the seed on
gdi gm_jitter = 3
gdi jitterseed = 12345
gdi scatter `id' 2 1
local after = "`gdi(jitterseed)'"
assert `after' != 12345
gdi jitterseed = 12345
gdi scatter `id' 2 1
assert "`gdi(jitterseed)'" == "`after'"
* without jitter the seed stays
gdi gm_jitter = 0
gdi jitterseed = 777
gdi scatter `id' 2 1
assert "`gdi(jitterseed)'" == "777"

* scales
gdi natscale 0 100 5
assert r(n) == 6 & r(min) == 0 & r(max) == 100 & r(delta) == 20
gdi natscale -7.3 -0.4 5
assert r(n) == 5 & r(min) == -8 & r(max) == 0 & r(delta) == 2
gdi natscale 5 5 1
assert r(n) == 2 & r(min) == 5 & r(max) == 5 & r(delta) == 0
* tsnatscale answers as _tsnatscale and never fails
gdi tsnatscale 0 100 5, monthly
assert r(delta) < .
capture gdi tsnatscale 0 100 5, monthly daily
assert _rc == 0
gdi end
