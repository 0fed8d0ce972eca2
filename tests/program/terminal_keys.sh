# What a user types at a real terminal, driven through tmux: function-key
# macros, Ctrl+C at the prompt and in a loop, notify, the history keys and
# the help pager's keys.
source "$(dirname "$0")/common.bash"

command -v tmux >/dev/null || { fail "tmux is not installed (scripts/setup.sh installs it)"; finish; exit; }
sock="orvex-keys-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null' EXIT

# The screen's text, the scrollback included.
screen() { tm capture-pane -p -S -200 -t keys 2>/dev/null; }
# wait_screen TEXT [COUNT]: waits (up to 10 s) until TEXT shows COUNT times (default 1).
wait_screen() {
    local want="${2:-1}"
    for _ in $(seq 100); do
        [ "$(screen | grep -cF -- "$1")" -ge "$want" ] && return 0
        sleep 0.1
    done
    fail "the screen never showed '$1' $want time(s): $(screen | tail -8)"
    return 1
}
# wait_line TEXT [COUNT]: the same for whole lines of the screen.
wait_line() {
    local want="${2:-1}"
    for _ in $(seq 100); do
        [ "$(screen | grep -cxF -- "$1")" -ge "$want" ] && return 0
        sleep 0.1
    done
    fail "the screen never showed the line '$1' $want time(s): $(screen | tail -8)"
    return 1
}
keys() { tm send-keys -t keys "$@"; }

# A help file of 120 lines (three pages of the 40-line terminal).
mkdir -p "$HOME/ado/personal/p"
{ echo '{qmrk}'; for i in $(seq 120); do echo "pager line $i"; done; } >"$HOME/ado/personal/p/pagertest.qvhlp"

tm new-session -d -s keys -x 120 -y 40 \
    "env HOME='$HOME' XDG_CONFIG_HOME='$XDG_CONFIG_HOME' ORVEXTMP='$ORVEXTMP' '$orvex' -q; echo orvex-ended; sleep 30"
wait_screen "."

# F3 with a final ';' submits at once; F4 without it inserts and waits for Enter.
keys 'global F3 "display 6*7;"' Enter
keys 'global F4 "display 7"' Enter
wait_screen '. global F4'
keys F3
wait_screen "42"
keys F4
sleep 0.3
screen | grep -qx '7' && fail "F4 without ';' ran its text before Enter"
keys '00+1' Enter
wait_screen "701"

# Ctrl+C at the prompt abandons the typed text; the next line runs.
keys 'display "abandoned"'
sleep 0.2
keys C-c
sleep 0.3
keys 'display "after break"' Enter
wait_screen "after break" 2
screen | grep -qx 'abandoned' && fail "the line abandoned with Ctrl+C ran"

# Ctrl+C in a loop stops it with --Break-- and r(1), once the line that
# closes the loop has been read.
keys 'while 1 {' Enter '}' Enter
wait_line_read keys '  2. }'
keys C-c
wait_screen "--Break--"
wait_screen "r(1);"
keys 'display "alive"' Enter
wait_screen "alive" 2

# notify waits for one key: another key goes on, q raises Break.
keys 'notify "look here"' Enter
wait_screen "look here" 2
keys x
keys 'display "went on"' Enter
wait_screen "went on" 2
keys 'notify' Enter
wait_screen "Orvex needs attention"
keys q
wait_screen "r(1);" 2

# The Up key brings the last line back.
keys 'display 1000+1' Enter
wait_screen "1001"
keys Up Enter
wait_screen "1001" 2

# Characters above ASCII: the terminal's UTF-8 becomes one byte of the 8-bit
# text each, and output turns it back; the Up key brings such a line back.
keys 'display 100+strlen("aéb")' Enter
wait_line "103"
keys Up Enter
wait_line "103" 2
keys 'display "aéb" "!"' Enter
wait_line "aéb!"
keys 'display 200+strlen("€")' Enter
wait_line "201"
# A raw byte 0xFF is the character it stands for, not Meta+Delete.
keys 'display 10+strlen("a'
keys -H ff
keys 'b")' Enter
wait_line "13"
# The Meta commands stay on Esc and a key: Esc b goes back a word.
keys 'display 2' M-b '1' Enter
wait_line "12"
# A character the 8-bit text lacks refuses the line with 198; nothing runs.
keys 'display "x日x"' Enter
wait_screen "line contains U+65E5, which has no 8-bit byte; the command was not run"
wait_screen "r(198);"
screen | grep -qx 'x.*x' && fail "the line holding U+65E5 ran"

# help at --more--: "b" shows the text again from two pages back, "q" stops.
# (At the first page two pages back is the first line.)
keys 'help pagertest' Enter
wait_line "--more--"
keys b
wait_line "pager line 1" 2
wait_line "--more--"
keys q
keys 'display "after help"' Enter
wait_line "after help"

keys 'exit, clear' Enter
wait_screen "orvex-ended"
finish
