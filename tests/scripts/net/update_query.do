* update query and update from against the loopback update site: the index
* line of this release, the level files in their several forms, r() results,
* the maker's comment, and the sites that are refused.
version 12
set obs 1
local P : env ORVEX_HTTP_PORT
local W : env ORVEX_HTTP_WWW
local U http://127.0.0.1:`P'

update query
* 18 Dec 2012 is day 19345; the served ado level 20 Dec 2012 is newer.
assert r(inst_exe) == 19345 & r(inst_ado) == 19345
assert r(avbl_ado) == 19347
* 18dec2012 and "18<tab>Dec 2012" read as the same level.
assert r(avbl_docs) == 19345 & r(avbl_exe) == 19345
assert r(avbl_utilities) == 19346
assert missing(r(inst_docs)) & missing(r(inst_utilities))
assert "`r(name_exe)'" == "orvex" & "`r(class_exe)'" == ""
update q, class
assert "`r(class_exe)'" == "linux_xq" & "`r(genclass_exe)'" == "LINUX"

* A local copy of the site.
update from `W'/upd
assert r(avbl_ado) == 19347

* Sites that are refused.
capture noisily update query, from(`U'/upd_nomatch)
assert _rc == 610
capture noisily update query, from(`W'/upd_nomatch)
assert _rc == 610
capture noisily update query, from(`U'/upd_off)
assert _rc == 696
capture noisily update query, from(`U'/upd_other)
assert _rc == 610
capture noisily update query, from(`U'/nosuch)
assert _rc == 601
* Syntax.
capture noisily update from `W'/upd extra
assert _rc == 198
capture noisily update al
assert _rc == 198
capture noisily update query, frob
assert _rc == 198

* With the installed ado files as new as the served ones, the documentation
* and utilities the site offered are missing here: the update counts as not
* completed, and the query says so after the comment of noupdate.msg.
sysdir set UPDATES myupd
capture noisily update query
assert _rc == 2100
assert r(inst_ado) == 19347 & r(avbl_ado) == 19347
capture noisily update
assert _rc == 2100
