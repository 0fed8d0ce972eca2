* snapshot numbers, labels, listing and restoring
set obs 3
generate x = _n
snapshot save
assert r(snapshot) == 1
replace x = 10
snapshot save, label("ten everywhere")
assert r(snapshot) == 2

* erasing the highest number gives it to the next save; erasing another does not
snapshot erase 2
snapshot save, label(again)
assert r(snapshot) == 2
snapshot erase 1
snapshot save
assert r(snapshot) == 3

* restoring brings the copy back and keeps the snapshot
replace x = 0
snapshot restore 2
assert x == 10
snapshot use 3
assert x == 10
snapshot restore 2
assert x == 10

* errors
capture snapshot restore 1
assert _rc == 111
capture snapshot label 5 x
assert _rc == 198
capture snapshot label x y
assert _rc == 7
capture snapshot label 2 two words
assert _rc == 198
capture snapshot list 2 9
assert _rc == 111
capture snapshot erase _all 2
assert _rc == 198
capture snapshot frobnicate
assert _rc == 198

* labels and the listing in the order asked
snapshot label 3 "third copy"
snapshot list 3 2
snapshot list

* after erasing all, numbering starts again at 1
snapshot erase _all
capture snapshot restore 1
assert _rc == 198
snapshot save
assert r(snapshot) == 1
