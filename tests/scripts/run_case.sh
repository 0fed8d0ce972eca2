#!/usr/bin/env bash
# Runs one script test with the real program.
#   NAME.do  runs in batch mode (orvex -q -b do NAME.do); its log is the transcript.
#   NAME.in  is fed on standard input to orvex -q; standard output is the transcript.
# NAME.out, when present, must equal the transcript (CR LF read as LF, the
# case's directory read as WORKDIR).
# NAME.rc, when present, holds the expected exit status (otherwise 0).
# NAME.setup.sh, when present, runs in the case's directory first.
# Each case runs in an empty directory with its own HOME, so no profile or
# preference of the person running the tests is picked up.
set -u
# The cases are the console program's: a windowed build run on a desktop
# must not open its windows for them.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
orvex="$1"
case_file="$2"
work="$3"

dir="$(cd "$(dirname "$case_file")" && pwd)"
file="$(basename "$case_file")"
name="${file%.*}"
kind="${file##*.}"

# The case runs in a fresh short folder under /tmp that $work links to, not
# in the build folder, so that the paths its transcript prints (WORKDIR in
# NAME.out) wrap nowhere whatever the checkout's path. A passing case's
# folder is removed; a failing one's stays for inspection until the case
# runs again.
link="$work"
old="$(readlink "$link" 2>/dev/null)"
case "$old" in /tmp/ovxcase.*) rm -rf "$old" ;; esac
rm -rf "$link"
mkdir -p "$(dirname "$link")"
work="$(mktemp -d /tmp/ovxcase.XXXXXX)" || exit 2
ln -s "$work" "$link" || exit 2
mkdir -p "$work/home"
cp "$dir/$file" "$work/"
# The loop plans' differential test (plan_diff.sh) appends lines of its own
# that show the state the case leaves.
if [ -n "${ORVEX_CASE_APPEND:-}" ]; then
    printf '\n' >>"$work/$file"
    cat "$ORVEX_CASE_APPEND" >>"$work/$file"
fi
# Fixtures named NAME.fixture.* are copied in without the prefix (NAME.fixture.x.do -> x.do).
for f in "$dir/$name".fixture.*; do
    [ -e "$f" ] || continue
    cp "$f" "$work/${f##*/$name.fixture.}"
done
cd "$work" || exit 2
# Network cases find the loopback test server's port and served tree here.
# The tree is named by its own short path (www links to it), not through the
# build folder, so that the site texts and messages naming it do not depend
# on the checkout's path.
if [ -n "${ORVEX_HTTPD_DIR:-}" ]; then
    export ORVEX_HTTP_PORT="$(cat "$ORVEX_HTTPD_DIR/port")" \
        ORVEX_HTTP_WWW="$(cd "$ORVEX_HTTPD_DIR/www" && pwd -P)"
fi
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" ORVEXTMP="$work"
# ODBC cases get a configuration of their own: the SQLite driver and the data
# source orvextest over orvextest.db in the case's directory (which the case's
# setup makes with sqlite3). unixODBC reads these two variables, not $HOME.
if [ -n "${ORVEX_ODBC_CASE:-}" ]; then
    mkdir -p "$work/odbc"
    driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so
    printf '[SQLite3 Test]\nDescription=SQLite3 ODBC Driver\nDriver=%s\n' "$driver" >"$work/odbc/odbcinst.ini"
    printf '[orvextest]\nDescription=Orvex test database\nDriver=SQLite3 Test\nDatabase=%s\n' \
        "$work/orvextest.db" >"$work/odbc/odbc.ini"
    export ODBCSYSINI="$work/odbc" ODBCINI="$work/odbc/odbc.ini"
    # Cases named fakedm_* run over the fake driver manager built for the tests.
    case "$name" in
        fakedm_*) export LD_LIBRARY_PATH="$ORVEX_FAKE_ODBC_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" ;;
    esac
fi
unset ORVEXDIR S_ADO
# NAME.setup.sh prepares the case's files (sizes, dates, links) before the
# program runs; batch jobs may not run shell commands themselves.
if [ -f "$dir/$name.setup.sh" ]; then
    bash "$dir/$name.setup.sh" || { echo "setup of $name failed"; exit 2; }
fi

# ORVEX_CASE_PRELOAD is a library preloaded into the program alone (the
# differential test's clock), not into this script and its setup: a library
# that keeps shared state until its first process ends must not see the
# shell's subshells end.
run_orvex() {
    if [ -n "${ORVEX_CASE_PRELOAD:-}" ]; then
        LD_PRELOAD="$ORVEX_CASE_PRELOAD${LD_PRELOAD:+:$LD_PRELOAD}" "$orvex" "$@"
    else
        "$orvex" "$@"
    fi
}
if [ "$kind" = "do" ]; then
    run_orvex -q -b do "$file" </dev/null >stdout.txt 2>stderr.txt
    status=$?
    transcript="$name.log"
else
    run_orvex -q <"$file" >stdout.txt 2>stderr.txt
    status=$?
    transcript="stdout.txt"
fi

# The differential test compares two runs with each other, not with the
# expectations: it keeps the folder and the exit status.
if [ -n "${ORVEX_CASE_KEEP:-}" ]; then
    echo "$status" >status.txt
    exit 0
fi

expected_status=0
[ -f "$dir/$name.rc" ] && expected_status="$(tr -d ' \n' <"$dir/$name.rc")"
fail=0
if [ "$status" != "$expected_status" ]; then
    echo "exit status $status, expected $expected_status"
    fail=1
fi
if [ -f "$dir/$name.out" ]; then
    # The case's directory differs from machine to machine: it reads WORKDIR.
    # So does the test server's port: it reads PORT.
    if ! diff -u "$dir/$name.out" <(tr -d '\r' <"$transcript" | sed "s|$work|WORKDIR|g; s|127.0.0.1:${ORVEX_HTTP_PORT:-none}|127.0.0.1:PORT|g") >diff.txt; then
        echo "transcript differs from $name.out:"
        cat diff.txt
        fail=1
    fi
fi
# An assert that counted no observation checks nothing: a case without an
# expected transcript must not pass on such an assert.
if [ ! -f "$dir/$name.out" ] && grep -q "^(null assertion)" "$transcript" 2>/dev/null; then
    echo "an assert counted no observation (null assertion): it checks nothing"
    fail=1
fi
if [ "$fail" -ne 0 ]; then
    echo "---- transcript ($transcript)"
    tr -d '\r' <"$transcript" 2>/dev/null
    echo "---- stderr"
    cat stderr.txt
    if [ -n "${ORVEX_HTTPD_DIR:-}" ]; then
        pid="$(cat "$ORVEX_HTTPD_DIR/pid" 2>/dev/null)"
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then state=running; else state="not running"; fi
        echo "---- test server on port ${ORVEX_HTTP_PORT:-?}: $state"
    fi
fi
if [ "$fail" -eq 0 ]; then
    cd / && rm -rf "$work" "$link"
fi
exit "$fail"
