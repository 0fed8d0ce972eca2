* gdi drawing subcommands: missing coordinates draw nothing, malformed ones
* are refused, every drawing kind runs
set obs 1
gdi init 6 4 255 255 255
gdi line 0 . 1 1
assert _rc == 0
capture gdi line 0 0 1 x
assert _rc == 198
gdi rectangle 1 1 1 5
gdi oval 0 0 0 5
gdi xbeta = 1000
gdi ybeta = 1000
gdi linergb = 255 0 0
gdi penchange
gdi moveto 1 1
gdi lineto 5 5
gdi rmoveto 1 0
gdi rlineto 0 1
gdi gm_rmoveto 10 10
gdi gm_rlineto 10 0
gdi line 1 2 3 4
gdi curve 1 1 2 3 4 3 5 1
gdi curveto 1 1 2 3 4 3
gdi rcurveto 1 1 2 3 4 3
gdi bezier 1 1 8 1 2 45 2 135
gdi curvemove 1 1 2 3 4 3 5 1 2 2
gdi curvescale 1 1 2 3 4 3 5 1 2
gdi curverotate 1 1 2 3 4 3 5 1 90
gdi curvetrans 1 1 2 3 4 3 5 1 0 0 10 0
gdi beziertrans 1 1 8 1 2 45 2 135 0 0 4 4
gdi shadergb = 0 0 255
gdi shadepattern = pattern4
gdi shadechange
gdi rectangle 1 1 3 3
gdi oval 4 1 6 3
gdi pieslice 10 10 2 0 90
capture gdi pieslice 10 10 . 0 90
assert _rc == 198
gdi symbol = circle
gdi point 10 2
gdi cpoint
gdi polybegin
gdi moveto 1 1
gdi lineto 2 1
gdi lineto 2 2
gdi polyend
gdi objectbgn line 1 2
gdi objectend
gdi objectbgn compound
gdi objectend
gdi text 10 10 hello {c 0xe9}t{c 0xe9}
gdi ctext at the point
gdi exttext 10 12 {bf}bold
gdi linetext 0 0 10 10 0.5 1 along
gdi texttangent 1
gdi textorient = below
gdi linetext 0 0 10 0 0.5 1 under
gdi curvetext 0 0 1 1 2 1 3 0 0.5 1 bend
gdi beziertext 0 0 3 0 1 45 1 135 0.5 1 bez
gdi arrowline 3
gdi linewitharrow 20 20
gdi moveto 5 5
gdi linewitharrow 5 5
gdi bezierwitharrow 1 1 8 1 2 45 2 135
gdi sleep 1
gdi update
gdi cshadeclear
gdi cshadeset = 3 1 2 3
gdi clinepenclear
gdi clinepenset = 3 -1 2 3
gdi clinepenwidth 7 = -0.5
gdi clinepenwidth 7 = 2 * 10
capture gdi clinepenwidth 7 = -3
assert _rc == 198
capture gdi clinepenwidth 7 -3
assert _rc == 198
gdi end
assert "`gdi(xcur)'" == "1"

* the renderer's current point: gdi(xcur) and gdi(ycur) follow the moves and
* lines, and linewitharrow starts its line there
program define gphfind
    args name
    mac shift
    local want = trim("`*'")
    local k : word count `want'
    local win ""
    global GPHFOUND 0
    quietly file open f using `name', read binary
    file read f %1bu b
    while r(eof) == 0 {
        local win = trim("`win' `=b'")
        if `: word count `win'' > `k' {
            gettoken drop win : win
            local win = trim("`win'")
        }
        if "`win'" == "`want'" global GPHFOUND 1
        file read f %1bu b
    }
    file close f
end
gdi init 6 4 255 255 255
gdi moveto 500 700
assert "`gdi(xcur)' `gdi(ycur)'" == "500 700"
gdi rlineto 100 -200
assert "`gdi(xcur)' `gdi(ycur)'" == "600 500"
gdi arrowline 0
gdi linewitharrow 1500 500
assert "`gdi(xcur)' `gdi(ycur)'" == "1500 500"
gdi end
quietly _asis save arrow, replace
* move to (600, 500), line to (1500, 500)
gphfind arrow.gph 50 88 2 244 1 49 220 5 244 1
assert $GPHFOUND == 1
