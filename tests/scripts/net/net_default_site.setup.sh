# The default download site is a preference of the section "Sites".
mkdir -p home/.config/orvex
printf '[Sites]\ndownload=http://127.0.0.1:%s/site\n' "$ORVEX_HTTP_PORT" >home/.config/orvex/orvex12.prefs
