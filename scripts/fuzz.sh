#!/usr/bin/env bash
# The fuzz stage of scripts/test.sh: builds the libFuzzer targets and walks
# each one. Needs clang and its libFuzzer runtime (test.sh installs them).
#   fuzz.sh          builds the targets, then walks them
#   fuzz.sh build    only builds them (ORVEX_FUZZ_CMAKE_ARGS: more configure arguments)
#   fuzz.sh run      only walks the targets built before
#   fuzz.sh list     prints the targets' names
# ORVEX_FUZZ_TREE names a tree configured with ORVEX_FUZZ already (the
# sanitizer tree of scripts/test.sh, which holds the targets beside the
# tests): then the targets are built and walked there, and the tree is left
# as it was configured. Without it, fuzz.sh configures build-fuzz itself.
set -euo pipefail
FUZZ_STEP="${1:-all}"
ORVEX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FUZZ_TREE="${ORVEX_FUZZ_TREE:-$ORVEX_ROOT/build-fuzz}"
export CCACHE_BASEDIR="$ORVEX_ROOT"
export CCACHE_NOHASHDIR=1

# The file readers under libFuzzer, in a build of their own made with clang;
# a crash, a leak or a sanitizer report fails the run. Every walk starts from
# a fresh corpus of committed seed files (tests/fuzz/seeds/TARGET/ and the
# fixtures named below) with a fixed seed and stops after a fixed number of
# runs (about half a minute or less each on one processor of a desktop
# machine: the walks are a net for faults come back, and the whole stage
# must fit the test run's time on two processors), so the walk is the same
# on every machine and a failure is a failure of the code; one target is
# walked twice to show it. The time limit is only a safety net far above the
# expected time. Longer searches with other seeds are run by hand
# (ORVEX_FUZZ_RUNS_SCALE multiplies every walk's runs).
FUZZ_TARGETS=(dta_read_fuzz xpt_read_fuzz xml_read_fuzz xml_excel_fuzz vima_lex_fuzz vima_compile_fuzz
              vlib_read_fuzz serset_read_fuzz xlsx_read_fuzz xls_read_fuzz gph_read_fuzz gph_play_fuzz gph_eps_fuzz
              qmrk_render_fuzz class_file_fuzz dlg_parse_fuzz text_read_fuzz zip_read_fuzz
              http_response_fuzz prefs_read_fuzz bcal_load_fuzz gui_prefs_fuzz)
# ORVEX_FUZZ instruments every library for the fuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (an overflow or a bad cast ends the walk as a
# crash does). Line tables are enough for the reports' stack traces; the
# floors' link probes belong to the normal build.
if [ "$FUZZ_STEP" = list ]; then
    printf '%s\n' "${FUZZ_TARGETS[@]}"
    exit 0
fi
if [ "$FUZZ_STEP" != run ]; then
    if [ -z "${ORVEX_FUZZ_TREE:-}" ]; then
        CC=clang CXX=clang++ cmake -S "$ORVEX_ROOT" -B "$FUZZ_TREE" -G Ninja \
              -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
              -DORVEX_FUZZ=ON -DORVEX_FLOOR_PROBES=OFF ${ORVEX_FUZZ_CMAKE_ARGS:-} \
              -DCMAKE_CXX_FLAGS=-O1 >/dev/null
    elif ! grep -q '^ORVEX_FUZZ:BOOL=ON' "$FUZZ_TREE/CMakeCache.txt" 2>/dev/null; then
        echo "$FUZZ_TREE is no tree configured with ORVEX_FUZZ" >&2
        exit 1
    fi
    # A batched build (ORVEX_UNITY) that fails is built again file by file, as
    # in scripts/test.sh: two files of a batch may spell a file-local name alike.
    if ! cmake --build "$FUZZ_TREE" -j "${ORVEX_JOBS:-$(nproc)}" --target "${FUZZ_TARGETS[@]}"; then
        grep -q '^ORVEX_UNITY:BOOL=ON' "$FUZZ_TREE/CMakeCache.txt" || exit 1
        echo "== the batched build of $FUZZ_TREE failed; building it file by file"
        cmake -DORVEX_UNITY=OFF "$FUZZ_TREE" >/dev/null
        cmake --build "$FUZZ_TREE" -j "${ORVEX_JOBS:-$(nproc)}" --target "${FUZZ_TARGETS[@]}"
    fi
