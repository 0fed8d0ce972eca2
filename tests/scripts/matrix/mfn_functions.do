* Extended macro functions through the real program.

local w : word 3 of "a b c d"
if ("`w'" != "c") error 9
local n : word count a "b c" d
if (`n' != 3) error 9
capture local w : word 0 of x
if (_rc != 198) error 9

local s banana
local t : subinstr local s "a" "b", all count(local k)
if ("`t'" != "bbnbnb" | "`k'" != "3") error 9
local s2 a ab a
local t : subinstr local s2 "a" "b", all word
if ("`t'" != "b ab b") error 9

capture local x : regexsubexp 1
if (_rc != 100) error 9
if (`:regexmatch "key=value" "([a-z]+)=([a-z]+)"' != 1) error 9
local v : regexsubexp 2
if ("`v'" != "value") error 9
local r : regexreplace "a-b-c" "-" "+" 5
if ("`r'" != "a+b+c") error 9

if ("`:dirsep'" != "/") error 9
local d : display %5.2f 1/4
if ("`d'" != " 0.25") error 9
local len : length local s
if (`len' != 6) error 9
if ("`:copy local s'" != "banana") error 9
local p : piece 2 4 of "one two three"
if ("`p'" != "two") error 9
if ("`:tsnorm ldl'" != "L2D") error 9

* Variables, value labels and permname on a small dataset.
clear
set obs 2
generate str10 name = "a"
generate double x = 1
generate byte x1 = 1
generate byte x2 = 2
if ("`:type name'" != "str10") error 9
if ("`:type x'" != "double") error 9
if ("`:format x'" != "%10.0g") error 9
if ("`:permname x'" != "x3") error 9
if ("`:permname y'" != "y") error 9
if ("`:data label'" != "") error 9

* Directory listings: the fixture files mfn_a.dat and mfn_b.dat lie in the
* current directory.
local files : dir "." files "mfn_*.dat"
if (`"`files'"' != `""mfn_a.dat" "mfn_b.dat""') error 9
local files : dir . files "mfn_b*"
if (`"`files'"' != `""mfn_b.dat""') error 9
capture local files : dir "no_such_dir" files "*"
if (_rc != 601) error 9

global S_mfn_one 1
local all : all globals "S_mfn*"
if ("`all'" != "S_mfn_one") error 9
capture local x : frobnicate
if (_rc != 101) error 9

* Properties of programs: defined ones, and ones loaded from the ado-path on
* demand (the second inside a reference, whose line must survive the load).
program mfnhere, properties(b2 swml)
    display "here"
end
local pr : properties mfnhere
if ("`pr'" != "b2 swml") error 9
local pr : properties mfnprop
if ("`pr'" != "svy or") error 9
local line "[`:properties mfnref'] after"
if ("`line'" != "[rrr] after") error 9
if ("`:properties _logit'" != "or svy") error 9
capture local pr : properties mfn_no_such_program
if (_rc != 111) error 9

* Functions served by other parts of the system.
char _dta[mfnnote] hello there
if ("`:char _dta[mfnnote]'" != "hello there") error 9
set linesize 100
if ("`:set linesize'" != "100") error 9
