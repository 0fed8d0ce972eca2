# Helpers of the update tests (update_all.sh, update_refusals.sh): a loopback
# update site and ORVEX directories of their own. Each case runs its own copy
# of the program in a directory of its own (the ORVEX directory: the
# program, its marker and base/), so no case ever replaces or restarts the
# build's program. A site is a copy of tests/net/www/updall completed by
# tests/net/make_update_site.sh; its new "program" is a small script that
# records the arguments it is started with.
# Sourced with the program's path as $1 and the work directory as $2.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "$(dirname "$1")" && pwd)"
source "$here/common.bash"
httpd="$here/../net/httpd.py"

mkdir -p fixtures
cat >fixtures/orvex.bin <<'EOF'
#!/bin/sh
printf '%s\n' "$@" >"$(dirname "$0")/relaunched.txt"
EOF
chmod 755 fixtures/orvex.bin
python3 "$httpd" start "$work/httpd" "$here/../net/www" 300 || { echo "server did not start"; exit 1; }
trap 'python3 "$httpd" stop "$work/httpd"' EXIT
port="$(cat "$work/httpd/port")"
www="$work/httpd/www"
url="http://127.0.0.1:$port"

# site NAME: a complete copy of the fixture site served as /NAME.
site() {
    rm -rf "${www:?}/$1"
    cp -r "$here/../net/www/updall" "$www/$1"
    bash "$here/../net/make_update_site.sh" "$www/$1/updates7" "$work/fixtures/orvex.bin" || fail "site $1 not made"
}
# use_site NAME: the preferences point at site NAME.
use_site() {
    mkdir -p home/.config/orvex
    printf '[Sites]\nupdate=%s/%s\nupdatedir=%s/%s/updates7/\n' "$url" "$1" "$url" "$1" \
        >home/.config/orvex/orvex12.prefs
}
# new_orvex DIR: a fresh ORVEX directory holding a copy of the program.
new_orvex() {
    rm -rf "$work/$1"
    mkdir -p "$work/$1"
    cp "$orvex" "$work/$1/orvex"
    cp -r "$build/isorvex.120" "$build/base" "$work/$1/"
}
# nothing_installed DIR: no component reached the ORVEX directory.
nothing_installed() {
    cmp -s "$orvex" "$work/$1/orvex" || fail "$1: the program was replaced"
    local placed
    placed="$(cd "$work/$1" && find updates docs utilities -type f 2>/dev/null)"
    [ -z "$placed" ] || fail "$1: files were installed: $placed"
}

