* Holds that ref_n added to an object that a reset freed are forgotten with
* it: new objects, which may take the freed object's place in memory, have
* no hold of ref_n to take back, and their count stays as it is.
foreach reset in "discard" "class free _all" {
    .w = .whole.new
    `reset'
    forvalues i = 1/8 {
        .p`i' = .part.new
        local n0 `.p`i'.ref_n'
        capture noisily .p`i'.ref_n - 1
        if _rc != 4050 error 9
        if `.p`i'.ref_n' != `n0' error 9
    }
    `reset'
}
