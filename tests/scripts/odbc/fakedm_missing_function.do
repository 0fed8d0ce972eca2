* a driver manager lacking SQLBrowseConnect: the message once, then 680 silently
capture noisily odbc list
display _rc
capture noisily odbc list
display _rc
capture noisily odbc query "orvextest"
display _rc
