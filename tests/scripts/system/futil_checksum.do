* checksum: shown with its results, saved into the working directory, and refused.
checksum a.txt
return list
display _result(1) " " _result(2) " " %12.0f _result(3)
checksum using empty
display %12.0f r(checksum)
checksum other/data.dta, save
type data.sum
capture noisily checksum other/data.dta, save
checksum other/data.dta, save replace
checksum a.txt, saving(other/a.sum)
type other/a.sum
capture noisily checksum a.txt, saving(other/a.sum)
checksum a.txt, saving(other/a.sum, replace)
capture noisily checksum a.txt, saving(x.sum) save
capture noisily checksum nothere.txt
