# A log, a help file on the ado-path ("." is on it) and a QMRK file.
printf 'line one\nline two\n' >mydata.log
printf '{qmrk}\n{title:My topic}\nSome {cmd:text} here\n' >mytopic.qvhlp
printf '{qmrk}\n{c TLC}{hline 3}{c TRC}\n' >box.qmrk
# A keyword index of one entry.
printf '.e regress Linear regression\n.t [R] regress\n.o regress\n.k regr-ession\n.x Fits a line.\n\n' >orvex1.key
