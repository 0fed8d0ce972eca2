printf 'line one\n' >mydata.log
