* The formats and the interface on/off settings store the new value before
* they read their options: a bad option fails with 198 and the new value stays.
foreach s in cformat pformat sformat {
    set `s' %9.3f
    capture set `s' %9.4f, foo
    assert _rc == 198
    assert "`c(`s')'" == "%9.4f"
    set `s'
}
foreach s in dockable dockingguides locksplitters pinnable autotabgraphs doublebuffer {
    set `s' off
    capture set `s' on, foo
    assert _rc == 198
    assert "`c(`s')'" == "on"
}
* xptheme also keeps the value it was given without the permanently it requires.
capture set xptheme off
assert _rc == 100
assert "`c(xptheme)'" == "off"
* Other settings leave the previous value on a bad option.
set linesize 80
capture set linesize 90, foo
assert _rc
assert c(linesize) == 80
