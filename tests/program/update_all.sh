# update all against a loopback update site. Each case runs its own copy of
# the program in a directory of its own (the ORVEX directory: the program,
# its marker and base/), so no case ever replaces or restarts the build's
# program. The site is a copy of tests/net/www/updall completed by
# tests/net/make_update_site.sh; its new "program" is a small script that
# records the arguments it is started with.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "$(dirname "$1")" && pwd)"
source "$here/common.bash"
httpd="$here/../net/httpd.py"

mkdir -p fixtures
cat >fixtures/orvex.bin <<'EOF'
#!/bin/sh
printf '%s\n' "$@" >"$(dirname "$0")/relaunched.txt"
EOF
chmod 755 fixtures/orvex.bin
python3 "$httpd" start "$work/httpd" "$here/../net/www" 300 || { echo "server did not start"; exit 1; }
trap 'python3 "$httpd" stop "$work/httpd"' EXIT
port="$(cat "$work/httpd/port")"
www="$work/httpd/www"
url="http://127.0.0.1:$port"

# site NAME: a complete copy of the fixture site served as /NAME.
site() {
    rm -rf "${www:?}/$1"
    cp -r "$here/../net/www/updall" "$www/$1"
    bash "$here/../net/make_update_site.sh" "$www/$1/updates7" "$work/fixtures/orvex.bin" || fail "site $1 not made"
}
# use_site NAME: the preferences point at site NAME.
use_site() {
    mkdir -p home/.config/orvex
    printf '[Sites]\nupdate=%s/%s\nupdatedir=%s/%s/updates7/\n' "$url" "$1" "$url" "$1" \
        >home/.config/orvex/orvex12.prefs
}
# new_orvex DIR: a fresh ORVEX directory holding a copy of the program.
new_orvex() {
    rm -rf "$work/$1"
    mkdir -p "$work/$1"
    cp "$orvex" "$work/$1/orvex"
    cp -r "$build/isorvex.120" "$build/base" "$work/$1/"
}
# nothing_installed DIR: no component reached the ORVEX directory.
nothing_installed() {
    cmp -s "$orvex" "$work/$1/orvex" || fail "$1: the program was replaced"
    local placed
    placed="$(cd "$work/$1" && find updates docs utilities -type f 2>/dev/null)"
    [ -z "$placed" ] || fail "$1: files were installed: $placed"
}

site updall
use_site updall

# A whole update in batch mode: downloads, then installs every component,
# the ado files last and lettered, and writes the level files.
new_orvex o1
mkdir -p o1/updates
printf 'program newcmd\nend\n' >o1/updates/newcmd.ado
printf 'set linesize 255\nupdate all\n' >o1/all.do
(cd o1 && ./orvex -q -b do all.do </dev/null >out.txt 2>err.txt)
[ $? = 0 ] || fail "update all in batch mode failed: $(tail -5 o1/all.log)"
tr -d '\r' <o1/all.log | sed "s|$work|WORKDIR|g; s|127.0.0.1:$port|127.0.0.1:PORT|g" >all.clean
diff -u "$here/update_all.golden" all.clean >diff.txt || fail "update all transcript differs: $(cat diff.txt)"
s="$www/updall/updates7"
for f in newcmd.ado _helper.ado both.ado; do
    letter="${f:0:1}"
    cmp -s "$s/ado/$f" "o1/updates/$letter/$f" || fail "$f not installed into updates/$letter"
done
cmp -s "$s/ado/newcmd.qvhlp" o1/updates/n/newcmd.qvhlp || fail "newcmd.qvhlp not installed"
cmp -s "$s/ado/house.style" o1/updates/style/house.style || fail "house.style not in updates/style"
[ ! -e o1/updates/newcmd.ado ] || fail "the unlettered newcmd.ado was left beside the lettered one"
for f in old.ado winonly.ado; do
    [ ! -e "o1/updates/${f:0:1}/$f" ] || fail "$f installed although the list excludes it"
done
printf '20 Dec 2012\r\n' >level.txt
for d in updates docs utilities; do
    cmp -s level.txt "o1/$d/update" || fail "$d/update does not hold the new level"
done
cmp -s "$s/docs/guide.txt" o1/docs/guide.txt || fail "guide.txt not installed"
cmp -s "$here/../net/www/updall/updates7/docs/manual.pdf" o1/docs/manual.pdf || fail "zipped manual.pdf not installed"
cmp -s "$s/linux_xq/utilities/tool.sh" o1/utilities/tool.sh || fail "tool.sh not installed"
[ "$(stat -c %a o1/updates/n/newcmd.ado)" = 644 ] || fail "newcmd.ado is not readable by all: $(stat -c %a o1/updates/n/newcmd.ado)"
[ "$(stat -c %a o1/docs/guide.txt)" = 644 ] || fail "guide.txt is not readable by all"
[ "$(stat -c %a o1/utilities/tool.sh)" = 755 ] || fail "tool.sh is not runnable"
cmp -s fixtures/orvex.bin o1/orvex || fail "the program was not replaced by orvex.bin"
[ -x o1/orvex ] || fail "the new program is not executable"
ls -a o1 | grep -q '\.orvex\.new' && fail "the temporary program was left"
[ ! -e o1/orvex_old ] && [ ! -e o1/orvex_old2 ] || fail "old programs were left"
[ ! -e o1/.tmp ] || fail "the download areas were left: $(ls -aR o1/.tmp)"
[ ! -e o1/relaunched.txt ] || fail "batch mode relaunched the program"
grep -q "^update_prompt_date=" home/.config/orvex/orvex12.prefs || fail "update_prompt_date not stored"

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

