* Random draws of the matrix language: ten million each, timed by timers
* 1 (rnormal), 2 (rgamma) and 3 (rpoisson); run through
* bench/vima_rand.py, which reads `timer list' from the log.
set seed 12345
timer clear
timer on 1
vima: x = rnormal(10000, 1000, 0, 1)
timer off 1
vima: x = .
timer on 2
vima: x = rgamma(10000, 1000, 2.5, 1)
timer off 2
vima: x = .
timer on 3
vima: x = rpoisson(10000, 1000, 50)
timer off 3
vima: x = .
timer list
