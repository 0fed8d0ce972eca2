* set profiling on makes the class-system object __profile; while it is on
* every program's time and calls are charged to accounts in it.
quietly set obs 1
program inner
    local x = 1
end
program outer
    inner
    inner
end
set profiling on
assert "`c(profiling)'" == "on"
assert "`.__profile.classname'" == "null"
outer
* One call of outer (charged when it ends, and with its time before each
* call of inner), two calls of inner.
assert `.__profile.outer.Pouter.n' == 1
assert `.__profile.inner.Pinner.n' == 2
assert `.__profile.outer.Pouter.t' >= 0 & `.__profile.inner.Pinner.t' >= 0
* A second set profiling on keeps the accounts.
set profiling on
outer
assert `.__profile.outer.Pouter.n' == 2
assert `.__profile.inner.Pinner.n' == 4
* Off, nothing more is charged.
set profiling off
outer
assert `.__profile.outer.Pouter.n' == 2
assert `.__profile.inner.Pinner.n' == 4
