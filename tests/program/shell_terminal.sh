# xshell and sleep on a real terminal (tmux): xshell alone gives the user an
# interactive shell and returns when it exits; Ctrl+C ends a long sleep.
source "$(dirname "$0")/common.bash"
command -v tmux >/dev/null || { echo "tmux is needed (scripts/setup.sh installs it)"; exit 1; }

sock="orvex-test-$$"
tm() { tmux -L "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null' EXIT

# wait_screen TEXT: waits up to 10 s for the text on the screen.
wait_screen() {
    for _ in $(seq 100); do
        tm capture-pane -p -t t >screen.txt
        grep -qF -- "$1" screen.txt && return 0
        sleep 0.1
    done
    fail "screen lacks '$1': $(cat screen.txt)"
    return 1
}

tm new-session -d -s t -x 100 -y 40 \
    "env HOME='$HOME' XDG_CONFIG_HOME='$XDG_CONFIG_HOME' SHELL=/bin/sh PS1='sh> ' '$orvex' -q"
wait_screen "."
tm send-keys -t t 'xshell' Enter
wait_screen "sh>"
tm send-keys -t t 'echo inside-$((6*7))' Enter
wait_screen "inside-42"
tm send-keys -t t 'exit' Enter
tm send-keys -t t 'display "back " 1+1' Enter
wait_screen "back 2"

tm send-keys -t t 'sleep 60000' Enter
# Ctrl+C once the command's line has been read.
wait_line_read t '. sleep 60000'
tm send-keys -t t C-c
wait_screen "r(1);"
expect_in screen.txt "--Break--"
tm send-keys -t t 'display "still here"' Enter
wait_screen "still here"
tm send-keys -t t 'exit' Enter

finish
