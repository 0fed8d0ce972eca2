# Ctrl+C during a long library call (a singular value decomposition of a
# 3000 x 3000 matrix) ends the Vima statement with Break at once, and the
# next commands, another library call included, run normally. Ctrl+C that
# comes while the call is still being prepared (its matrices copied, nothing
# armed yet) ends it just as well, before the library starts.
source "$(dirname "$0")/common.bash"

# break_svd DELAY: sends Ctrl+C DELAY seconds after the start mark.
break_svd() {
    rm -f in.fifo started out.txt
    mkfifo in.fifo
    "$orvex" -q <in.fifo >out.txt 2>err.txt &
    local pid=$!
    exec 3>in.fifo
    printf 'vima: A = uniform(3000,3000); s = .\n' >&3
    # The start mark comes after the matrix is made, just before the call.
    printf 'file open fh using started, write\nfile close fh\nvima: r = _svd_la(A, s)\n' >&3
    # A fine poll, so that a delay of 0 falls within the call's preparation.
    for _ in $(seq 2000); do
        [ -e started ] && break
        sleep 0.01
    done
    [ -e started ] || fail "started never appeared"
    sleep "$1"
    local start
    start=$(date +%s)
    kill -INT "$pid"
    sleep 0.5
    printf 'display "still here"\n' >&3
    printf 'vima: B = (4,2\\2,3); _cholesky(B); qv_numscalar("b22", B[2,1] + B[2,2]^2)\n' >&3
    printf 'display "b22=" b22\n' >&3
    exec 3>&-
    wait_ended "$pid" 20 "the interpreter was still running 20 s after Break ($1 s after the start) and end of input"
    wait "$pid"
    local end
    end=$(date +%s)
    [ $((end - start)) -le 10 ] || fail "the library call went on for $((end - start)) s after Ctrl+C"
    expect_in out.txt "--Break--"
    expect_in out.txt "still here"
    expect_in out.txt "b22=3"
}

break_svd 1
break_svd 0

finish
