#!/usr/bin/env bash
# The windowed front end is a module beside the program, loaded only when
# windows are wanted: batch jobs and console sessions load no Qt library, the
# module holds no second copy of the kernel, and a module that cannot be
# loaded gives one line on standard error and the console program.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
build="$(cd "$(dirname "$orvex")" && pwd)"
module="$build/orvex_windows.so"

# The libraries a run of the program had mapped, as it copies its own map.
printf 'copy /proc/self/maps maps.txt, replace\n' >maps.do
no_toolkit_mapped() {
    rm -f maps.txt
    "$@" </dev/null >out.txt 2>err.txt || fail "'$*' failed: $(head -c 300 err.txt)"
    [ -s maps.txt ] || fail "'$*' wrote no map"
    if grep -qi 'libqt\|qscintilla\|orvex_windows' maps.txt; then
        fail "'$*' loaded the windowed front end: $(grep -i 'libqt\|qscintilla\|orvex_windows' maps.txt | head -3)"
    fi
}
# A batch job with a display set, a batch job where windows would otherwise
# start offscreen, and a console session.
no_toolkit_mapped env DISPLAY=:97 "$orvex" -q -b do maps.do
no_toolkit_mapped env QT_QPA_PLATFORM=offscreen "$orvex" -b maps.do
no_toolkit_mapped sh -c '"$0" -q <maps.do' "$orvex"

if ! windowed_build; then
    echo "console-only build: no windows module to check"
    finish
    exit $?
fi
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

# Windows on the offscreen platform do load it (the map shows the libraries
# when they are there).
printf 'copy /proc/self/maps maps.txt, replace\nexit, clear ORVEX\n' >windows.do
rm -f maps.txt
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" QT_QPA_PLATFORM=offscreen \
    timeout 120 "$orvex" windows.do </dev/null >out.txt 2>err.txt || fail "the windowed run failed: $(head -c 300 err.txt)"
grep -q "$module" maps.txt || fail "the windowed run did not load $module"
grep -q 'libQt6Widgets' maps.txt || fail "the windowed run did not load Qt"

# The module defines none of the program's functions or data: the kernel's
# state is the program's alone.
nm -D --defined-only "$module" | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort -u >module.syms
nm -D --defined-only "$orvex" | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort -u >program.syms
[ -s module.syms ] && [ -s program.syms ] || fail "no exported symbols read from the module or the program"
comm -12 module.syms program.syms >both.syms
[ -s both.syms ] && fail "the module defines $(wc -l <both.syms) symbols of the program, such as $(head -3 both.syms | tr '\n' ' ')"

# A program without its module, asked for windows: the reason in one line,
# then the console program runs the commands.
mkdir alone
cp "$orvex" alone/orvex
without_windows() {
    printf 'display 6*7\n' | env ORVEXDIR="$build" QT_QPA_PLATFORM=offscreen timeout 60 alone/orvex -q \
        >out.txt 2>err.txt || fail "the program without its module failed: $(head -c 300 err.txt)"
    expect_in out.txt "42"
    [ "$(grep -c . err.txt)" = 1 ] || fail "not one line on standard error: $(head -c 600 err.txt)"
    expect_in err.txt "Orvex: the windowed front end $work/alone/orvex_windows.so cannot be loaded ($1"
    expect_in err.txt "); the console program runs instead"
}
without_windows "$work/alone/orvex_windows.so: cannot open shared object file"
# A library there that is not the module: its entry is missing.
fake="$build/tests/fakehaver/libdlxapi32.so"
if [ -f "$fake" ]; then
    cp "$fake" alone/orvex_windows.so
    without_windows "$work/alone/orvex_windows.so: undefined symbol: orvex_windows_entry"
else
    fail "$fake (built with the unit tests) is missing"
fi
finish
