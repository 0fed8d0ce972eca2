* A macro made by display holds the text display prints: _column pads with
* blanks from the column the text before it reached (QMRK directives take
* only the width they render to), after _skip, _dup, formats and commas alike.
program check
    gettoken expected 0 : 0
    local s : display `0'
    if `"`s'"' != `"`expected'"' {
        display as error `"display `0': [`s'], expected [`expected']"'
        exit 9
    }
end
check "xabab  y"        "xabab" _column(8) "y"
check "xabab y"         "xabab" _col(7) "y"
check "xababy"          "xabab" _col(3) "y"
check "    y"           _col(5) "y"
check "{bf:ab}   y"     "{bf:ab}" _col(6) "y"
check "ababab  y"       _dup(3) "ab" _col(9) "y"
check "ab   y   z"      "ab" _skip(3) "y" _col(10) "z"
check "12  yz"          12 _col(5) "y" _col(3) "z"
check "a b  c"          "a" , "b" _col(6) "c"
check "   ab  y"        %5s "ab" _col(8) "y"
check "A     y"         _char(65) _dup(2) _skip(2) _col(7) "y"
check "x  y    z"       "x" _col(4) "y" _col(9) "z"
