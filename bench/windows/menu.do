* The user-menu table full, 1,250 records (bench/windows.py): 125 submenus
* of the User menu with 9 items each.
set more off
forvalues s = 1/125 {
    window menu append submenu "sysmenu" "Sub`s'"
    forvalues i = 1/9 {
        window menu append item "Sub`s'" "Item `s'.`i'" "display `s'.`i'"
    }
}
window menu refresh
