* as-is .gph files: _asis save and use, the header checks and their
* messages, streams of the other byte order, and damaged files
set obs 1
program define mkgph
    args name
    mac shift
    quietly file open f using `name'.gph, write binary replace
    foreach b in `*' {
        file write f %1bu (`b')
    }
    file close f
end
* scans a file for a run of bytes: GPHFOUND 1 when found, GPHFIRST and
* GPHLAST the first and last bytes of the file as many as the run holds
program define gphfind
    args name
    mac shift
    local want = trim("`*'")
    local k : word count `want'
    local win ""
    local n 0
    global GPHFOUND 0
    quietly file open f using `name', read binary
    file read f %1bu b
    while r(eof) == 0 {
        local win = trim("`win' `=b'")
        local n = `n' + 1
        if `n' > `k' {
            gettoken drop win : win
            local win = trim("`win'")
        }
        if `n' == `k' {
            global GPHFIRST "`win'"
        }
        if "`win'" == "`want'" {
            global GPHFOUND 1
        }
        file read f %1bu b
    }
    file close f
    global GPHLAST "`win'"
end
quietly {
    gdi init 6 4 255 255 255
    gdi xbeta = 32000
    gdi ybeta = 21333
    gdi linergb = 255 0 0
    gdi penchange
    gdi line .1 .1 .9 .9
    gdi end
}
_asis save g2, replace
gphfind g2.gph 129 132 34 2
assert "$GPHFIRST" == "129 132 34 2"
gphfind g2.gph 54 15 15
assert "$GPHLAST" == "54 15 15"
capture noisily _asis save g2
assert _rc == 602
_asis save g2, replace
_asis use g2
_asis using g2.gph
capture noisily _asis use g2, replace
assert _rc == 101
capture noisily _asis use
assert _rc == 198
capture noisily _asis foo
assert _rc == 101
capture noisily _asis use nothere
assert _rc == 601

* header checks: version byte, magic, short files
mkgph v8 129 132 8 2 15
mkgph v1 129 132 1 2 15
mkgph v40 129 132 40 2 15
mkgph v9 129 132 9 2 15
mkgph v32 129 132 32 2 15
mkgph v200 129 132 200 2 15
mkgph v6 129 132 6 2 15
mkgph v0 129 132 0 2 15
mkgph short 129 132 34
mkgph magic 129 133 34 2 15
foreach f in v8 v1 v40 v9 v200 v6 v0 short magic {
    capture noisily _asis use `f'
    assert _rc == 610
}
* the same headers read by graph7 using: a version between the old format
* and the as-is streams is an old format to convert
mkgph v34 129 132 34 2 15
foreach f in v34 v9 v32 v40 v200 v6 {
    capture noisily graph7 using `f'
    assert _rc == 610
}

* the other byte order: every short and double reversed; the replay draws
* the line, and saving the graph again writes it in this machine's order
mkgph big 129 132 34 1 0 125 0 83 85 64 24 0 0 0 0 0 0 64 16 0 0 0 0 0 0 255 255 255 48 3 232 7 208 11 184 15 160 15
_asis use big
_asis save rt, replace
gphfind rt.gph 48 232 3 208 7 184 11 160 15
assert $GPHFOUND == 1
* texts are bytes in either order: a font and a text record stored high
* byte first replay as their little-endian twins do (as-is files through
* _asis use, version-1 files through graph7 using)
local font 148 31 0 8 67 111 117 114 105 101 114 0
local text 150 3 232 7 208 0 6 104 101 108 108 111 0
mkgph text1 129 132 34 1 0 125 0 83 85 64 24 0 0 0 0 0 0 64 16 0 0 0 0 0 0 255 255 255 `font' `text' 15
local font 148 31 8 0 67 111 117 114 105 101 114 0
local text 150 232 3 208 7 6 0 104 101 108 108 111 0
mkgph text2 129 132 34 2 0 0 125 85 83 0 0 0 0 0 0 24 64 0 0 0 0 0 0 16 64 255 255 255 `font' `text' 15
mkgph v1text1 129 132 1 1 0 3 232 3 232 64 1 244 1 244 0 0 3 104 101 121 15
mkgph v1text2 129 132 1 2 0 232 3 232 3 64 244 1 244 1 0 0 3 104 101 121 15
foreach f in text1 text2 v1text1 v1text2 {
    if substr("`f'", 1, 2) == "v1" {
        graph7 using `f'
    }
    else {
        _asis use `f'
    }
    quietly _asis save rt_`f', replace
    quietly checksum rt_`f'.gph
    local sum_`f' = r(checksum)
}
assert `sum_text1' == `sum_text2' & `sum_v1text1' == `sum_v1text2'
gphfind rt_text1.gph 104 101 108 108 111 0
assert $GPHFOUND == 1
gphfind rt_text1.gph 67 111 117 114 105 101 114 0
assert $GPHFOUND == 1
gphfind rt_v1text1.gph 104 101 121 0
assert $GPHFOUND == 1

* damaged files stop with 692 and draw nothing after the damage
local head "129 132 34 2 0 0 125 85 83 0 0 0 0 0 0 24 64 0 0 0 0 0 0 16 64 255 255 255 48 232 3 232 3 208 7 208 7"
mkgph cut `head' 48 7 0 7
mkgph longtext `head' 150 0 0 0 0 88 2 65 66 67 48 7 0 7 0 7 0 7 0 15
mkgph dash `head' 148 20 25 0 48 7 0 7 0 7 0 7 0 15
mkgph font `head' 148 31 0 2 48 7 0 7 0 7 0 7 0 15
foreach f in cut longtext dash font {
    capture noisily _asis use `f'
    assert _rc == 692
    quietly _asis save after, replace
    gphfind after.gph 48 232 3 232 3 208 7 208 7
    assert $GPHFOUND == 1
    gphfind after.gph 48 7 0 7 0
    assert $GPHFOUND == 0
}
* a begin record of a size no graph can have (4 by 0 inches) is damage too
mkgph nosize 129 132 34 2 0 0 125 85 83 0 0 0 0 0 0 16 64 0 0 0 0 0 0 0 0 255 255 255 15
capture noisily _asis use nosize
assert _rc == 692