fi
[ "$FUZZ_STEP" != build ] || exit 0

FUZZ_OUT="$FUZZ_TREE/fuzz-results"
rm -rf "$FUZZ_OUT"
mkdir -p "$FUZZ_OUT"

# Each walk runs in a fresh directory of its own, /tmp/orvex-fuzz/TARGET, the
# same path on every machine: it is the walk's working, temporary and home
# directory, and the targets name their files in it without a process number.
# Whatever a target reads of its surroundings (paths, the environment, the
# kernel's temporary-instance number) thus has the same bytes in every run,
# for those bytes reach the fuzzer's comparison tables and steer the walk.
# The fuzzer itself is started from /tmp/orvex-fuzz-walks/TARGET/ (a link to
# the target, the corpus, the inputs that failed), with a fixed search path:
# the process starts with the same bytes on its stack wherever the tree is,
# for addresses reach the comparison tables too (the overflow checks of
# pointer arithmetic compare them). A lock keeps two fuzz stages of one
# machine from sharing the directories.
FUZZ_HOME=/tmp/orvex-fuzz
FUZZ_WALKS=/tmp/orvex-fuzz-walks
if command -v flock >/dev/null 2>&1; then
    exec 9>"$FUZZ_HOME.lock"
    flock 9
fi
rm -rf "$FUZZ_HOME" "$FUZZ_WALKS"
mkdir -p "$FUZZ_HOME" "$FUZZ_WALKS"
# Without address-space randomisation where the system allows it, so that
# addresses are the same from run to run.
FUZZ_NORAND=()
if setarch "$(uname -m)" -R true >/dev/null 2>&1; then FUZZ_NORAND=(setarch "$(uname -m)" -R); fi

# walk_once TARGET RUNS CORPUS LOG [SEED_DIR_OR_FILE...]: one walk from a
# fresh corpus and a fresh directory of its own; its report goes to LOG, the
# corpus it leaves to CORPUS and the inputs that failed beside the build as
# TARGET-crash-* (leak-*, timeout-*, oom-*); its exit status is the
# fuzzer's. The corpus is never read again while the walk runs (-reload=0):
# the fuzzer would otherwise look at it once a second and run the files it
# finds there again, at points of the walk that depend on the machine's
# speed, and the walk would not repeat.
walk_once() {
    local target="$1" runs="$2" corpus="$3" log="$4"
    shift 4
    local walk="$FUZZ_WALKS/$target" own="$FUZZ_HOME/$target"
    rm -rf "$walk" "$own" "$corpus" "$FUZZ_TREE/$target"-{crash,leak,timeout,oom,slow-unit}-*
    mkdir -p "$walk/corpus" "$own"
    ln -s "$FUZZ_TREE/tests/fuzz/$target" "$walk/$target"
    local seeds
    for seeds in "$ORVEX_ROOT/tests/fuzz/seeds/$target" "$@"; do
        if [ -d "$seeds" ]; then cp "$seeds"/* "$walk/corpus/"; elif [ -e "$seeds" ]; then cp "$seeds" "$walk/corpus/"; fi
    done
    local rc=0
    (cd "$own"
     exec env -i PATH=/usr/bin:/bin LC_ALL=C HOME="$own" TMPDIR="$own" ORVEX_FUZZ_DIR="$own" \
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ${FUZZ_NORAND[@]+"${FUZZ_NORAND[@]}"} "$walk/$target" \
        -seed=1 -runs="$runs" -reload=0 -max_total_time=1800 -timeout=60 -rss_limit_mb=2048 \
        -artifact_prefix="$walk/" "$walk/corpus") > "$log" 2>&1 || rc=$?
    mv "$walk/corpus" "$corpus"
    rm "$walk/$target"
    local found
    for found in "$walk"/*; do
        [ -e "$found" ] && mv "$found" "$FUZZ_TREE/$target-${found##*/}"
    done
    return "$rc"
}

