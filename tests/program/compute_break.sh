# Break (SIGINT) ends a long computation inside one command (a regular
# expression match, a matrix product or inverse, a studentized range
# probability): the command reports --Break-- and r(1), the data and
# matrices are as they were, and the next typed line runs. Each case would
# run for far longer than the test may take if the computation did not look
# for Break.
source "$(dirname "$0")/common.bash"

# break_case NAME SETUP LONG CHECK: types SETUP (lines), marks the start, types
# LONG, sends Break until the program reports it, then types CHECK and ends.
# A Break that comes before LONG starts is dropped at the next typed line, so
# it is sent again until one lands.
break_case() {
    local name="$1" setup="$2" long="$3" check="$4"
    mkdir "$name" && cd "$name" || return
    rm -f in.fifo
    mkfifo in.fifo
    "$orvex" -q <in.fifo >out.txt 2>err.txt &
    local pid=$!
    exec 3>in.fifo
    printf '%s\nfile open fh using started, write\nfile close fh\n%s\n' "$setup" "$long" >&3
    wait_for started
    until grep -qF -- "--Break--" out.txt; do
        kill -0 "$pid" 2>/dev/null || break
        kill -INT "$pid"
        sleep 0.5
    done
    printf '%s\nexit, clear\n' "$check" >&3
    exec 3>&-
    wait "$pid"
    expect_in out.txt "--Break--"
    expect_in out.txt "r(1);"
    expect_in out.txt "kept: 3 6 ok"
    cd ..
}

# A match over 20 MB whose every byte keeps a thousand alternatives alive.
break_case regex \
    $'set obs 3\ngenerate x = _n\nvima: p = "(" + 999 * "x|" + "x)+y"; s = 20000000 * "x"' \
    'vima: regexm(s, p)' \
    'display "kept: " _N " " x[1] + x[2] + x[3] " ok"'

# The largest product matsize allows: 11000 x 11000 times itself.
break_case product \
    $'set obs 3\ngenerate x = _n\nset matsize 11000\nmatrix C = J(11000, 11000, 1)\nmatrix D = (1, 2)' \
    'matrix D = C * C' \
    'display "kept: " _N " " x[1] + x[2] + x[3] cond(colsof(D) == 2 & rowsof(C) == 11000, " ok", " changed")'

# The inverse of the largest identity matsize allows, by LU decomposition.
break_case inverse \
    $'set obs 3\ngenerate x = _n\nset matsize 11000\nmatrix C = I(11000)\nmatrix D = (1, 2)' \
    'matrix D = inv(C)' \
    'display "kept: " _N " " x[1] + x[2] + x[3] cond(colsof(D) == 2 & rowsof(C) == 11000, " ok", " changed")'

# A hundred million means: the powers are taken by repeated multiplication.
break_case srange \
    $'set obs 3\ngenerate x = _n' \
    'display srangeprob(100000000, 1, 10, 2)' \
    'display "kept: " _N " " x[1] + x[2] + x[3] " ok"'

finish
