* the options of the graph translators: integers, colours, the scheme's pen
* overrides, and PNG and TIFF, which ignore options they do not take
program define pngsize
    args name
    quietly file open f using `name', read binary
    file set f byteorder hilo
    file seek f 16
    file read f %4bu w
    file read f %4bu h
    file close f
    global PNGSIZE "`=w' `=h'"
end
gdi init 5.5 4 255 255 255
gdi line 0 0 30000 20000
gdi end

* an integer option that is not an integer
foreach t in ps eps pdf wmf emf {
    capture noisily translate @Graph a.`t', replace mag(abc)
    assert _rc == 198
}
capture noisily translate @Graph a.ps, replace xmag(1.5)
assert _rc == 198
capture noisily translate @Graph a.emf, replace resx(1.5)
assert _rc == 198
capture noisily translate @Graph a.pdf, replace symmag_all(big)
assert _rc == 198

* a colour is three integers 0 to 255, one blank between them
foreach c in "255 0" "255 0 0 0" "255 0 x" "255  0 0" {
    capture noisily translate @Graph a.ps, replace pen3_color(`c')
    assert _rc == 198
}
capture noisily translate @Graph a.pdf, replace background_color(1 2)
assert _rc == 198
capture noisily translate @Graph a.eps, replace pen3_color(255 0 256)
assert _rc == 198
capture noisily translate @Graph a.ps, replace pen9_thick(10)
assert _rc == 198
capture noisily translate @Graph a.pdf, replace pen3_thick(x)
assert _rc == 198
translate @Graph a.ps, replace pen3_color(255 0 0) pen3_thick(3) symmag_all(50) symmag_O(80)
translate @Graph a.pdf, replace pen3_color(255 0 0) pen3_thick(3) symmag_all(50) symmag_O(80)

* PNG and TIFF: width() and height() keep the graph's proportions when only
* one is given; other options are ignored
translate @Graph a.png, replace wid(800)
pngsize a.png
assert "$PNGSIZE" == "800 582"
translate @Graph a.png, replace hei(291) mag(abc) foo(1)
pngsize a.png
assert "$PNGSIZE" == "400 291"
translate @Graph a.png, replace width(100) height(50)
pngsize a.png
assert "$PNGSIZE" == "100 50"
translate @Graph a.tif, replace pen3_color(1) width(300)
confirm file a.tif
capture noisily translate @Graph __PRINT, translator(Graph2png) foo(1)
assert _rc == 198
