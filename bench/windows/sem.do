* The SEM Builder row of bench/windows.py: a path diagram of 500 objects
* (250 filled nodes in a grid of 25 x 10, 250 paths between neighbours),
* drawn as the diagram model draws one, into a SEM Builder window.
gdi init 20 10 255 255 255, sem name(bench)
gdi linergb = 0 0 0
gdi penchange
gdi shadergb = 220 220 220
gdi shadepattern = pattern10
gdi shadechange
forvalues r = 0/9 {
    forvalues c = 0/24 {
        local x = 400 + `c' * 1280
        local y = 800 + `r' * 1500
        gdi objectbgn rectangle
        gdi rectangle `x' `y' `=`x' + 800' `=`y' + 600'
        gdi objectend
    }
}
forvalues n = 0/249 {
    local r = floor(`n' / 25)
    local c = mod(`n', 25)
    if `c' < 24 {
        gdi objectbgn line `n' `=`n' + 1'
        gdi line `=400 + `c' * 1280 + 800' `=800 + `r' * 1500 + 300' `=400 + (`c' + 1) * 1280' `=800 + `r' * 1500 + 300'
    }
    else {
        gdi objectbgn line `n' `=mod(`n' + 25, 250)'
        gdi line `=400 + `c' * 1280 + 400' `=800 + `r' * 1500' `=400 + `c' * 1280 + 400' `=800 + mod(`r' + 9, 10) * 1500 + 600'
    }
    gdi objectend
}
gdi end
