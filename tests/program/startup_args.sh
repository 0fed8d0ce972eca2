# The program's own switches, argument quoting, the stored start-up directory
# and the names of batch logs.
source "$(dirname "$0")/common.bash"

# A name holding a blank reaches the interpreter in quotes, unless -NoAutoQuote
# came first; -q and -b pass through as they were written.
printf 'display "spaced ran"\n' >"my file.do"
"$orvex" -q "my file.do" </dev/null >out.txt 2>err.txt
expect_in out.txt '. do "my file.do"'
expect_in out.txt "spaced ran"
"$orvex" -q -NoAutoQuote "display 6*7" </dev/null >out.txt 2>err.txt
expect_in out.txt "$(printf '. display 6*7\n42')"
"$orvex" /q /noautoquote "display 6*7" </dev/null >out.txt 2>err.txt
expect_in out.txt "42"
expect_not_in out.txt "Notes:"

# A name given in its own double quotes is the name inside them, at the
# prompt and in batch mode (whose log is named after the job).
printf 'display "own quotes ran"\n' >quoted.do
"$orvex" -q '"quoted.do"' </dev/null >out.txt 2>err.txt
expect_in out.txt '. do "quoted.do"'
expect_in out.txt 'own quotes ran'
expect_not_in out.txt 'r(199);'
expect_status 0 "$orvex" -q -b '"quoted.do"'
expect_in quoted.log "own quotes ran"
"$orvex" -q '"my file.do"' </dev/null >out.txt 2>err.txt
expect_in out.txt "spaced ran"
"$orvex" -q -NoAutoQuote '"my file.do"' </dev/null >out.txt 2>err.txt
expect_in out.txt "spaced ran"

# Names that macro expansion would change run as they are.
printf 'display "odd ran"\n' >'cost$x.do'
printf 'display "tick ran"\n' >'a`b.do'
"$orvex" -q 'cost$x.do' </dev/null >out.txt 2>err.txt
expect_in out.txt "odd ran"
"$orvex" -q 'a`b.do' </dev/null >out.txt 2>err.txt
expect_in out.txt "tick ran"

# A file manager opening a file gives its name as the argument: a line break
# (LF or CR) in the name would end the queued command there and run the rest
# as commands of their own. The command is refused whole and nothing runs,
# at the prompt and in batch mode.
for name in $'a\nshell touch PWNED\nb.dta' $'a\rshell touch PWNED\rb.dta' $'g\nshell touch PWNED\nx.gph' \
            $'j\r\nshell touch PWNED\r\nk.do'; do
    printf 'shell touch ranafter\nexit, clear\n' | "$orvex" -q "$name" >out.txt 2>err.txt
    [ $? = 255 ] || fail "a name holding a line break was not refused: $(cat -A out.txt err.txt)"
    expect_in err.txt "the command given on the command line holds a line break or another control character"
    expect_status 255 "$orvex" -q -b do "$name"
done
[ -e PWNED ] && fail "the text after a line break in a name ran"
[ -e ranafter ] && fail "the session went on after the refused command"

# Registering has nothing to do here: exit 0 without starting the interpreter.
for sw in -Regserver -regserver /REGSERVER -Register -Unregserver /unregister; do
    XDG_CONFIG_HOME="$work/regcfg" expect_status 0 "$orvex" "$sw"
    [ -s out.txt ] && fail "$sw printed: $(cat out.txt)"
done
# The interpreter writes its preferences at exit: none were written.
[ -e regcfg ] && fail "registering started the interpreter"

# -UseRegistryStartin: the user's directory, else the machine's; not with a document.
mkdir -p start machine docs home/.config/orvex etc/orvex
printf '[Orvex12Start]\nUsePersonalDir=0\nStartUpDir=%s\n' "$work/start" >home/.config/orvex/orvex12.prefs
echo pwd | "$orvex" -q -UseRegistryStartin >out.txt 2>err.txt
expect_in out.txt "$(printf '. pwd\n%s' "$work/start")"
echo pwd | "$orvex" -q -UseRegistryStartin x.dta >out.txt 2>err.txt
expect_in out.txt "$(printf '. pwd\n%s\n' "$work")"
echo pwd | "$orvex" -q >out.txt 2>err.txt
expect_in out.txt "$(printf '. pwd\n%s\n' "$work")"
printf '[Orvex12Start]\nUsePersonalDir=1\n' >home/.config/orvex/orvex12.prefs
echo pwd | XDG_DOCUMENTS_DIR="$work/docs" "$orvex" -q -userEGISTRYstartin >out.txt 2>err.txt
expect_in out.txt "$(printf '. pwd\n%s' "$work/docs")"
rm home/.config/orvex/orvex12.prefs
printf '[Orvex12Start]\nUsePersonalDir=0\nStartUpDir=%s\n' "$work/machine" >etc/orvex/orvex12.prefs
echo pwd | XDG_CONFIG_DIRS="$work/etc:/etc/xdg" "$orvex" -q -UseRegistryStartin >out.txt 2>err.txt
expect_in out.txt "$(printf '. pwd\n%s' "$work/machine")"
# A directory that cannot be entered is ignored.
printf '[Orvex12Start]\nUsePersonalDir=0\nStartUpDir=/nonexistent\n' >etc/orvex/orvex12.prefs
echo pwd | XDG_CONFIG_DIRS="$work/etc" "$orvex" -q -UseRegistryStartin >out.txt 2>err.txt
expect_in out.txt "$(printf '. pwd\n%s\n' "$work")"

# Batch logs are named after the job, cut at the first ".", in the working directory.
mkdir -p jobs
printf 'display "final"\n' >analysis.final.do
printf 'display "spaced job"\n' >"jobs/my job.do"
expect_status 0 "$orvex" -q -b do analysis.final.do
expect_in analysis.log "final"
expect_status 0 "$orvex" -q -b do "$work/jobs/my job.do"
[ -f "my job.log" ] || fail "my job.log not written in the working directory"
[ -e "jobs/my job.log" ] && fail "log written beside the job"
expect_in "my job.log" "spaced job"
expect_status 0 "$orvex" -b summarize
[ -f orvex.log ] || fail "orvex.log not written for a command"
expect_in orvex.log ". summarize"
expect_status 0 "$orvex" -q -s do analysis.final.do
expect_in analysis.qmrk "{qmrk}"

# The messages below name the log's full path, and a start-up message is cut
# at 255 characters: these jobs run in a short folder, so the whole path is
# shown whatever the checkout's path.
short="$(mktemp -d /tmp/ovx.XXXXXX)"
cd "$short" || exit 2
# A job named like its own log is never emptied by opening the log.
printf 'display "job kept"\n' >job.log
expect_status 255 "$orvex" -q -b do job.log
expect_in err.txt "unable to open \`$short/job.log'"
[ "$(cat job.log)" = 'display "job kept"' ] || fail "the job was overwritten: $(cat job.log)"
# A log that cannot be created.
mkdir blocked.log
printf 'display 1\n' >blocked.do
expect_status 255 "$orvex" -q -b do blocked.do
expect_in err.txt "unable to open \`$short/blocked.log'"
cd "$work" || exit 2
rm -rf "$short"

finish
