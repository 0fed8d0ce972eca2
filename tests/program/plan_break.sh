# Break (SIGINT) while a program's loop runs its lines by their plans ends
# the loop between two whole lines, as it does on the general road: with the
# plans (the default) and with ORVEX_NO_LINE_PLANS alike, the interpreter
# reports the Break, the next typed line runs, and of three lines that each
# count a pass none was left half done.
source "$(dirname "$0")/common.bash"

# The body's lines: `local name = exp` of arithmetic (worked out directly),
# a line whose reference follows its command word (expanded, then sent to
# its row) and a line without references (sent to its row).
cat >spin.do <<'EOF'
program define spinplan
    file open fh using started, write
    file close fh
    scalar j = 0
    local k 0
    while 1 {
        local k = `k' + 1
        scalar k = `k'
        scalar j = j + 1
    }
end
EOF

for plans in "" 1; do
    rm -f started in.fifo
    mkfifo in.fifo
    ORVEX_NO_LINE_PLANS="$plans" "$orvex" -q <in.fifo >out.txt 2>err.txt &
    pid=$!
    exec 3>in.fifo
    printf 'run spin.do\nspinplan\n' >&3
    wait_for started && sleep 0.5
    kill -INT "$pid"
    sleep 0.3
    printf 'display "after " scalar(k) - scalar(j)\n' >&3
    printf 'display "passes " cond(scalar(j) > 100, "many", "few")\n' >&3
    exec 3>&-
    wait_ended "$pid" 20 "the interpreter was still running 20 s after Break and end of input (plans off: '$plans')"
    wait "$pid"
    expect_in out.txt "--Break--"
    expect_in out.txt "r(1);"
    # k is set from the local before j counts the pass: 0 or 1 apart.
    unwrap out.txt | grep -qE '^after [01]$' || fail "the passes were left apart (plans off: '$plans'): $(tail -c 400 out.txt)"
    expect_in out.txt "passes many"
done

finish
