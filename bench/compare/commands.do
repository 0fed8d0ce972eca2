* Everyday commands over 10,000,000 observations, each timed by its own timer.
* Run through the program by run.py: orvex -q -b do commands.do
set obs 10000000
set seed 20261217
generate double x = runiform()
generate double z = runiform()
generate float f = runiform()
generate int g = floor(runiform() * 1000)
timer clear
timer on 1
count if x > 0.5 & z < 0.2
timer off 1
timer on 2
generate double y = 2*x + z/3 - 1
timer off 2
timer on 3
replace y = y + 1
timer off 3
timer on 4
count if f > 0.25 & g < 500
timer off 4
timer on 5
summarize x
timer off 5
timer on 6
summarize z, detail
timer off 6
timer on 7
sort g x
timer off 7
timer on 8
save bench_data, replace
timer off 8
timer on 9
use bench_data, clear
timer off 9
timer on 10
forvalues i = 1/1000000 {
    local s = `s' + 1
}
timer off 10
timer list
