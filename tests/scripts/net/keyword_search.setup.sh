# The search service of the web part is the loopback server's; long.key has
# a line of 384 characters on line 3.
mkdir -p home/.config/orvex
printf '[Sites]\nsearch=http://127.0.0.1:%s/search\n' "$ORVEX_HTTP_PORT" >home/.config/orvex/orvex12.prefs
{
    printf '.e a An entry\n.k regression\n.x '
    head -c 381 /dev/zero | tr '\0' 'x'
    printf '\n'
} >long.key
