* Macro list operations through the real program: definitions with a colon,
* the reference form inside a line, and the failures that set _rc.

local a a b a c b
local u : list uniq a
if ("`u'" != "a b c") error 9
local d : list dups a
if ("`d'" != "a b") error 9
local n : list sizeof a
if (`n' != 5) error 9
local n : list sizeof nosuchmacro
if (`n' != 0) error 9

* Sorting keeps each element's quotes.
local q b a `"c d"'
local s : list sort q
if (`"`s'"' != `"a b `"c d"'"') error 9

* clean: compound quotes lose their need, one-word quoted elements their quotes.
local m a `"x y"' "z" plain
local c : list clean m
if (`"`c'"' != `"a "x y" z plain"') error 9

* The set operators consume repeated elements.
local aab a a b
local one a
local two a a
local r : list aab - one
if ("`r'" != "a b") error 9
local r : list aab & one
if ("`r'" != "a") error 9
if (`:list one in two' != 1) error 9
if (`:list two in one' != 0) error 9
local ab a b
local ba b a
if (`:list ab == ba' != 0) error 9
if (`:list ab === ba' != 1) error 9
global G1 p q
local x q r s
local r : list global G1 | x
if ("`r'" != "p q r s") error 9
local p : list posof "c" in a
if (`p' != 4) error 9
if (`:list posof "zz" in a' != 0) error 9

* Failures: syntax faults give 198, the macro keeps no value.
capture local r : list uniq a extra
if (_rc != 198) error 9
capture local r : list posof b in a
if (_rc != 198) error 9
capture local r : list a ^ b
if (_rc != 198) error 9
local kept before
capture local kept : list frobnicate a
if (_rc != 198) error 9
if ("`kept'" != "before") error 9
