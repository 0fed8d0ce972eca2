* The messages _svy() prints for its data problems.
vima: none = J(0, 0, .)
capture noisily vima: _svy(b=., V=0, none, Vg=., n=., s=., c=., ws=., ps=., pw=., sd=., sw=., a13=., a14=., a15=., 2, (1::4), J(0,1,.), J(4,1,0), J(0,2,.), 1, J(4,1,1), 1, none, none, none, none, 1, 0)
display _rc
capture noisily vima: _svy(b=., V=0, none, Vg=., n=., s=., c=., ws=., ps=., pw=., sd=., sw=., a13=., a14=., a15=., 1, (1::10), J(0,1,.), J(10,1,1), J(0,2,.), 1, J(10,1,1), 1, J(10,1,8), none, (1::10), none, 1, 0)
display _rc
capture noisily vima: _svy(b=., V=0, none, Vg=., n=., s=., c=., ws=., ps=., pw=., sd=., sw=., a13=., a14=., a15=., 2, (1::4), J(0,1,.), J(4,1,1), J(0,2,.), 1, J(4,1,1), 1, none, none, none, ((1,1,2,2)', (100,101,50,50)'), 1, 0)
display _rc
