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
# The two-stage least-squares figures (tests/unit/regress_iv_table.py) come from R's AER and sandwich.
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
# TIFF graph exports are read back by tiffinfo.
ORVEX_PACKAGES+=(libtiff-tools)
# PostScript and EPS exports are rendered by Ghostscript (bbox, png16m, txtwrite).
ORVEX_PACKAGES+=(ghostscript)
# Metafiles are read back by libwmf's wmf2svg and by LibreOffice Draw (to PDF, then pdftoppm).
ORVEX_PACKAGES+=(libwmf-bin libreoffice-draw-nogui)
orvex_install_missing
# The floors first: an include from a lower floor to a higher one fails at once.
python3 "$ORVEX_ROOT/scripts/check_floors.py"
orvex_build
cd "$ORVEX_ROOT/build"
bash "$ORVEX_ROOT/scripts/ctest_report.sh" -j "$(nproc)"

# Every test once more under AddressSanitizer (leak detection on: memory the
# program loses fails the test) and UndefinedBehaviorSanitizer:
# the unit tests, and the script and program tests with the instrumented program.
echo "== all tests under AddressSanitizer"
cmake -S "$ORVEX_ROOT" -B "$ORVEX_ROOT/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DORVEX_SANITIZE=ON >/dev/null
cmake --build "$ORVEX_ROOT/build-asan" -j "$(nproc)" --target orvex_unit orvex orvex_system
cd "$ORVEX_ROOT/build-asan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    bash "$ORVEX_ROOT/scripts/ctest_report.sh" -j "$(nproc)"

# The file readers under libFuzzer, in a build of their own made with clang;
# a crash or a sanitizer report fails the run.  A fixed seed and a fixed
# number of runs (about a minute each) make the walk the same on every
# machine, so a run fails only for a change to the code; longer searches with
# other seeds are run by hand.
CC=clang CXX=clang++ cmake -S "$ORVEX_ROOT" -B "$ORVEX_ROOT/build-fuzz" -G Ninja \
      -DCMAKE_BUILD_TYPE=Debug -DORVEX_FUZZ=ON \
      -DCMAKE_CXX_FLAGS="-O1 -fsanitize=fuzzer-no-link,address" >/dev/null
cmake --build "$ORVEX_ROOT/build-fuzz" -j "$(nproc)" --target dta_read_fuzz xpt_read_fuzz xml_read_fuzz \
      vima_lex_fuzz vima_compile_fuzz vlib_read_fuzz serset_read_fuzz xlsx_read_fuzz xls_read_fuzz \
      gph_read_fuzz gph_play_fuzz

# fuzz TARGET RUNS SECONDS SEED_LINE...: seeds a corpus with the files a
# do-file of the given lines writes (run by the normal build), then runs the
# target. Only the end of the fuzzer's report is kept: the totals, or the
# crash and the input that caused it (saved beside the build as crash-*).
fuzz() {
    local target="$1" runs="$2" seconds="$3"
    shift 3
    local corpus="$ORVEX_ROOT/build-fuzz/$target-corpus"
    mkdir -p "$corpus"
    (cd "$corpus" && printf '%s\n' "$@" > seed.do &&
     "$ORVEX_ROOT/build/orvex" -q -b do seed.do >/dev/null; rm -f seed.do seed.log)
    ASAN_OPTIONS=detect_leaks=1 "$ORVEX_ROOT/build-fuzz/tests/fuzz/$target" \
        -seed=1 -runs="$runs" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -artifact_prefix="$ORVEX_ROOT/build-fuzz/" "$corpus" 2>&1 | tail -n 200
}

echo "== fuzzing the dataset-file readers"
fuzz dta_read_fuzz 120000 300 'set obs 3' 'generate x = _n' 'generate str3 s = "ab"' \
     'sort x' 'save seed1, replace' 'save seed2, replace oldformat'

# Seeded with a file fdasave writes (value labels included, so the seed is
# also a value-label file).
echo "== fuzzing the transport-file reader"
fuzz xpt_read_fuzz 60000 180 'set obs 3' 'generate x = _n' 'generate str3 s = "ab"' \
     'label define l 1 "a"' 'label values x l' 'fdasave seed1, replace'

