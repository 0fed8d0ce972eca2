* A program run through by sees _by() as 1 in both byable modes; the
* programs it calls, and commands outside by, see 0.
clear
set obs 6
generate g = ceil(_n/3)
generate h = _n
sort g h

program define inner
    global seen "$seen inner=`=_by()'"
end
program define rec, byable(recall)
    global seen "$seen rec=`=_by()'"
    inner
end
program define myone, byable(onecall)
    global seen "$seen myone=`=_by()'"
end
* A program that branches on _by() restricts itself to the group.
program define grpcount, byable(recall)
    if _by() {
        quietly count in `=_byn1()'/`=_byn2()'
    }
    else {
        quietly count
    }
    global seen "$seen n=`r(N)'"
end

global seen ""
by g: rec
by g: myone
assert "$seen" == " rec=1 inner=0 rec=1 inner=0 myone=1"
assert _by() == 0
global seen ""
by g: grpcount
grpcount
assert "$seen" == " n=3 n=3 n=6"

* syntax refuses in for a program called by by, in either mode, as the
* built-ins do; the same program takes in outside by.
program define wantin, byable(recall)
    syntax [varlist] [in]
    global seen "$seen in=`in'"
end
program define wantin1, byable(onecall)
    syntax [varlist] [in]
    global seen "$seen in=`in'"
end
global seen ""
foreach p in wantin wantin1 {
    capture by g: `p' h in 1/2
    assert _rc == 190
    capture by g: `p' in 2
    assert _rc == 190
}
assert "$seen" == ""
wantin h in 1/2
assert "$seen" == " in=in 1/2"
