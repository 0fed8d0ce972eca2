* erase and rm remove exactly the one file named: never a pattern's matches,
* never a directory, a link but not what it points to.
capture erase ?.txt
if (_rc != 601) error 9
confirm file a.txt
confirm file b.txt
erase star*.txt
confirm file a.txt
capture confirm file star*.txt
if (_rc != 601) error 9
capture erase keep
if (_rc != 601) error 9
rm link.txt
capture confirm file link.txt
if (_rc != 601) error 9
confirm file b.txt
erase a.txt
capture confirm file a.txt
if (_rc != 601) error 9
capture erase a.txt
if (_rc != 601) error 9
capture erase http://example.com/data.dta
if (_rc != 608) error 9
capture erase
if (_rc != 198) error 9
