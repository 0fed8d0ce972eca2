* Messages of malformed dialog files: most only while debug is on, when
* every line read is echoed too.
capture noisily _dialog create noversion
capture noisily _dialog create badversion
capture noisily _dialog create bothtypes
set debug on
capture noisily _dialog create noversion
capture noisily _dialog create badversion
capture noisily _dialog create twopos
capture noisily _dialog create bothtypes
set debug off
