* Directives nested deeper than the renderer applies are shown literally,
* as a malformed directive is, instead of exhausting the stack; nesting up
* to the limit still renders.
set maxvar 32767
local s64 "x"
forvalues i = 1/64 {
    local s64 "{bf:`s64'}"
}
local s65 "{bf:`s64'}"
quietly log using nested.txt, text replace name(nested)
display "`s64'"
display "`s65'"
quietly log close nested
* The log holds each command and what it printed.
file open f using nested.txt, read
local shown
forvalues i = 1/7 {
    file read f line
    if substr(`"`macval(line)'"', 1, 2) != ". " & `"`macval(line)'"' != "" {
        local shown `"`shown'[`macval(line)']"'
    }
}
file close f
if `"`macval(shown)'"' != "[x][{bf:x}]" exit 9
do deep50000.do
