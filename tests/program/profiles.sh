# sysprofile.do and profile.do run at start-up, before the first command.
source "$(dirname "$0")/common.bash"

mkdir -p sys
printf 'marker\n' >sys/isorvex.120
printf 'error 0\n' >sys/sysprofile.do
printf 'noisily about\n' >home/profile.do

printf 'error 198\n' | ORVEXDIR="$work/sys" "$orvex" -q auto.dta >out.txt 2>err.txt
expect_in out.txt "running $work/sys/sysprofile.do ..."
expect_in out.txt "running $work/home/profile.do ..."
expect_in out.txt "Orvex/XQ 12.1"
# The queued first command runs after both profiles, then typed input.
order=$(unwrap out.txt | grep -nE 'running|\. use auto.dta|\. error 198' | cut -d: -f2- | tr '\n' '|')
case "$order" in
    "running $work/sys/sysprofile.do ...|running $work/home/profile.do ...|. use auto.dta|. error 198|") ;;
    *) fail "order of start-up steps: $order" ;;
esac

# A failing profile is reported and start-up goes on.
printf 'frobnicate\n' >home/profile.do
printf 'about\n' | ORVEXDIR="$work/sys" "$orvex" -q >out.txt 2>err.txt
expect_in out.txt "unrecognized command:  frobnicate"
expect_in out.txt "Orvex/XQ 12.1"

# In batch mode the profile runs before the job, and the job's line comes back intact.
printf 'noisily about\n' >home/profile.do
printf 'error 0\n' >job.do
ORVEXDIR="$work/sys" "$orvex" -b do job.do </dev/null >out.txt 2>err.txt
[ $? = 0 ] || fail "batch job after profile failed"
expect_in job.log "running $work/home/profile.do ..."
expect_in job.log ". do job.do"
expect_in job.log ". error 0"

# The profile found is the file run: a start folder's name is data, never
# the language's. Each folder holds a profile.do of its own (run quietly, it
# sets a global the session shows), and the names would otherwise pick
# another folder's profile.do (below the start folder's parent: ../other, a
# sibling x2y), put a global in, or end the file name at a quote.
rm -f home/profile.do
mkdir -p other x2y d
for f in other x2y d; do printf 'global ran "%s"\n' "$f" >$f/profile.do; done
names=('e`=char(47)+".."+char(47)+"other"'"'" 'x`=1+1'"'"'y' 'q"; global ran "line"; "' \
       'z`"w"'"'"'v' 'd$HOME' 'p\`x'"'"'' 'w"'"'"'v')
for name in "${names[@]}"; do
    mkdir -- "$name"
    printf 'global ran "own"\n' >"$name/profile.do"
    (cd -- "$name" && printf 'display "ran=[$ran]"\n' | "$orvex" -q >"$work/out.txt" 2>"$work/err.txt")
    expect_in out.txt "running $work/$name/profile.do ..."
    expect_in out.txt "ran=[own]"
    expect_not_in out.txt "r(601);"
done
# The same for sysprofile.do in a system directory of such a name.
sys='s`=char(47)+"sys"'"'"
mkdir -- "$sys"
printf 'marker\n' >"$sys/isorvex.120"
printf 'global sran "own"\n' >"$sys/sysprofile.do"
printf 'global sran "other"\n' >sys/sysprofile.do
printf 'display "sran=[$sran]"\n' | ORVEXDIR="$work/$sys" "$orvex" -q >out.txt 2>err.txt
expect_in out.txt "running $work/$sys/sysprofile.do ..."
expect_in out.txt "sran=[own]"

finish
