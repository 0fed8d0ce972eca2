* class set logging: the three states by their shortest words, and the words
* it refuses, each named in its message
.o = .null.new
class set log on
display "`.o._loglevel'"
class set logg all
display "`.o._loglevel'"
class set logging off
display "`.o._loglevel'"
capture noisily class set foo
display _rc
capture noisily class set logging maybe
display _rc
capture noisily class set logging of
display _rc
capture noisily class set logging
display _rc
display "`.o._loglevel'"
