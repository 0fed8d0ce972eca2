* _huber against R's sandwich; written by huber_oracle_table.py.
clear
set obs 40
gen double x1 = mod(_n*7, 11)
gen double x2 = sin(_n)
gen double y = 1 + 0.5*x1 - x2 + cos(3*_n)*(1 + x1/5)
gen cl = ceil(_n/3)
gen fw = 1 + mod(_n, 3)
gen double pw = 0.5 + mod(_n, 4)/3
gen one = 1
* plain
quietly _regress y x1 x2
capture drop e
gen double e = y - (_b[x1]*x1 + _b[x2]*x2 + _b[_cons])
quietly _huber e one
assert e(cmd) == "_huber"
matrix V = e(V)
matrix R = (0.0054470566120551041,-0.00046267398964299394,-0.021478912548156093\-0.00046267398964299449,0.099150371611739854,-0.0014581975603029434\-0.021478912548156082,-0.0014581975603029423,0.12789361059863888)
forvalues i = 1/3 {
    forvalues j = 1/3 {
        assert abs(V[`i',`j'] - R[`i',`j']) <= 1e-9 * abs(R[`i',`j'])
    }
}
* group
quietly _regress y x1 x2
capture drop e
gen double e = y - (_b[x1]*x1 + _b[x2]*x2 + _b[_cons])
quietly _huber e one, group(cl)
assert e(cmd) == "_huber"
matrix V = e(V)
matrix R = (0.0085994944489428248,-0.0005747208883363238,-0.038343477969961674\-0.00057472088833632347,0.0076616008642877154,0.0039877638169001335\-0.038343477969961667,0.0039877638169001353,0.18907972684424748)
forvalues i = 1/3 {
    forvalues j = 1/3 {
        assert abs(V[`i',`j'] - R[`i',`j']) <= 1e-9 * abs(R[`i',`j'])
    }
}
* pweight
quietly _regress y x1 x2 [aw=pw]
capture drop e
gen double e = y - (_b[x1]*x1 + _b[x2]*x2 + _b[_cons])
quietly _huber e one [pw=pw]
assert e(cmd) == "_huber"
matrix V = e(V)
matrix R = (0.0064623598472637687,-0.0055741422546146877,-0.02439830311418183\-0.0055741422546146859,0.11155906439141999,0.017066136757132873\-0.024398303114181827,0.017066136757132876,0.13848162335125538)
forvalues i = 1/3 {
    forvalues j = 1/3 {
        assert abs(V[`i',`j'] - R[`i',`j']) <= 1e-9 * abs(R[`i',`j'])
    }
}
* pweight_group
quietly _regress y x1 x2 [aw=pw]
capture drop e
gen double e = y - (_b[x1]*x1 + _b[x2]*x2 + _b[_cons])
quietly _huber e one [pw=pw], group(cl)
assert e(cmd) == "_huber"
matrix V = e(V)
matrix R = (0.0097172759830344985,-0.0064723160594786005,-0.040990567817545481\-0.0064723160594786005,0.024485613856614765,0.02967145281065774\-0.040990567817545467,0.029671452810657747,0.19288030836449244)
forvalues i = 1/3 {
    forvalues j = 1/3 {
        assert abs(V[`i',`j'] - R[`i',`j']) <= 1e-9 * abs(R[`i',`j'])
    }
}
* fweight
quietly _regress y x1 x2 [fw=fw]
capture drop e
gen double e = y - (_b[x1]*x1 + _b[x2]*x2 + _b[_cons])
quietly _huber e one [fw=fw]
assert e(cmd) == "_huber"
matrix V = e(V)
matrix R = (0.0027074752958771097,-0.0011726527279713906,-0.010992013737664411\-0.0011726527279713904,0.048942077920339534,0.0044781625853781903\-0.010992013737664404,0.0044781625853781903,0.066589328399868156)
forvalues i = 1/3 {
    forvalues j = 1/3 {
        assert abs(V[`i',`j'] - R[`i',`j']) <= 1e-9 * abs(R[`i',`j'])
    }
}
* a coefficient dropped for collinearity
gen double x1c = x1
quietly _regress y x1 x2 x1c
capture drop e
gen double e = y - (_b[x1]*x1 + _b[x2]*x2 + _b[x1c]*x1c + _b[_cons])
quietly _huber e one
matrix V = e(V)
matrix R = (0.0054470566120551041,-0.00046267398964299394,-0.021478912548156093\-0.00046267398964299449,0.099150371611739854,-0.0014581975603029434\-0.021478912548156082,-0.0014581975603029423,0.12789361059863888)
local dropped 3
local kept 1 2 4
if V[1,1] == 0 {
    local dropped 1
    local kept 3 2 4
}
forvalues i = 1/4 {
    assert V[`dropped',`i'] == 0 & V[`i',`dropped'] == 0
}
forvalues i = 1/3 {
    forvalues j = 1/3 {
        local a : word `i' of `kept'
        local b : word `j' of `kept'
        assert abs(V[`a',`b'] - R[`i',`j']) <= 1e-9 * abs(R[`i',`j'])
    }
}
