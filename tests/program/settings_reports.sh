# `creturn list` and `memory` against golden transcripts. Values that depend
# on the machine, the user, the clock or the directories of the run are
# replaced by <varies> before the comparison.
source "$(dirname "$0")/common.bash"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

printf '%s\n' 'creturn list' 'memory' | "$orvex" -q >out.txt 2>err.txt
volatile='current_date|current_time|processors_mach|osdtl|machine_type|byteorder|username'
volatile="$volatile|sysdir_[a-z]+|tmpdir|pwd"
sed -E -e "s/^( *c\(($volatile)\) = ).*$/\1<varies>/" \
    -e 's/^(    (other|total) +)[0-9,]+ +[0-9,]+$/\1<varies>/' out.txt >normal.txt
if ! diff -u "$here/settings_reports.golden" normal.txt >diff.txt; then
    fail "transcript differs from settings_reports.golden: $(cat diff.txt)"
fi
finish
