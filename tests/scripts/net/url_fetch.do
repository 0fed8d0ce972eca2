* Files read by http:// address through the loopback test server: the bytes
* arrive whole, datasets load, and the request is the one a proxy expects.
local P : env ORVEX_HTTP_PORT
local W : env ORVEX_HTTP_WWW
local U http://127.0.0.1:`P'
* The served tree outlives a run: what an earlier run left is removed first.
foreach f in url_fetch.dta url_fetch_proxy.txt url_fetch_direct.txt {
    capture erase "`W'/`f'"
}
quietly do expect.do
* One observation, so that assert tests the stored results below.
set obs 1

* Every byte value survives the transfer: the checksum equals cksum's.
checksum `U'/a.bin
assert r(checksum) == $CK
assert r(filelen) == $LEN

* A dataset saved into the served tree loads back from its address.
clear
set obs 4
generate x = _n * _n
generate str3 s = "v" + string(_n)
save "`W'/url_fetch.dta", replace
clear
use `U'/url_fetch.dta
assert _N == 4
assert x[4] == 16 & s[2] == "v2"

* Text files read line by line, CR LF ends included.
file open fh using `U'/sub/crlf.txt, read text
file read fh line
assert `"`line'"' == "line one"
file read fh line
assert `"`line'"' == "line two"
file close fh

* Through the proxy the request line names the whole URL, with its port, and
* carries the Basic credentials; the URL's host is not looked up. The file
* has a name of this test's own, so that the server's record of the last
* request for it is not another test's running beside this one.
file open fh using "`W'/url_fetch_proxy.txt", write text replace
file write fh "through the proxy" _n
file close fh
set httpproxy on
set httpproxyhost 127.0.0.1
set httpproxyport `P'
set httpproxyauth on
set httpproxyuser user
set httpproxypw pass
type http://example.invalid/url_fetch_proxy.txt
assert "`c(httpproxypw)'" == "*"
set httpproxy off
file open fh using `U'/__last/url_fetch_proxy.txt, read text
file read fh line
assert `"`line'"' == "GET http://example.invalid:80/url_fetch_proxy.txt HTTP/1.0"
file read fh line
assert `"`line'"' == "Proxy-Authorization: Basic dXNlcjpwYXNz"
file close fh

* Without the proxy no credentials are sent, even with httpproxyauth on.
file open fh using "`W'/url_fetch_direct.txt", write text replace
file write fh "direct" _n
file close fh
type `U'/url_fetch_direct.txt
file open fh using `U'/__last/url_fetch_direct.txt, read text
file read fh line
assert `"`line'"' == "GET /url_fetch_direct.txt HTTP/1.0"
file read fh line
assert `"`line'"' == "Connection: Keep-Alive"
file close fh

* With the proxy on and no proxy host nothing is contacted.
set httpproxyhost ""
set httpproxy on
capture type `U'/hello.txt
assert _rc == 660
set httpproxy off
