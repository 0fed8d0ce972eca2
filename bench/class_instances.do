* Class instances made by dot commands and dropped by class free, timed
* inside the program:
*   build/orvex -q -b do bench/class_instances.do   (figures in class_instances.log)
* Timer 1: 100,000 instances of a 10-member class stored as elements of one
* array by dot commands; timer 2: class free of that array. Target for the
* two together: at most 1 s.
timer clear
class benchc {
    double m1 = 1
    double m2 = 2
    double m3 = 3
    double m4 = 4
    double m5 = 5
    string m6 = "six"
    string m7 = "seven"
    double m8 = 8
    array m9 = {1, 2}
    double m10 = 10
}
.arr = {}
timer on 1
forvalues i = 1/100000 {
    .arr[`i'] = .benchc.new
}
timer off 1
timer on 2
class free arr
timer off 2
class toplevel, noclasstype
assert "`r(list)'" == ""
timer list