# One walk is made twice, the second after the first in the same directory,
# and both must give the same report and the same corpus, byte for byte.
FUZZ_REPEAT=vlib_read_fuzz

# fuzz_walk TARGET RUNS [SEED_DIR_OR_FILE...]: one walk in the background;
# its report goes to fuzz-results/TARGET.log and its exit status to
# TARGET.rc (the second walk of FUZZ_REPEAT to TARGET.again.*). At most nproc
# walks (ORVEX_FUZZ_JOBS) run at once.
fuzz_walk() {
    local target="$1" runs="$(( $2 * ${ORVEX_FUZZ_RUNS_SCALE:-1} ))"
    shift 2
    while [ "$(jobs -rp | wc -l)" -ge "${ORVEX_FUZZ_JOBS:-$(nproc)}" ]; do wait -n || true; done
    echo "$runs" > "$FUZZ_OUT/$target.runs"
    (set +e
     walk_once "$target" "$runs" "$FUZZ_TREE/$target-corpus" "$FUZZ_OUT/$target.log" "$@"
     rc=$?
     echo "$rc" > "$FUZZ_OUT/$target.rc"
     if [ "$target" = "$FUZZ_REPEAT" ] && [ "$rc" = 0 ]; then
         walk_once "$target" "$runs" "$FUZZ_TREE/$target-corpus-again" "$FUZZ_OUT/$target.again.log" "$@"
         echo $? > "$FUZZ_OUT/$target.again.rc"
     fi) &
}

