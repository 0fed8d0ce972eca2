# Sizes of the served text files once their line ends are LF alone.
www="$ORVEX_HTTP_WWW"
{
    echo "global ADO_LF $(tr -d '\r' <"$www/inst/hello.ado" | wc -c)"
    echo "global ADO_SERVED $(wc -c <"$www/inst/hello.ado")"
    echo "global TXT_LF $(tr -d '\r' <"$www/inst/Docs/HELLO.TXT" | wc -c)"
} >expect.do
