* timer: starts are counted once, list shows only timers that ran, refusals change nothing.
timer clear
timer on 7
timer on 7
timer off 7
timer off 7
timer on 7
timer off 7
timer list 7
if (r(nt7) != 2 | r(t7) < 0) error 9
timer on 100
timer list
if ("`r(t1)'" != "" | "`r(nt1)'" != "" | r(nt100) != 1) error 9
foreach bad in "clear 101" "o 1" "on" "off" "on 1 2" "on 0" "list x" "start 1" {
    capture timer `bad'
    if (_rc != 198) error 9
}
capture noisily timer o 1
timer list 7
if (r(nt7) != 2) error 9
timer clear 7
timer list 7
if ("`r(nt7)'" != "") error 9
timer clear
timer list
if ("`r(nt100)'" != "") error 9
