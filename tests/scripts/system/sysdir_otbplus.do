* With ~/ado/otbplus/ present, PLUS is that folder: its ado-files are found
* along the ado-path as those of ~/ado/plus/ would be.
assert "`c(sysdir_plus)'" == "`c(sysdir_oldplace)'otbplus/"
assert "`c(sysdir_otbplus)'" == "`c(sysdir_plus)'"
otbhello
which otbhello
