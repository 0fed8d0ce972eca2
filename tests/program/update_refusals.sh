# update all against a loopback update site: what stops it before anything
# is installed (unsaved data, the binary checks, checksums, unsafe names, a
# locked document), an update that leaves the program alone, and one run
# through a link to the ORVEX directory.
source "$(dirname "${BASH_SOURCE[0]}")/update_site.bash"

site updall
use_site updall

# Unsaved data: refused before anything is downloaded.
new_orvex o2
printf 'set obs 2\ngenerate x = 1\ncapture noisily update all\nif _rc != 4 exit 9\n' >o2/unsaved.do
(cd o2 && ./orvex -q -b do unsaved.do </dev/null >out.txt 2>err.txt) || fail "unsaved case: $(tail -5 o2/unsaved.log)"
expect_in o2/unsaved.log "no; data in memory would be lost"
expect_in o2/err.txt "Changes to your data have not been saved."
[ ! -e o2/.tmp ] || fail "unsaved case downloaded"
nothing_installed o2

# A renamed program may not replace the executable.
new_orvex o3
mv o3/orvex o3/orvex-renamed
printf 'set linesize 255\ncapture noisily update all\nif _rc != 2101 exit 9\n' >o3/renamed.do
(cd o3 && ./orvex-renamed -q -b do renamed.do </dev/null >out.txt 2>err.txt) || fail "renamed case: $(tail -5 o3/renamed.log)"
expect_in o3/renamed.log "Incorrect executable name."
expect_in o3/renamed.log "The current executable is \"$work/o3/orvex-renamed\", however it should be \"orvex\"."
[ ! -e o3/.tmp ] || fail "renamed case downloaded"

# Another running copy of the same program: refused with 2102. The other
# copy marks its start with a file and ends when asked to by another.
new_orvex o4
mkdir -p other
printf 'file open fh using started, write\nfile close fh\nwhile 1 {\n    capture confirm file stop\n    if _rc == 0 continue, break\n    sleep 100\n}\n' >other/wait.do
(cd other && "$work/o4/orvex" -q -b do wait.do </dev/null >out.txt 2>err.txt) &
other=$!
wait_for other/started
printf 'capture noisily update all\nif _rc != 2102 exit 9\n' >o4/second.do
(cd o4 && ./orvex -q -b do second.do </dev/null >out.txt 2>err.txt) || fail "second instance case: $(tail -8 o4/second.log)"
expect_in o4/second.log "Another running instance of \"orvex\" has been detected."
expect_in o4/second.log "Close all other instances of Orvex and try again."
touch other/stop
wait_ended "$other" 20 "the waiting copy did not end"
nothing_installed o4

# A contents list naming a file outside its directory: refused before the
# file is fetched.
site unsafe
printf '20 Dec 2012 ../../../evil.txt\n' >>"$www/unsafe/updates7/docs/contents"
printf 'evil\n' >"$www/evil.txt"
set -- $(cksum <"$www/unsafe/updates7/docs/contents")
printf '1 %s %s\n' "$2" "$1" >"$www/unsafe/updates7/docs/contents.sum"
use_site unsafe
new_orvex o6
printf 'capture noisily update all\nif _rc != 459 exit 9\n' >o6/unsafe.do
(cd o6 && ./orvex -q -b do unsafe.do </dev/null >out.txt 2>err.txt) || fail "unsafe case: $(tail -8 o6/unsafe.log)"
expect_in o6/unsafe.log "../../../evil.txt"
nothing_installed o6
find "$work" -name evil.txt ! -path "$www/*" | grep -q . && fail "evil.txt was fetched"

# An archive entry whose name leads out of the extraction directory is
# refused by name, and nothing is installed.
site badzip
a="$www/badzip/updates7/ado/ado_20Dec2012.zip"
python3 -c '
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("newcmd.ado", "program newcmd\nend\n")
    z.writestr("../evil.ado", "program evil\nend\n")
