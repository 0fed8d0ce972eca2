#!/usr/bin/env bash
# Installs what is missing, builds Orvex and runs every test through ctest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
# The fuzz targets are built with clang and its libFuzzer runtime.
ORVEX_PACKAGES+=(clang libclang-rt-14-dev)
# The update-site fixtures are zipped by Debian's zip.
ORVEX_PACKAGES+=(zip)
# Foreign-data round trips are checked by other programs' readers and writers:
# pandas, R's haven and data.table, and xmllint.
ORVEX_PACKAGES+=(python3-pandas r-base-core r-cran-haven r-cran-data.table libxml2-utils)
# The two-stage least-squares figures (tests/unit/support/regress_iv_table.py) come from R's AER and sandwich.
ORVEX_PACKAGES+=(r-cran-aer r-cran-sandwich r-cran-jsonlite)
# The odbc tests run against the SQLite ODBC driver; sqlite3 makes and checks their databases.
ORVEX_PACKAGES+=(libsqliteodbc sqlite3)
# Workbooks the spreadsheet kit writes are read back by openpyxl, xlrd and LibreOffice;
# openpyxl and xlwt made the fixtures.
ORVEX_PACKAGES+=(python3-openpyxl python3-xlrd python3-xlwt libreoffice-calc-nogui)
# Graph pictures are read back by pngcheck and Python's PIL.
ORVEX_PACKAGES+=(pngcheck python3-pil)
# Graph PDFs and printed pages are read back by poppler: pdfinfo, pdftotext, pdffonts, pdftoppm.
ORVEX_PACKAGES+=(poppler-utils)
# The loop plans' differential test (tests/scripts/plan_diff.sh) runs each
# script test twice with the calendar clock held by libfaketime.
ORVEX_PACKAGES+=(faketime)
# TIFF graph exports are read back by tiffinfo.
ORVEX_PACKAGES+=(libtiff-tools)
# PostScript and EPS exports are rendered by Ghostscript (bbox, png16m, txtwrite).
ORVEX_PACKAGES+=(ghostscript)
# Metafiles are read back by libwmf's wmf2svg and by LibreOffice Draw (to PDF, then pdftoppm).
ORVEX_PACKAGES+=(libwmf-bin libreoffice-draw-nogui)
# How long each stage took, as a table at the end, also when a stage fails
# (the exit status stays the failure's). Each stage runs as a job of its own,
# so that it keeps `set -e` and a stage in the background notes its time too.
ORVEX_STAGES="$(mktemp)"
# The processor time of the stage's processes (user and system, from the
# shell's `times`) stands beside its wall time: on fewer processors a stage
# takes about its processor time divided by their number.
# (`times` runs in this shell: a subshell would count only its own.) A
# stage run in the background is a shell of its own beside the others: each
# shell keeps its figures in files of its own (named by its $BASHPID, read
# before a command substitution's subshell has another), which a stage
# ending beside it cannot overwrite half-way.
children_cpu() {
    times > "$ORVEX_STAGES.times.$BASHPID"
    awk 'NR == 2 { s = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); s += p[1] * 60 + p[2] } printf "%d", s }' \
        "$ORVEX_STAGES.times.$BASHPID"
}
stage() {
    local name="$1" t0=$SECONDS rc=0 c0 c1 me=$BASHPID
    shift
    children_cpu > "$ORVEX_STAGES.c0.$me"
    c0="$(cat "$ORVEX_STAGES.c0.$me")"
    printf '%s\n' "$name" >> "$ORVEX_STAGES.started"
    "$@" &
    wait $! || rc=$?
    children_cpu > "$ORVEX_STAGES.c1.$me"
    c1="$(cat "$ORVEX_STAGES.c1.$me")"
    printf '%s\t%s\t%s\t%s\n' "$name" "$((SECONDS - t0))" "$rc" "$((10#${c1:-0} - 10#${c0:-0}))" >> "$ORVEX_STAGES"
    return "$rc"
}
stage_table() {
    local rc=$? name row
    # Stages still running in the background end first and note their times.
    wait || true
    echo "== stage times"
    printf '%-16s %8s %8s\n' stage seconds cpu
    while IFS= read -r name; do
        row="$(awk -F'\t' -v n="$name" '$1 == n { printf "%8s %8s%s", $2, $4, ($3 == 0 ? "" : "  failed (" $3 ")") }' "$ORVEX_STAGES")"
        printf '%-16s %s\n' "$name" "${row:-       -  not finished}"
    done < "$ORVEX_STAGES.started"
    local me=$BASHPID
    children_cpu > "$ORVEX_STAGES.c1.$me"
    printf '%-16s %8s %8s\n' "whole run" "$SECONDS" "$(cat "$ORVEX_STAGES.c1.$me")"
    rm -f "$ORVEX_STAGES" "$ORVEX_STAGES".*
    exit "$rc"
}
touch "$ORVEX_STAGES.started"
trap stage_table EXIT

