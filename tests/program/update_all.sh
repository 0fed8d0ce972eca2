# update all against a loopback update site: a whole update in batch mode,
# one that resumes after a failure, force, the single-component forms under
# the override, and the relaunch of an interactive session.
source "$(dirname "${BASH_SOURCE[0]}")/update_site.bash"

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

# A file of the site without its checksum file: with set checksum on
# nothing is installed.
site nosum
rm "$www/nosum/updates7/ado/ado_20Dec2012.zip.sum"
use_site nosum
new_orvex o5
printf 'set linesize 255\nset checksum on\ncapture noisily update all\nif _rc != 692 exit 9\n' >o5/nosum.do
(cd o5 && ./orvex -q -b do nosum.do </dev/null >out.txt 2>err.txt) || fail "nosum case: $(tail -8 o5/nosum.log)"
expect_in o5/nosum.log "$url/nosum/updates7/ado/ado_20Dec2012.zip.sum I/O error on read"
expect_in o5/nosum.log "$url/nosum/updates7/ado/ado_20Dec2012.zip not copied"
nothing_installed o5
# With set checksum off (the default) the next run installs without it,
# taking the downloads that completed and fetching the rest.
printf 'update all, detail\n' >o5/again.do
(cd o5 && ./orvex -q -b do again.do </dev/null >out.txt 2>err.txt) || fail "second nosum run: $(tail -8 o5/again.log)"
for what in "executable files" "utility files" "documentation files"; do
    expect_in o5/again.log "$what previously downloaded"
done
expect_in o5/again.log "ado files successfully downloaded"
expect_in o5/again.log "All files were successfully installed."
cmp -s "$www/nosum/updates7/ado/newcmd.ado" o5/updates/n/newcmd.ado || fail "second nosum run: newcmd.ado not installed"
cmp -s fixtures/orvex.bin o5/orvex || fail "second nosum run: the program was not replaced"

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
# Its detailed messages: the zipped manual is taken out of its archive after
# every documentation file was fetched.
sed -n '/^downloading documentation files to temporary area/,/^documentation files successfully downloaded/p' \
    o11/single.log | tr -d '\r' | grep -v 'inflating' >docs.steps
printf '%s\n' "downloading documentation files to temporary area" "    downloading guide.txt" \
    "    downloading manual.pdf" "    extracting files" "    examining files" \
    "documentation files successfully downloaded" | diff - docs.steps >docs.diff ||
    fail "update documentation's detailed messages differ: $(cat docs.diff)"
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
