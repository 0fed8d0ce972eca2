* The plugin command and plugin definitions that fail before any library is
* loaded.
capture program np, plugin
if !(_rc == 601) error 9
capture program np, plugin using("/nonexistent/dir/np.plugin")
if !(_rc == 601) error 9
capture program np, plugin using(np.plugin) bogus
if !(_rc == 198) error 9
capture plugin call nosuch
if !(_rc == 199) error 9
capture plugin xeq nosuch entry
if !(_rc == 199) error 9
capture plugin frob
if !(_rc == 198) error 9
* A file that is not a library.
file open fh using notalib.plugin, write text replace
file write fh "not a library" _n
file close fh
capture program bad, plugin using(notalib.plugin)
if !(_rc == 9999) error 9
capture program notalib, plugin
if !(_rc == 9999) error 9
