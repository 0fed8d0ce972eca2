# Replacing files from the program itself: a save past the file-size limit
# fails with a message instead of ending the session and leaves the old file
# and no temporary file; a private file stays private when it is replaced; a
# save through a symbolic link replaces the file it leads to; _unzipfile
# refuses an entry whose folder is a link leading outside.
source "$(dirname "$0")/common.bash"

printf 'set obs 3\ngenerate x = _n\nsave old\n' >make.do
expect_status 0 "$orvex" -q -b do make.do
before=$(cksum <old.dta)
printf 'set obs 200000\ngenerate double x = _n\ncapture noisily save old, replace\nassert _rc == 699\ndisplay "session lives on"\n' >big.do
(ulimit -f 100; "$orvex" -q -b do big.do </dev/null >out.txt 2>err.txt; echo $? >status.txt)
[ "$(cat status.txt)" = 0 ] || fail "save past the size limit ended with status $(cat status.txt)"
expect_in big.log "insufficient disk space"
expect_in big.log "session lives on"
[ "$(cksum <old.dta)" = "$before" ] || fail "old.dta changed by a failed save"
ls -a | grep -q '^\.QS.*\.tmp$' && fail "a temporary file was left: $(ls -a)"

# Modes: a private file stays private; a new file gets the umask's mode.
umask 022
chmod 600 old.dta
printf 'use old\nsave old, replace\noutsheet using new.csv\n' >again.do
expect_status 0 "$orvex" -q -b do again.do
[ "$(stat -c %a old.dta)" = 600 ] || fail "old.dta has mode $(stat -c %a old.dta) after replace"
[ "$(stat -c %a new.csv)" = 644 ] || fail "new.csv has mode $(stat -c %a new.csv)"

# A link is written through to its target.
mkdir -p real && cp old.dta real/data.dta && ln -s real/data.dta link.dta
printf 'use old\nreplace x = 10 * x\nsave link, replace\nuse real/data\nassert x[3] == 30\n' >link.do
expect_status 0 "$orvex" -q -b do link.do
[ -L link.dta ] || fail "link.dta is no longer a link"

# An entry below a linked folder that leads outside is refused.
mkdir -p inside outside && ln -s ../outside inside/sub && mkdir -p src/sub && echo planted >src/sub/planted.txt
printf 'cd src\n_zipfile ../planted.zip sub/planted.txt\ncd ../inside\ncapture noisily _unzipfile ../planted.zip\nassert _rc != 0\n' >unzip.do
expect_status 0 "$orvex" -q -b do unzip.do
[ -e outside/planted.txt ] && fail "the entry was written through the linked folder"
expect_in unzip.log "refused"

finish
