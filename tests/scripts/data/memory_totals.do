* The used total of -memory- adds the used figures of every group: a named
* object of s bytes adds s + 4 to it and s + 76 to the allocated total, also
* when its row (other) shows the allocated figure in both columns.
program memtotals, rclass
    tempfile f
    log using `f', text name(mem)
    memory
    log close mem
    tempname h
    file open `h' using `f', read text
    file read `h' line
    while r(eof) == 0 {
        if word(`"`line'"', 1) == "total" | word(`"`line'"', 1) == "other" {
            local w = word(`"`line'"', 1)
            return scalar `w'_u = real(subinstr(word(`"`line'"', 2), ",", "", .))
            return scalar `w'_a = real(subinstr(word(`"`line'"', 3), ",", "", .))
        }
        file read `h' line
    }
    file close `h'
end
* The figures are kept in scalars made before the first report, so that
* only s1 is new between the two reports.
scalar u0 = 0
scalar a0 = 0
scalar o0 = 0
memtotals
scalar u0 = r(total_u)
scalar a0 = r(total_a)
scalar o0 = r(other_a)
assert u0 < . & a0 < .
scalar s1 = 5
memtotals
assert r(other_a) - o0 == 8 + 76
assert r(other_u) == r(other_a)
assert r(total_a) - a0 == 8 + 76
assert r(total_u) - u0 == 8 + 4
