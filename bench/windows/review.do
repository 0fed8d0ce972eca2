* 32,000 entries in the Review (bench/windows.py): the line that ran this
* job and 31,999 pushed ones. At its limit (set reventries, at most 32,000)
* the Review keeps only its newest 99%, so one more entry would drop 320.
* The review ring that brings the pushed lines to the Review at the job's
* end grows with maxvar; at its largest it holds them all.
set more off
set maxvar 32767
set reventries 32000
forvalues i = 1/15999 {
    window push regress x`i'
    window push sum p`i'
}
window push regress x16000
