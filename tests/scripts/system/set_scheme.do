* set scheme takes a scheme whose file is on the ado-path (scheme-NAME or
* NAME, extension .scheme); a word that is no name is refused as a name.
set scheme mine
assert c(scheme) == "mine"
capture noisily set scheme nosuch
assert _rc == 111
foreach w in a-b 1abc a.b abcdefghijabcdefghijabcdefghijabc {
    capture noisily set scheme `w'
    assert _rc == 198
}
assert c(scheme) == "mine"
set scheme mine, permanently