# Seeded with files of both document kinds that xmlsave writes and the
# workbooks of the script tests.
echo "== fuzzing the XML readers"
mkdir -p "$ORVEX_ROOT/build-fuzz/xml_read_fuzz-corpus"
cp "$ORVEX_ROOT"/tests/scripts/xml/*.fixture.*.xml "$ORVEX_ROOT/build-fuzz/xml_read_fuzz-corpus/"
fuzz xml_read_fuzz 12000 300 'set obs 3' 'generate double x = _n / 3' 'generate str3 s = "a<b"' \
     'label define l 1 "one"' 'label values x l' 'char _dta[note1] "n"' 'sort x' \
     'xmlsave seed1, replace legible dtd' 'xmlsave seed2, replace' \
     'xmlsave seed3, replace doctype(excel)'

# Seeded with Vima source files written for the purpose.
echo "== fuzzing the Vima lexer"
mkdir -p "$ORVEX_ROOT/build-fuzz/vima_lex_fuzz-corpus"
cp "$ORVEX_ROOT"/tests/fuzz/vima_lex_seeds/*.vima "$ORVEX_ROOT/build-fuzz/vima_lex_fuzz-corpus/"
fuzz vima_lex_fuzz 200000 180 'display "seeded from tests/fuzz/vima_lex_seeds"'

# The compiler is fed the same seeds: statements and function definitions,
# compiled and never run.
echo "== fuzzing the Vima compiler"
mkdir -p "$ORVEX_ROOT/build-fuzz/vima_compile_fuzz-corpus"
cp "$ORVEX_ROOT"/tests/fuzz/vima_lex_seeds/*.vima "$ORVEX_ROOT/build-fuzz/vima_compile_fuzz-corpus/"
fuzz vima_compile_fuzz 100000 180 'display "seeded from tests/fuzz/vima_lex_seeds"'

# Seeded with a library and a .vo file the program writes: functions with
# operands, literal pairs, strings, built-in calls and calls by name.
echo "== fuzzing the Vima library reader"
fuzz vlib_read_fuzz 10000 90 'vima' 'real scalar sq(real scalar x) {' 'return(abs(x) * 1.5)' '}' \
     'string scalar hi(string scalar s) {' 'return("hi " + s)' '}' \
     'real scalar twice(real scalar x) {' 'return(sq(sq(x)))' '}' \
     'vima vlib create lseed, size(4)' 'vima vlib add lseed sq() hi() twice()' 'vima vosave sq()' 'end'

# Seeded with two serset blocks that file sersetwrite writes: every storage
# type, a missing value and a string.
echo "== fuzzing the serset block reader"
fuzz serset_read_fuzz 60000 60 'set obs 3' 'generate byte b = _n' 'generate int i = _n * 300' \
     'generate long l = -_n' 'generate float f = _n / 4' 'generate double d = cond(_n == 2, .a, _n / 3)' \
     'generate str3 s = "ab"' 'serset create b i l f d s, omitnothing' \
     'file open h using seed1.bin, write binary' 'file sersetwrite h' 'file sersetwrite h' 'file close h'
# Seeded with the graph streams of tests/fuzz/gph_seeds (both byte orders,
# state records of each argument size, serset plots, and the crash-*.gph
# inputs that once crashed or hung a reader); the target replays each input
# and draws it into a small raster.
echo "== fuzzing the graph-stream decoder"
mkdir -p "$ORVEX_ROOT/build-fuzz/gph_read_fuzz-corpus"
cp "$ORVEX_ROOT"/tests/fuzz/gph_seeds/*.gph "$ORVEX_ROOT/build-fuzz/gph_read_fuzz-corpus/"
fuzz gph_read_fuzz 20000 120 'display "seeded from tests/fuzz/gph_seeds"'
# Seeded with an old-format recording of gph (every primitive), an as-is
# file and a version-1 file of every record kind, and the crash inputs of
# tests/fuzz/gph_seeds; the target replays each input embedded into an
# old-style graph and whole as an as-is file.
echo "== fuzzing the .gph replay"
mkdir -p "$ORVEX_ROOT/build-fuzz/gph_play_fuzz-corpus"
cp "$ORVEX_ROOT"/tests/fuzz/gph_seeds/crash-*.gph "$ORVEX_ROOT/build-fuzz/gph_play_fuzz-corpus/"
fuzz gph_play_fuzz 20000 120 'version 7' 'program define gphseed' 'gph open, saving(old)' 'gph pen 2' \
     'gph line 0 0 23063 32000' 'gph box 100 200 5000 6000 3' 'gph text 1000 2000 0 -1 t {c -}' \
     'gph point 3000 4000 800 1' 'gph arc 10000 10000 2000 0 32767 2' 'gph clear 7000 7000 8000 9000' \
     'gph font 600 300' 'gph close' 'end' 'gphseed' 'version 12' 'gdi init 6 4 255 255 255' \
     'gdi linedash = 100 50' 'gdi line 0 0 1 1' 'gdi end' '_asis save asis' \
     'file open f using v1.gph, write binary' \
     'foreach b in 129 132 1 2 0 232 3 208 7 33 0 0 10 0 48 0 0 0 0 232 3 208 7 0 64 100 0 100 0 0 255 2 104 105 65 100 0 50 0 81 10 0 10 0 100 0 96 0 0 0 0 10 0 10 0 1 104 50 0 50 0 20 0 0 0 255 127 3 112 4 113 0 0 0 0 5 0 5 0 15 {' \
     'file write f %1bu (`b'"'"')' '}' 'file close f'
# Seeded with the workbook fixtures of the Excel cases and a book of each
# kind that the program writes.
for kind in xlsx xls; do
    mkdir -p "$ORVEX_ROOT/build-fuzz/${kind}_read_fuzz-corpus"
    cp "$ORVEX_ROOT"/tests/scripts/foreign/xl_*.fixture.*."$kind" "$ORVEX_ROOT/build-fuzz/${kind}_read_fuzz-corpus/"
done
echo "== fuzzing the .xlsx reader"
fuzz xlsx_read_fuzz 20000 180 'vima' 'b = _xlbkcreate(1)' '(void) _xlbkaddsheet(b, "S")' \
     '_xlshwritestr(b, 0, 0, 0, "a")' '_xlshwritenum(b, 0, 1, 0, 21916, 14)' '_xlbksave(b, "seed.xlsx")' 'end'
echo "== fuzzing the .xls reader"
fuzz xls_read_fuzz 5000 90 'vima' 'b = _xlbkcreate(0)' '(void) _xlbkaddsheet(b, "S")' \
     '_xlshwritestr(b, 0, 0, 0, "a")' '_xlshwritenum(b, 0, 1, 0, 21916, 14)' '_xlbksave(b, "seed.xls")' 'end'
