* The text that local name = exp stores for numbers: whole numbers, thirds,
* huge and tiny values, missing values; typed once and in a loop whose
* passes meet the same texts again (the reused compiled code).
local cases 0
local ++cases
local e`cases' "0"
local t`cases' "0"
local ++cases
local e`cases' "1"
local t`cases' "1"
local ++cases
local e`cases' "-1"
local t`cases' "-1"
local ++cases
local e`cases' "7 + 1"
local t`cases' "8"
local ++cases
local e`cases' "41 + 1"
local t`cases' "42"
local ++cases
local e`cases' "1/3"
local t`cases' ".3333333333333333"
local ++cases
local e`cases' "2/3"
local t`cases' ".6666666666666666"
local ++cases
local e`cases' "-1/3"
local t`cases' "-.3333333333333333"
local ++cases
local e`cases' "10/3"
local t`cases' "3.333333333333333"
local ++cases
local e`cases' "1e20"
local t`cases' "1.00000000000e+20"
local ++cases
local e`cases' "1e-20"
local t`cases' "1.00000000000e-20"
local ++cases
local e`cases' "-1e20"
local t`cases' "-1.00000000000e+20"
local ++cases
local e`cases' "1e15"
local t`cases' "1000000000000000"
local ++cases
local e`cases' "1e16"
local t`cases' "1.00000000000e+16"
local ++cases
local e`cases' "123456789012345"
local t`cases' "123456789012345"
local ++cases
local e`cases' "1234567890123456"
local t`cases' "1234567890123456"
local ++cases
local e`cases' "12345678901234567"
local t`cases' "1.23456789012e+16"
local ++cases
local e`cases' "0.1"
local t`cases' ".1"
local ++cases
local e`cases' ".1 + .2"
local t`cases' ".3"
local ++cases
local e`cases' "100000"
local t`cases' "100000"
local ++cases
local e`cases' "1e9"
local t`cases' "1000000000"
local ++cases
local e`cases' "1e9 + 1"
local t`cases' "1000000001"
local ++cases
local e`cases' "2^53"
local t`cases' "9007199254740992"
local ++cases
local e`cases' "2^53 + 1"
local t`cases' "9007199254740992"
local ++cases
local e`cases' "-2^63"
local t`cases' "-9.22337203685e+18"
local ++cases
local e`cases' "1e300 * 1e300"
local t`cases' "."
local ++cases
local e`cases' "."
local t`cases' "."
local ++cases
local e`cases' ".a"
local t`cases' ".a"
local ++cases
local e`cases' ".z"
local t`cases' ".z"
local ++cases
local e`cases' "1e-300"
local t`cases' "1.0000000000e-300"
local ++cases
local e`cases' "5e-324"
local t`cases' "4.9406564584e-324"
local ++cases
local e`cases' "1.7976931348623157e308"
local t`cases' "."
local ++cases
local e`cases' "0.5"
local t`cases' ".5"
local ++cases
local e`cases' "123.456"
local t`cases' "123.456"
local ++cases
local e`cases' "-0.000001234"
local t`cases' "-1.23400000000e-06"
local ++cases
local e`cases' "1e-5"
local t`cases' ".00001"
local ++cases
local e`cases' "1e-4"
local t`cases' ".0001"
local ++cases
local e`cases' "99999999999999999"
local t`cases' "1.00000000000e+17"
local ++cases
local e`cases' "sqrt(2)"
local t`cases' "1.414213562373095"
local ++cases
local e`cases' "_pi"
local t`cases' "3.141592653589793"
local ++cases
local e`cases' "exp(1)"
local t`cases' "2.718281828459045"
local ++cases
local e`cases' "1/0"
local t`cases' "."
local ++cases
local e`cases' "3.0"
local t`cases' "3"
local ++cases
local e`cases' "25.0000001"
local t`cases' "25.0000001"
local ++cases
local e`cases' "1e18 + 1"
local t`cases' "1.00000000000e+18"
local ++cases
local e`cases' "0.1 * 3"
local t`cases' ".3"
local ++cases
local e`cases' "-0"
local t`cases' "0"
local ++cases
local e`cases' "1e-7"
local t`cases' "1.00000000000e-07"
local ++cases
local e`cases' "123456.7"
local t`cases' "123456.7"
local ++cases
local e`cases' "1234567.8"
local t`cases' "1234567.8"
local ++cases
local e`cases' "12345678.9"
local t`cases' "12345678.9"
local ++cases
local e`cases' "999999999999999"
local t`cases' "999999999999999"
local ++cases
local e`cases' "2^62"
local t`cases' "4.61168601843e+18"
local ++cases
local e`cases' "2^64"
local t`cases' "1.84467440737e+19"
forvalues i = 1/`cases' {
    local x = `e`i''
    if ("`x'" != "`t`i''") {
        display as error `"`e`i'': `x' (expected `t`i'')"'
        error 9
    }
}
forvalues pass = 1/2 {
    forvalues i = 1/`cases' {
        local x = `e`i''
        local y = `e`i''
        if ("`x'" != "`t`i''" | "`y'" != "`t`i''") {
            display as error `"`e`i'': `x' `y' (expected `t`i'')"'
            error 9
        }
    }
}
