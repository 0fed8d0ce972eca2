* With a default download site set, net starts there; describe takes from().
local P : env ORVEX_HTTP_PORT
net
net describe subpkg, from(http://127.0.0.1:`P'/site/sub)
net query
capture noisily net describe subpkg, fr(nosuch/relative)
display _rc
* An explicit site name overrides from().
net describe http://127.0.0.1:`P'/site/hello, from(http://127.0.0.1:`P'/site/sub)
