# The start-up update check: at most once per update_interval days, never
# in batch mode or after a quiet start (-q); with update_prompt on it asks
# first, and without a terminal that counts as "check next time".
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.bash"
httpd="$here/../net/httpd.py"
python3 "$httpd" start "$work/httpd" "$here/../net/www" 120 || { echo "server did not start"; exit 1; }
trap 'python3 "$httpd" stop "$work/httpd"' EXIT
port="$(cat "$work/httpd/port")"
prefs=home/.config/orvex/orvex12.prefs
mkdir -p home/.config/orvex

# prefs SET_W_LINES...: the Sites of the loopback update site and the
# set_w lines given.
write_prefs() {
    printf '[Sites]\nupdate=http://127.0.0.1:%s/upd\nupdatedir=http://127.0.0.1:%s/upd/updates7/\n[set_w]\n' \
        "$port" "$port" >"$prefs"
    for line in "$@"; do printf '%s\n' "$line" >>"$prefs"; done
}
days_ago() {
    date -d "-$1 days" '+%d %b %Y'
}
today="$(date '+%d %b %Y')"

# Without asking, the check runs and is recorded.
write_prefs "update_prompt=0"
printf '' | "$orvex" >out.txt 2>err.txt
expect_in out.txt "Checking for updates..."
expect_in out.txt "(contacting http://127.0.0.1:$port/upd)"
expect_in out.txt "Update status"
expect_in out.txt "Click to edit automatic update checking preferences"
expect_in "$prefs" "update_prompt_date=$today"
expect_in "$prefs" "update_query_date=$today"
# Recorded today: not again.
printf '' | "$orvex" >out.txt 2>err.txt
expect_not_in out.txt "Checking for updates..."

# The interval counts from the recorded day: six days of seven wait, seven do not.
write_prefs "update_prompt=0" "update_prompt_date=$(days_ago 6)"
printf '' | "$orvex" >out.txt 2>err.txt
expect_not_in out.txt "Checking for updates..."
write_prefs "update_prompt=0" "update_prompt_date=$(days_ago 7)"
printf '' | "$orvex" >out.txt 2>err.txt
expect_in out.txt "Checking for updates..."
expect_in "$prefs" "update_prompt_date=$today"

# Asking without a terminal: check next time, nothing recorded.
write_prefs
printf '' | "$orvex" >out.txt 2>err.txt
expect_not_in out.txt "Checking for updates..."
expect_not_in "$prefs" "update_prompt_date"

# Never after a quiet start, in batch mode, or with checking turned off.
write_prefs "update_prompt=0"
printf '' | "$orvex" -q >out.txt 2>err.txt
expect_not_in out.txt "Checking for updates..."
printf 'display 1\n' >job.do
"$orvex" -b do job.do </dev/null >out.txt 2>err.txt
expect_not_in job.log "Checking for updates..."
write_prefs "update_prompt=0" "update_query=0"
printf '' | "$orvex" >out.txt 2>err.txt
expect_not_in out.txt "Checking for updates..."
expect_not_in "$prefs" "update_prompt_date"

# With no update site set nothing is contacted.
printf '[set_w]\nupdate_prompt=0\n' >"$prefs"
printf '' | "$orvex" >out.txt 2>err.txt
expect_not_in out.txt "Checking for updates..."

# The check follows a command given at start.
write_prefs "update_prompt=0"
printf 'display "first command ran"\n' >first.do
printf '' | "$orvex" do first.do >out.txt 2>err.txt
expect_in out.txt "first command ran"
expect_in out.txt "Checking for updates..."
[ "$(grep -n 'first command ran' out.txt | tail -1 | cut -d: -f1)" -lt "$(grep -n 'Checking for updates' out.txt | cut -d: -f1)" ] ||
    fail "the check came before the command given at start"
finish
