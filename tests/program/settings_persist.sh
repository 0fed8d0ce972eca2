# Settings recorded with `permanently` come back in the next run with the same
# HOME; the preference file is private and never holds the proxy password as
# typed; a preference store that cannot be written is reported.
source "$(dirname "$0")/common.bash"

prefs="$XDG_CONFIG_HOME/orvex/orvex12.prefs"
printf '%s\n' 'set rmsg on, permanently' 'set level 90, perm' 'set maxvar 2100, perm' \
    'set matsize 600, perm' 'set httpproxypw "pw secret"' 'set niceness 7, perm' \
    'set max_memory 64m, perm' 'set type double' | "$orvex" -q >out1.txt 2>err.txt
expect_in out1.txt "(set rmsg preference recorded)"
expect_in out1.txt "(set maxvar preference recorded)"
[ -f "$prefs" ] || fail "no preference file at $prefs"
[ "$(stat -c %a "$prefs")" = 600 ] || fail "preference file mode $(stat -c %a "$prefs")"
expect_not_in "$prefs" "pw secret"

# The second run: every recorded value is back, the unrecorded one is not.
printf '%s\n' 'local r = c(rmsg)' 'local l = c(level)' 'local m = c(maxvar)' \
    'local s = c(matsize)' 'local p = c(httpproxypw)' 'local n = c(niceness)' \
    'local x = c(max_memory)' 'local t = c(type)' \
    'macro list _r _l _m _s _p _n _x _t S_level' | "$orvex" -q >out2.txt 2>err.txt
for line in "_r:             on" "_l:             90" "_m:             2100" \
    "_s:             600" "_p:             *" "_n:             7" "_x:             67108864" \
    "_t:             float" "S_level:        90"; do
    expect_in out2.txt "$line"
done

# Batch jobs read the recorded settings too.
printf '%s\n' 'local l = c(level)' 'local m = c(maxvar)' 'local mo = c(mode)' \
    'local os = c(os)' 'macro list _l _m _mo _os' >job.do
expect_status 0 "$orvex" -q -b do job.do
expect_in job.log "_l:             90"
expect_in job.log "_m:             2100"
expect_in job.log "_mo:            batch"
expect_in job.log "_os:            Unix"

# A preference store that cannot be written: the failure is reported, nothing
# claims to be recorded, and the batch job fails.
# The store's path is short (not in the work directory), so that the message
# naming it fits one line whatever the checkout's path.
short="$(mktemp -d /tmp/ovx.XXXXXX)"
printf 'x\n' >"$short/blocked"
printf '%s\n' 'set rmsg on, permanently' >record.do
XDG_CONFIG_HOME="$short/blocked" "$orvex" -q -b do record.do </dev/null >out.txt 2>err.txt
status=$?
rm -rf "$short"
[ "$status" = 255 ] || fail "unwritable store: exit status $status, expected 255 (r(693))"
expect_in record.log "I/O error on write"
expect_in record.log "r(693);"
expect_not_in record.log "preference recorded"

finish