# A file of the site without its checksum file: nothing is installed.
site nosum
rm "$www/nosum/updates7/ado/ado_20Dec2012.zip.sum"
use_site nosum
new_orvex o5
printf 'set linesize 255\ncapture noisily update all\nif _rc != 639 exit 9\n' >o5/nosum.do
(cd o5 && ./orvex -q -b do nosum.do </dev/null >out.txt 2>err.txt) || fail "nosum case: $(tail -8 o5/nosum.log)"
expect_in o5/nosum.log "$url/nosum/updates7/ado/ado_20Dec2012.zip not copied"
expect_in o5/nosum.log "no checksum file; not installed"
nothing_installed o5
# The next run takes the downloads that completed and fetches the rest.
a="$www/nosum/updates7/ado/ado_20Dec2012.zip"
set -- $(cksum <"$a")
printf '1 %s %s\n' "$2" "$1" >"$a.sum"
printf 'update all, detail\n' >o5/again.do
(cd o5 && ./orvex -q -b do again.do </dev/null >out.txt 2>err.txt) || fail "second nosum run: $(tail -8 o5/again.log)"
for what in "executable files" "utility files" "documentation files"; do
    expect_in o5/again.log "$what previously downloaded"
done
expect_in o5/again.log "ado files successfully downloaded"
expect_in o5/again.log "All files were successfully installed."
cmp -s "$www/nosum/updates7/ado/newcmd.ado" o5/updates/n/newcmd.ado || fail "second nosum run: newcmd.ado not installed"
cmp -s fixtures/orvex.bin o5/orvex || fail "second nosum run: the program was not replaced"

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

# With every component as new as the site's, the command only reports.
site current
for d in ado linux_xq; do printf '18 Dec 2012\r\n' >"$www/current/updates7/$d/update"; done
rm "$www/current/updates7/docs/update" "$www/current/updates7/linux_xq/utilities/update"
use_site current
new_orvex o9
printf 'update all\n' >o9/current.do
(cd o9 && ./orvex -q -b do current.do </dev/null >out.txt 2>err.txt) || fail "current case: $(tail -8 o9/current.log)"
expect_in o9/current.log "Do nothing; all files are up to date."
expect_not_in o9/current.log "downloading"
nothing_installed o9
[ ! -e o9/.tmp ] || fail "the current case made download areas"
# With force every installed level counts as day 1.
printf 'update all, force\n' >o9/force.do
(cd o9 && ./orvex -q -b do force.do </dev/null >out.txt 2>err.txt) || fail "force case: $(tail -8 o9/force.log)"
expect_in o9/force.log "All files were successfully installed."
cmp -s "$www/current/updates7/ado/newcmd.ado" o9/updates/n/newcmd.ado || fail "force: newcmd.ado not installed"
printf '18 Dec 2012\r\n' >level18.txt
cmp -s level18.txt o9/updates/update || fail "force: updates/update does not hold the site's level"
cmp -s fixtures/orvex.bin o9/orvex || fail "force: the program was not replaced"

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

# The single-component forms run only under the update override: ado files
# into a directory of the user's own (not lettered unless asked), then the
# documentation; a class name longer than 11 characters is refused.
use_site updall
new_orvex o11
cat >o11/single.do <<'EOF'
set linesize 255
update ado
set debug on
set update_oride on
set debug off
update ado, into(myado)
update documentation
capture noisily update utilities, class(linux_xq_and_more)
if _rc != 198 exit 9
EOF
(cd o11 && ./orvex -q -b do single.do </dev/null >out.txt 2>err.txt) || fail "single case: $(tail -8 o11/single.log)"
expect_in o11/single.log "update ado has been deprecated. Use update all instead."
expect_in o11/single.log "ado files successfully installed."
expect_in o11/single.log "documentation files successfully installed."
expect_in o11/single.log "The update has completed.  You should restart Orvex now."
cmp -s "$s/ado/newcmd.ado" o11/myado/newcmd.ado || fail "update ado, into() did not install newcmd.ado unlettered"
cmp -s level.txt o11/myado/update || fail "update ado, into() wrote no level file"
cmp -s "$s/docs/guide.txt" o11/docs/guide.txt || fail "update documentation did not install guide.txt"
[ ! -e o11/utilities ] || fail "utilities were installed with a refused class"
cmp -s "$orvex" o11/orvex || fail "a single-component update replaced the program"

# Interactively the installed program is started again with the arguments
# this one had, without a shell in between.
use_site updall
new_orvex o7
(cd o7 && printf 'update all, silent\n' | ./orvex -q >out.txt 2>err.txt) || fail "interactive update failed"
expect_in o7/out.txt "All files were successfully installed."
expect_in o7/out.txt "The update has completed.  You should restart Orvex now."
[ "$(cat o7/relaunched.txt 2>/dev/null)" = "-q" ] || fail "the new program was not started with -q: $(cat o7/relaunched.txt 2>&1)"
# The program it replaced left no temporary file or instance marker.
compgen -G "QV*" >/dev/null && fail "temporary files were left: $(ls QV*)"

finish
