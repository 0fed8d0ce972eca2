# Break (SIGINT) during a stalled download: the batch job stops with code 1
# and the partly fetched copy is erased. The test runs its own loopback server.
source "$(dirname "$0")/common.bash"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
httpd="$here/../net/httpd.py"

python3 "$httpd" start "$work/httpd" "$here/../net/www" 120 || { echo "server did not start"; exit 1; }
trap 'python3 "$httpd" stop "$work/httpd"' EXIT
port="$(cat "$work/httpd/port")"

# The job marks its start, then reads a file whose server sends 64 KiB of
# the 100 MB it promised and then nothing more.
printf 'file open fh using started, write\nfile close fh\nset timeout2 60\nfile open fh using http://127.0.0.1:%s/stall/100000000, read\nglobal NOT reached\n' "$port" >stall.do
"$orvex" -q -b do stall.do </dev/null >out.txt 2>err.txt &
pid=$!
wait_for started
# Wait until the first bytes have reached the temporary copy.
for _ in $(seq 100); do
    compgen -G "QVW*.tmp" >/dev/null && break
    sleep 0.1
done
compgen -G "QVW*.tmp" >/dev/null || fail "no temporary copy appeared"
sleep 0.3
kill -INT "$pid"
wait_ended "$pid" 10 "the job was still running 10 s after Break"
wait "$pid"
status=$?
[ "$status" = 1 ] || fail "job after Break exited $status, expected 1"
expect_in stall.log "r(1);"
expect_not_in stall.log "global NOT reached"
compgen -G "QVW*.tmp" >/dev/null && fail "a partial copy was left: $(ls QVW*.tmp)"

finish
