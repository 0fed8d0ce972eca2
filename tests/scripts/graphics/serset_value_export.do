* the values of a string variable plotted without a format (the default
* "%s") are drawn again by every replay of the graph: each export writes its
* file, and the PostScript holds the texts
clear
input x y str5 s
0 0 "a"
10 5 "bb"
end
serset create x y s, omitnothing
local id = r(id)
gdi init 6 4 255 255 255
gdi scattervalue `id' 1 2 3
gdi extscattervalue `id' 1 2 3
gdi end
foreach ext in ps eps pdf png {
    translate @Graph values.`ext', replace
    confirm file values.`ext'
}
* the texts in the PostScript, twice each
local found 0
file open f using values.ps, read text
file read f line
while r(eof) == 0 {
    if strpos(`"`macval(line)'"', "(a) Qtxtl") | strpos(`"`macval(line)'"', "(bb) Qtxtl") local ++found
    file read f line
}
file close f
assert `found' == 4
