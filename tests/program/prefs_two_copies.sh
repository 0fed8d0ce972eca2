# Two running copies for one user keep each other's recorded preferences.
source "$(dirname "$0")/common.bash"
python3 "$(dirname "${BASH_SOURCE[0]}")/prefs_two_copies.py" "$orvex" "$work" ||
    fail "one copy's recorded preference was lost"
exit $failures
