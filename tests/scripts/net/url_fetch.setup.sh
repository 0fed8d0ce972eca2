# The served file's checksum and size as cksum reports them.
cksum "$ORVEX_HTTP_WWW/a.bin" | awk '{ print "global CK " $1; print "global LEN " $2 }' >expect.do
