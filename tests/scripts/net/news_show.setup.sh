mkdir -p home/.config/orvex
printf '[Sites]\nnews=http://127.0.0.1:%s/news/orvexnews.qmrk\n' "$ORVEX_HTTP_PORT" >home/.config/orvex/orvex12.prefs
