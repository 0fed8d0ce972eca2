* net search: the query sent to the search service, its answer, refusals
* ("++ code"), empty answers, and the checks made before any connection.
set obs 1
local P : env ORVEX_HTTP_PORT
local S http://127.0.0.1:`P'
program last_request, rclass
    file open fh using `1'/__last/`2', read text
    file read fh line
    file close fh
    return local line `"`line'"'
end

* No service address set: nothing is contacted.
capture noisily net search regression
assert _rc == 198

net search regression, engine(`S'/nsearch)
last_request `S' nsearch
assert `"`r(line)'"' == "GET /nsearch/websee.cgi?r=2&s=bds&o=w&j=a&k=regression HTTP/1.0"
net search t-test model, engine(`S'/nsearch) or toc nooj
last_request `S' nsearch
assert `"`r(line)'"' == "GET /nsearch/websee.cgi?r=2&s=tdn&o=w&j=o&k=t-test+model HTTP/1.0"
net search x, engine(`S'/empty) filenames pkg window
last_request `S' empty
assert `"`r(line)'"' == "GET /empty/websee.cgi?r=2&s=ffs&o=w&j=a&k=x HTTP/1.0"

* Refusals return their code and print the rest of the answer.
capture noisily net search regression, engine(`S'/refuse)
assert _rc == 459
capture noisily net search regression, engine(`S'/refuse2)
assert _rc == 198
capture noisily net search x, engine(`S'/empty) errnone
assert _rc == 111

* Refused before any connection.
capture noisily net search a&b, engine(`S'/nsearch)
assert _rc == 198
capture noisily net search a+b, engine(`S'/nsearch)
assert _rc == 198
capture noisily net search, engine(`S'/nsearch)
assert _rc == 198
capture noisily net search x, toc pkg engine(`S'/nsearch)
assert _rc == 198
capture noisily net search x, tocpkg toc engine(`S'/nsearch)
assert _rc == 198
capture noisily net search x, everywhere filenames engine(`S'/nsearch)
assert _rc == 198
capture noisily net search x, filenames tocpkg engine(`S'/nsearch)
assert _rc == 198
