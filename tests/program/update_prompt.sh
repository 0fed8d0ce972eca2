# The start-up update check: at most once per update_interval days, never
# in batch mode or after a quiet start (-q); with update_prompt on it asks
# first, and without a terminal the question, shown on standard error, takes
# its default answer, check now.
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

# Asking without a terminal: the question on standard error, then the
# check, recorded; the box keeps asking.
write_prefs
printf '' | "$orvex" >out.txt 2>err.txt
expect_in err.txt "It has been 7 days since you last checked for updates.  Would you like to check now?"
expect_in out.txt "Checking for updates..."
expect_in "$prefs" "update_prompt_date=$today"
expect_in "$prefs" "update_prompt=1"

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

# On a terminal the question is asked: in N days records today, disable
# turns checking off, and p changes update_prompt before the check runs.
command -v tmux >/dev/null || { echo "tmux is needed (scripts/setup.sh installs it)"; exit 1; }
sock="orvex-test-$$"
tm() { tmux -L "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null; python3 "$httpd" stop "$work/httpd"' EXIT
wait_screen() {
    for _ in $(seq 100); do
        tm capture-pane -p -t t >screen.txt
        grep -qF -- "$1" screen.txt && return 0
        sleep 0.1
    done
    fail "screen lacks '$1': $(cat screen.txt)"
    return 1
}
# ask KEYS...: a session that answers the question with the keys, then exits.
ask() {
    tm new-session -d -s t -x 120 -y 50 "env HOME='$HOME' XDG_CONFIG_HOME='$XDG_CONFIG_HOME' '$orvex'"
    wait_screen "Choice [1]:"
    expect_in screen.txt "It has been 7 days since you last checked for updates.  Would you like to check now?"
    expect_in screen.txt "3  Check in 7 days"
    for key in "$@"; do tm send-keys -t t "$key"; sleep 0.2; done
}
finish_session() {
    tm send-keys -t t 'exit' Enter
    for _ in $(seq 100); do tm has-session -t t 2>/dev/null || return 0; sleep 0.1; done
    fail "the session did not end"
    tm kill-session -t t
}
write_prefs
ask 3
wait_screen "."
finish_session
expect_in "$prefs" "update_prompt_date=$today"
expect_not_in "$prefs" "update_query_date"

write_prefs
ask 4
wait_screen "."
finish_session
expect_in "$prefs" "update_query=0"
expect_not_in "$prefs" "update_prompt_date"

write_prefs
ask p 1
wait_screen "Click to edit automatic update checking"
finish_session
expect_in "$prefs" "update_prompt=0"
expect_in "$prefs" "update_query_date=$today"
finish
