* With a default download site set, net starts there; describe takes from().
local P : env ORVEX_HTTP_PORT
* Before any site is loaded, the current site is the download site.
set linesize 255
net query
set linesize 79
net
net describe subpkg, from(http://127.0.0.1:`P'/site/sub)
* The ado line holds the case directory: wide lines keep it whole.
set linesize 255
net query
set linesize 79
capture noisily net describe subpkg, fr(nosuch/relative)
display _rc
* An explicit site name overrides from().
net describe http://127.0.0.1:`P'/site/hello, from(http://127.0.0.1:`P'/site/sub)
