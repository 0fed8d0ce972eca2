# Start-up switches and the first command taken from the file arguments.
source "$(dirname "$0")/common.bash"

# Out-of-range and malformed switch values fail start-up with the invalid-option message.
for bad in -v1000 -v40000 -d9 -d11001 -oabc -k /v1000; do
    expect_status 255 "$orvex" -q "$bad"
    expect_in err.txt "Invalid option in File-Properties"
done

# Values in range, /O# and /X are accepted.
for good in -v2048 -V32767 -d11000 -D10 -o12 -x /q /v2048; do
    printf 'about\n' | "$orvex" -q "$good" >out.txt 2>err.txt
    [ $? = 0 ] || fail "$good refused: $(cat err.txt)"
    expect_in out.txt "Orvex/XQ 12.1 for Linux (64-bit x86-64)"
done

# An absolute path is a file argument, never a switch.
printf 'exit\n' | "$orvex" -q /nonexistent/dir/x.do >out.txt 2>err.txt
expect_in out.txt "do /nonexistent/dir/x.do"
expect_in out.txt "r(601);"

# A dataset argument queues a visible use command.
printf '' | "$orvex" -q auto.dta >out.txt 2>err.txt
expect_in out.txt ". use auto.dta"

# A graph argument queues graph use.
printf '' | "$orvex" -q figure.gph >out.txt 2>err.txt
expect_in out.txt ". graph use figure.gph"

# The logo and the notes show without -q and not with it.
printf '' | "$orvex" -v3000 >out.txt 2>err.txt
expect_in out.txt "Notes:"
expect_in out.txt "      1.  (-v# option or -set maxvar-) 3000 maximum variables"
printf '' | "$orvex" -q >out.txt 2>err.txt
expect_not_in out.txt "Notes:"

# With the preference edit_dofile_default set, a do-file argument opens the editor.
mkdir -p home/.config/orvex
printf '[global]\nedit_dofile_default=1\n' >home/.config/orvex/orvex12.prefs
printf '' | "$orvex" -q job.do >out.txt 2>err.txt
expect_in out.txt ". doedit job.do"
rm home/.config/orvex/orvex12.prefs

# maxvar and matsize come from the preference store unless a switch overrides them.
printf '[mem_xq_w]\nmaxvar=2500\nmatsize=800\n' >home/.config/orvex/orvex12.prefs
printf '' | "$orvex" >out.txt 2>err.txt
expect_in out.txt "2500 maximum variables"
printf '' | "$orvex" -v4000 >out.txt 2>err.txt
expect_in out.txt "4000 maximum variables"
rm home/.config/orvex/orvex12.prefs

# -webexec strips a leading "orvex:" from the command.
printf '' | "$orvex" -q -webexec orvex:error 0 >out.txt 2>err.txt
expect_in out.txt ". error 0"
expect_not_in out.txt "orvex:"

# File arguments longer than any command line are refused, never cut.
long=$(head -c 70000 /dev/zero | tr '\0' 'x')
"$orvex" -q -v2048 "$long" </dev/null >out.txt 2>err.txt
[ $? = 255 ] || fail "overlong first command accepted"
expect_in err.txt "too long"

# about right-aligns both memory amounts so that KB ends in one column.
printf 'about\n' | "$orvex" -q >out.txt 2>err.txt
c1=$(grep 'Total physical memory:' out.txt | awk '{print index($0, "KB")}')
c2=$(grep 'Available physical memory:' out.txt | awk '{print index($0, "KB")}')
[ -n "$c1" ] && [ "$c1" = "$c2" ] || fail "memory lines not aligned: $c1 $c2"
expect_in out.txt "Revision "

# Without the system directory the program does not start.
ORVEXDIR="$work/nowhere" "$orvex" -q </dev/null >out.txt 2>err.txt
[ $? = 255 ] || fail "missing system directory accepted"
expect_in err.txt "cannot find Orvex directory"
mkdir -p emptysys
ORVEXDIR="$work/emptysys" "$orvex" -q </dev/null >out.txt 2>err.txt
expect_in err.txt "isorvex.120 is missing"

finish
