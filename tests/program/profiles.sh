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

finish
