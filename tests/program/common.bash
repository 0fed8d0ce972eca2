# Helpers for the program tests: each test runs orvex in a fresh directory with
# its own HOME and counts failures.
orvex="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/home"
cd "$work" || exit 2
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" ORVEXTMP="$work"
unset ORVEXDIR S_ADO
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect_status WANT CMD...: runs CMD with stdin from /dev/null, output in out.txt/err.txt.
expect_status() {
    local want="$1"
    shift
    "$@" </dev/null >out.txt 2>err.txt
    local got=$?
    [ "$got" = "$want" ] || fail "'$*' exited $got, expected $want (stderr: $(head -c 300 err.txt))"
}

# expect_in FILE TEXT: the file contains the text.
expect_in() {
    grep -qF -- "$2" "$1" || fail "$1 lacks '$2': $(head -c 600 "$1")"
}

expect_not_in() {
    ! grep -qF -- "$2" "$1" || fail "$1 has '$2'"
}

finish() {
    echo "$failures failures"
    [ "$failures" -eq 0 ]
}
