#!/usr/bin/env bash
# Completes a copy of the update-all fixture site (tests/net/www/updall):
#   make_update_site.sh UPDATES7_DIR NEW_PROGRAM
# builds the ado archive ado_20Dec2012.zip, the zipped manual
# docs/manual.pdf.zip (the plain file removed), the executable archive
# linux_xq/orvex.zip holding NEW_PROGRAM as orvex.bin, and a checksum file
# NAME.sum ("1 SIZE CRC", the figures of cksum) beside every file that has
# none. Debian's zip makes the archives.
set -eu
site="$1"
program="$2"
cd "$site/ado"
zip -q -X ado_20Dec2012.zip ./*.ado ./*.qvhlp ./*.style
cd "$site/docs"
zip -q -X manual.pdf.zip manual.pdf
rm manual.pdf
cd "$site/linux_xq"
cp "$program" orvex.bin
zip -q -X orvex.zip orvex.bin
rm orvex.bin
cd "$site"
find . -type f ! -name '*.sum' ! -name update ! -name '*.msg' | while read -r f; do
    [ -e "$f.sum" ] && continue
    set -- $(cksum <"$f")
    printf '1 %s %s\n' "$2" "$1" >"$f.sum"
done
