* A byable program that runs by itself leaves the caller's group headers,
* group numbers and by-variables as they were.
clear
set obs 6
generate g = ceil(_n/3)
generate h = _n
sort g h
program define tnest, byable(recall)
    quietly by g h: count
    display "group `=_byindex()' of g: obs `=_byn1()'-`=_byn2()'"
end
by g: tnest
* An inner by over a temporary variable, through a byable program that
* makes variables of its own: the outer header still names only g.
program define umark, byable(recall)
    tempvar z
    quietly generate `z' = 1
end
program define vouter, byable(recall)
    tempvar w
    quietly generate `w' = h
    sort g `w'
    quietly by g `w': umark
    display "vouter saw `_byvars'"
end
by g: vouter
describe, short