' "$a"
set -- $(cksum <"$a")
printf '1 %s %s\n' "$2" "$1" >"$a.sum"
use_site badzip
new_orvex o10
printf 'set linesize 255\ncapture noisily update all\nif _rc != 691 exit 9\n' >o10/badzip.do
(cd o10 && ./orvex -q -b do badzip.do </dev/null >out.txt 2>err.txt) || fail "badzip case: $(tail -8 o10/badzip.log)"
expect_in o10/badzip.log 'unsafe entry name "../evil.ado" refused'
expect_in o10/badzip.log "error extracting contents from"
nothing_installed o10
find "$work" -name evil.ado | grep -q . && fail "evil.ado was written: $(find "$work" -name evil.ado)"

# A document another process holds a write lock on is not replaced: 608
# before any documentation file is copied, and the ado files, installed
# last, stay as they were.
use_site updall
new_orvex o8
mkdir -p o8/docs
printf 'the old guide\n' >o8/docs/guide.txt
python3 -c '
import fcntl, os, sys, time
f = open(sys.argv[1], "r+")
fcntl.lockf(f, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
while not os.path.exists(sys.argv[3]):
    time.sleep(0.1)
' o8/docs/guide.txt locker_started locker_stop &
locker=$!
wait_for locker_started
printf 'set linesize 255\ncapture noisily update all\nif _rc != 608 exit 9\n' >o8/locked.do
(cd o8 && ./orvex -q -b do locked.do </dev/null >out.txt 2>err.txt) || fail "locked case: $(tail -8 o8/locked.log)"
expect_in o8/locked.log "$work/o8/docs/guide.txt is locked."
expect_in o8/locked.log "Perhaps the file is open in a PDF viewer on your system."
touch locker_stop
wait_ended "$locker" 10 "the locking process did not end"
[ "$(cat o8/docs/guide.txt)" = "the old guide" ] || fail "the locked guide was replaced"
[ ! -e o8/docs/manual.pdf ] || fail "documentation was copied although one file is locked"
[ -z "$(find o8/updates -type f 2>/dev/null)" ] || fail "ado files were installed after a failed step"

# Only the ado files are newer: the program is not replaced, so a program
# running under another name passes the name check; a copy of ORVEX/orvex
# that runs still stops the update.
site adoonly
printf '18 Dec 2012\r\n' >"$www/adoonly/updates7/linux_xq/update"
rm "$www/adoonly/updates7/docs/update" "$www/adoonly/updates7/linux_xq/utilities/update"
use_site adoonly
new_orvex o12
cp o12/orvex o12/orvex-renamed
rm -f other/started other/stop
(cd other && "$work/o12/orvex" -q -b do wait.do </dev/null >out.txt 2>err.txt) &
other=$!
wait_for other/started
printf 'set linesize 255\ncapture noisily update all\nif _rc != 2102 exit 9\n' >o12/running.do
(cd o12 && ./orvex-renamed -q -b do running.do </dev/null >out.txt 2>err.txt) || fail "running case: $(tail -8 o12/running.log)"
expect_in o12/running.log "A running instance of \"orvex\" has been detected.  All instances of \"orvex\" must be closed"
touch other/stop
wait_ended "$other" 20 "the waiting copy did not end"
printf 'update all\n' >o12/adoonly.do
(cd o12 && ./orvex-renamed -q -b do adoonly.do </dev/null >out.txt 2>err.txt) || fail "ado-only case: $(tail -8 o12/adoonly.log)"
expect_in o12/adoonly.log "All files were successfully installed."
expect_not_in o12/adoonly.log "executable files"
cmp -s "$www/adoonly/updates7/ado/newcmd.ado" o12/updates/n/newcmd.ado || fail "ado-only: newcmd.ado not installed"
cmp -s "$orvex" o12/orvex || fail "ado-only: the program was replaced"

# The ORVEX directory named through a link is the program's own directory:
# the name check compares the resolved paths.
use_site updall
new_orvex o13
ln -s o13 o13link
printf 'update all\n' >o13/linked.do
(cd o13 && ORVEXDIR="$work/o13link" "$work/o13link/orvex" -q -b do linked.do </dev/null >out.txt 2>err.txt) ||
    fail "linked case: $(tail -8 o13/linked.log)"
expect_in o13/linked.log "All files were successfully installed."
cmp -s fixtures/orvex.bin o13/orvex || fail "linked case: the program was not replaced"

finish
