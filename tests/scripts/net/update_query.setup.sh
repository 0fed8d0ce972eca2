# The update server and its update directory are the loopback server's;
# myupd holds an installed ado level as new as the one served.
mkdir -p home/.config/orvex myupd
printf '[Sites]\nupdate=http://127.0.0.1:%s/upd\nupdatedir=http://127.0.0.1:%s/upd/updates7/\n' \
    "$ORVEX_HTTP_PORT" "$ORVEX_HTTP_PORT" >home/.config/orvex/orvex12.prefs
printf '20 Dec 2012\n' >myupd/update
