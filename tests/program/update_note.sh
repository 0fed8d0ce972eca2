# The start-up note about an available update: shown when the last seen ado
# level is newer than the installed one, never in batch mode or otherwise.
source "$(dirname "$0")/common.bash"
mkdir -p home/.config/orvex

printf '' | "$orvex" >out.txt 2>err.txt
expect_not_in out.txt "New update available"

printf '[set_w]\nadosourcedate=20 Dec 2012\n' >home/.config/orvex/orvex12.prefs
printf '' | "$orvex" >out.txt 2>err.txt
expect_in out.txt "New update available; type -update all-"
printf '' | "$orvex" -q >out.txt 2>err.txt
expect_not_in out.txt "New update available"
printf 'display 1\n' >job.do
"$orvex" -b do job.do </dev/null >out.txt 2>err.txt
expect_not_in job.log "New update available"

# A level no newer than the installed one, or one that is not a date: no note.
for level in "18 Dec 2012" "17dec2012" "junk"; do
    printf '[set_w]\nadosourcedate=%s\n' "$level" >home/.config/orvex/orvex12.prefs
    printf '' | "$orvex" >out.txt 2>err.txt
    expect_not_in out.txt "New update available"
done
finish
