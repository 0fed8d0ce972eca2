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

# The file readers under libFuzzer (scripts/fuzz.sh, which runs alone too).
bash "$ORVEX_ROOT/scripts/fuzz.sh"