echo "== fuzzing the file readers (${#FUZZ_TARGETS[@]} targets, ${ORVEX_FUZZ_JOBS:-$(nproc)} at once)"
FIX="$ORVEX_ROOT/tests/scripts"
# Dataset files of both formats, a transport file with value labels, both
# XML document kinds and the workbooks of the script tests.
fuzz_walk dta_read_fuzz 24000
fuzz_walk xpt_read_fuzz 18000
fuzz_walk xml_read_fuzz 6000 "$FIX"/xml/*.fixture.*.xml
fuzz_walk xml_excel_fuzz 6000 "$FIX"/xml/excel_*.fixture.*.xml
# Vima source: the lexer, and the compiler (compiled, never run).
fuzz_walk vima_lex_fuzz 80000 "$ORVEX_ROOT/tests/fuzz/vima_lex_seeds"
fuzz_walk vima_compile_fuzz 100000 "$ORVEX_ROOT/tests/fuzz/vima_lex_seeds"
# A library and a .vo file, and two serset blocks of every storage type.
fuzz_walk vlib_read_fuzz 10000
fuzz_walk serset_read_fuzz 24000
# Workbooks of both kinds.
fuzz_walk xlsx_read_fuzz 20000 "$FIX"/foreign/xl_*.fixture.*.xlsx
fuzz_walk xls_read_fuzz 5000 "$FIX"/foreign/xl_*.fixture.*.xls
# Graph streams of both byte orders, replayed into a small raster, and .gph
# files (an old-format recording, an as-is file, a version-1 file of every
# record kind) replayed embedded and whole.
fuzz_walk gph_read_fuzz 16000 "$ORVEX_ROOT/tests/fuzz/gph_seeds"
fuzz_walk gph_play_fuzz 3000 "$ORVEX_ROOT"/tests/fuzz/gph_seeds/crash-*.gph
# The same streams translated to EPS and PostScript (the PostScript device).
fuzz_walk gph_eps_fuzz 3000 "$ORVEX_ROOT"/tests/fuzz/gph_seeds/*.gph "$ORVEX_ROOT/tests/fuzz/seeds/gph_play_fuzz"
# QMRK text, class files, dialog files, text data with dictionaries, zip
# archives, HTTP responses, preference files and business calendars.
fuzz_walk qmrk_render_fuzz 4000
fuzz_walk class_file_fuzz 30000
fuzz_walk dlg_parse_fuzz 12000
fuzz_walk text_read_fuzz 6000
fuzz_walk zip_read_fuzz 3000
fuzz_walk http_response_fuzz 60000
fuzz_walk prefs_read_fuzz 4000
# The preference file as the windows' models read it.
fuzz_walk gui_prefs_fuzz 3000
fuzz_walk bcal_load_fuzz 15000
wait

# Only the end of each report is kept: the totals, or the crash and the
# input that caused it (saved beside the build as TARGET-crash-*).
fuzz_failed=0
for target in "${FUZZ_TARGETS[@]}"; do
    rc="$(cat "$FUZZ_OUT/$target.rc" 2>/dev/null || echo missing)"
    done_line="$(grep -E '^Done [0-9]+ runs' "$FUZZ_OUT/$target.log" | tail -n 1 || true)"
    # A walk cut by the time limit is not the walk of every machine.
    if [ "$rc" = 0 ] && [ "$(echo "$done_line" | cut -d' ' -f2)" != "$(cat "$FUZZ_OUT/$target.runs")" ]; then
        echo "== $target stopped before its $(cat "$FUZZ_OUT/$target.runs") runs: $done_line"
        fuzz_failed=1
    elif [ "$rc" = 0 ]; then
        echo "$target: $done_line"
    else
        echo "== $target failed ($rc)"
        tail -n 200 "$FUZZ_OUT/$target.log"
        echo "== kept as: $(cd "$FUZZ_TREE" && ls -d "$target"-{crash,leak,timeout,oom,slow-unit}-* 2>/dev/null | tr '\n' ' ')"
        fuzz_failed=1
    fi
done

# The walk made twice: the fuzzer's progress lines (the number of inputs run
# at each input kept or shortened, the coverage and the corpus), without the
# speed and memory figures, and every file of the corpus.
walk_trace() {
    grep -E '^#[0-9]+[[:space:]]+(INITED|NEW|REDUCE|DONE)' "$1" | sed -E 's/ (exec\/s|rss): [^ ]+//g'
}
corpus_sums() { (cd "$1" && sha1sum -- * | sort -k 2); }
if [ "$(cat "$FUZZ_OUT/$FUZZ_REPEAT.rc" 2>/dev/null)" = 0 ]; then
    again="$FUZZ_OUT/$FUZZ_REPEAT.again"
    first_corpus="$FUZZ_TREE/$FUZZ_REPEAT-corpus"
    if [ "$(cat "$again.rc" 2>/dev/null || echo missing)" != 0 ]; then
        echo "== $FUZZ_REPEAT failed when walked again ($(cat "$again.rc" 2>/dev/null || echo missing))"
        tail -n 200 "$again.log"
        fuzz_failed=1
    elif ! diff <(walk_trace "$FUZZ_OUT/$FUZZ_REPEAT.log") <(walk_trace "$again.log") > "$again.diff" ||
         ! diff <(corpus_sums "$first_corpus") <(corpus_sums "$first_corpus-again") >> "$again.diff"; then
        echo "== $FUZZ_REPEAT walked twice with the same seed took another path the second time:"
        head -n 40 "$again.diff"
        fuzz_failed=1
    else
        echo "$FUZZ_REPEAT walked again: the same $(walk_trace "$again.log" | wc -l) progress lines" \
             "and the same $(ls "$first_corpus-again" | wc -l) corpus files"
    fi
fi
rm -rf "$FUZZ_HOME" "$FUZZ_WALKS"
[ "$fuzz_failed" = 0 ]
