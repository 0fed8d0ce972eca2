* search over orvex1.key and site.key of the working directory (on the
* ado-path): minimum abbreviations of keywords, exact, classes, authors,
* entries, historical entries, and the web part through the search service.
set obs 1
search regression
assert r(matches) == 4 & r(entries) == 7
* regr-ession is found by regr but not by reg; with exact only by regression.
search regr, manual
assert r(matches) == 1
search reg
assert r(matches) == 0
search regr, exact
assert r(matches) == 0
* t-test is the keywords t and test; the .k word t-test is ttest, found by t and tt.
search t-test
assert r(matches) == 0
lookup t tt
assert r(matches) == 1
* Any prefix of an author's name; with exact only the whole name.
search smi, author
assert r(matches) == 1
search smi, author exact
assert r(matches) == 0
search smithers, author exact
assert r(matches) == 1
* oj also shows otb entries; historical entries only when asked.
search regression, oj nodetail noseparate
assert r(matches) == 2
search regression, historical class(manual)
assert r(matches) == 2
search linear of regression, entry or
assert r(matches) == 3
* The web part asks the search service after the index files.
search regression, all
assert r(matches) == 4
* Errors.
capture noisily search regression, using(long)
assert _rc == 611
capture noisily search regression, using(nosuch)
assert _rc == 601
capture noisily search
assert _rc == 198
capture noisily search , local
assert _rc == 198
capture noisily search regression, net author
assert _rc == 198