# A build from nothing (CI's fresh clone, or no compiler cache at hand)
# parses the common headers once per library and compiles files in batches;
# an everyday build leaves that to the compiler cache, which both would defeat.
ORVEX_COLD=()
if [ -n "${CI:-}" ] || [ -n "${CCACHE_DISABLE:-}" ] || ! command -v ccache >/dev/null; then
    ORVEX_COLD=(-DORVEX_PCH=ON -DORVEX_UNITY=ON)
fi
ORVEX_CMAKE_ARGS+=(${ORVEX_COLD[@]+"${ORVEX_COLD[@]}"})
# The normal build carries the windowed front end and runs its window tests
# (offscreen, and the pictures on Xvfb); so does the sanitizer build, while
# the fuzz build stays without it.
ORVEX_CMAKE_ARGS+=(-DORVEX_GUI=ON)
# Each test suite of the unit and window test programs runs in one process
# (a build configured by hand runs each test in one of its own).
ORVEX_CMAKE_ARGS+=(-DORVEX_TESTS_BY_SUITE=ON)

# build_tree DIR [TARGET...]: builds a configured tree. A batch of a batched
# build also fails when two of its files each define a file-local name of the
# same spelling; then the tree is built again file by file, so that only a
# fault of the code fails the stage (scripts/unity_clashes.py names the files
# to add to cmake/unity_skip.txt). Two file-local functions of one name but
# other parameters would compile in one batch and a call could take the wrong
# one: when scripts/unity_names.py finds such a pair, the tree is built file by
# file from the start.
build_tree() {
    local dir="$1" targets=()
    shift
    [ $# -eq 0 ] || targets=(--target "$@")
    if grep -q '^ORVEX_UNITY:BOOL=ON' "$dir/CMakeCache.txt" &&
        ! python3 "$ORVEX_ROOT/scripts/unity_names.py" "$dir"; then
        echo "== batches of $dir would join the file-local functions above (add them to cmake/unity_skip.txt); building it file by file"
        cmake -DORVEX_UNITY=OFF "$dir" >/dev/null
    fi
    cmake --build "$dir" -j "$(nproc)" ${targets[@]+"${targets[@]}"} && return 0
    grep -q '^ORVEX_UNITY:BOOL=ON' "$dir/CMakeCache.txt" || return 1
    echo "== the batched build of $dir failed; building it file by file"
    cmake -DORVEX_UNITY=OFF "$dir" >/dev/null
    cmake --build "$dir" -j "$(nproc)" ${targets[@]+"${targets[@]}"}
}

stage install orvex_install_missing
# The floors first: an include from a lower floor to a higher one fails at once.
stage floors python3 "$ORVEX_ROOT/scripts/check_floors.py"
stage configure orvex_configure
stage build build_tree "$ORVEX_ROOT/build"
# run_tests DIR [COMMAND PREFIX...] [-- CTEST ARGUMENTS...]: the tests of a
# tree, twice as many as processors at once: many tests wait on the programs
# they start, and the processors would idle at one test each.
run_tests() {
    cd "$1"
    shift
    local prefix=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do prefix+=("$1"); shift; done
    [ $# -eq 0 ] || shift
    ${prefix[@]+"${prefix[@]}"} bash "$ORVEX_ROOT/scripts/ctest_report.sh" -j "$(( 2 * $(nproc) ))" "$@"
}

# Every test once more under AddressSanitizer (leak detection on: memory the
# program loses fails the test) and UndefinedBehaviorSanitizer, in one tree
# made with clang that also holds the libFuzzer targets, so that the code is
# compiled once for the three: the unit tests (the toolkit-free window models
# among them), the window tests on the offscreen platform, the script and
# program tests with the instrumented program, and the fuzz walks. The
# libraries carry the fuzzer's coverage too, which the tests do not use. The
# pictures of whole windows on Xvfb are compared by the normal stage alone,
# and so are the runs with and without the loop line plans (plandiff.*): the
# instrumented script tests already run every case once with its plans, and
# the two runs' sameness is no memory question; the floors' checks read the
# sources and the objects, and run there too. Qt and the system libraries
# it loads are not instrumented; the few leaks of theirs that the leak
# checker sees are suppressed, with the reason, in
# scripts/sanitizer/lsan.supp. The code is optimised a little (the fuzz walks
# and the instrumented tests run about twice as fast as without), and line
# tables are enough for the reports' stack traces. Every unit test suite is
# a process of its own, and an instrumented position-independent program
# spends a third of a short run relocating itself: these programs are linked
# at a fixed address. The floors' link probes of the normal build already
# checked what they would check here.
echo "== all tests under AddressSanitizer and UndefinedBehaviorSanitizer"
asan_configure() {
    CC=clang CXX=clang++ cmake -S "$ORVEX_ROOT" -B "$ORVEX_ROOT/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
          -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
          -DCMAKE_EXE_LINKER_FLAGS=-no-pie -DORVEX_SANITIZE=ON -DORVEX_FUZZ=ON -DORVEX_GUI=ON \
          -DORVEX_FLOOR_PROBES=OFF ${ORVEX_COLD[@]+"${ORVEX_COLD[@]}"} >/dev/null
}
stage "asan configure" asan_configure
# The instrumented tree, fuzz targets included, is built while the normal
# tree's tests run: many of those wait on the programs they start, and the
# build takes the processors they leave (on two processors the two stages
# together take some minutes less than one after the other). Its output goes
# to build-asan/build.log, shown when it fails.
mapfile -t fuzz_targets < <(bash "$ORVEX_ROOT/scripts/fuzz.sh" list)
stage "asan build" build_tree "$ORVEX_ROOT/build-asan" orvex_unit orvex orvex_system orvex_qt_tests \
    "${fuzz_targets[@]}" > "$ORVEX_ROOT/build-asan/build.log" 2>&1 &
asan_build=$!
stage ctest run_tests "$ORVEX_ROOT/build"
if ! wait "$asan_build"; then
    echo "== the sanitizer build failed:"
    tail -n 150 "$ORVEX_ROOT/build-asan/build.log"
    exit 1
fi
stage "asan ctest" run_tests "$ORVEX_ROOT/build-asan" \
    env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        LSAN_OPTIONS="suppressions=$ORVEX_ROOT/scripts/sanitizer/lsan.supp:print_suppressions=0" \
    -- -E '^(qt\.)?xvfb\.|^floors\.'

# A build without ORVEX_GUI, as plain CMake makes it, must link no Qt
# library: its configuration names none for the program. The windowed
# program of the normal tree links none either: its windows are a module
# that it loads only when they are wanted.
console_links_no_qt() {
    cmake -S "$ORVEX_ROOT" -B "$ORVEX_ROOT/build-console" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    if grep -q '^ORVEX_GUI:BOOL=ON' "$ORVEX_ROOT/build-console/CMakeCache.txt"; then
        echo "plain CMake configured the windowed front end" >&2
        return 1
    fi
    if ninja -C "$ORVEX_ROOT/build-console" -t commands orvex | tail -n 1 | grep -io '[^ ]*qt[0-9a-z_]*\.so[^ ]*\|-lQt[^ ]*'; then
        echo "a build without ORVEX_GUI links Qt" >&2
        return 1
    fi
    if ldd "$ORVEX_ROOT/build/orvex" | grep -i 'libqt'; then
        echo "the program links Qt" >&2
        return 1
    fi
}
stage "console no Qt" console_links_no_qt
# The functions of the program and the windows module that nothing reaches,
# against the list of those that stay and why (scripts/unreferenced.txt): a
# tree of its own, unoptimised with a section for each function, linked as
# one executable whose dropped sections the linker names.
stage unreferenced python3 "$ORVEX_ROOT/scripts/unreferenced.py" check "$ORVEX_ROOT/build-refs"
# The file readers under libFuzzer (scripts/fuzz.sh, which runs alone too,
# in a tree of its own), walked in the sanitizer tree.
stage "fuzz runs" env ORVEX_FUZZ_TREE="$ORVEX_ROOT/build-asan" bash "$ORVEX_ROOT/scripts/fuzz.sh" run
