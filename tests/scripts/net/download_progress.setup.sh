# A file of 100,000 bytes: every receive of the body is less than one step
# (2.5 %) of it, so the progress line shows every step.
head -c 100000 /dev/zero >"$ORVEX_HTTP_WWW/download_progress.bin"
