# Break (SIGINT) while insheet, clear waits on a stalled download leaves the
# data in memory whole, and the next typed line sees them. The test runs its
# own loopback server.
source "$(dirname "$0")/common.bash"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
httpd="$here/../net/httpd.py"

python3 "$httpd" start "$work/httpd" "$here/../net/www" 120 || { echo "server did not start"; exit 1; }
trap 'python3 "$httpd" stop "$work/httpd"' EXIT
port="$(cat "$work/httpd/port")"

mkfifo in.fifo
"$orvex" -q <in.fifo >out.txt 2>err.txt &
pid=$!
exec 3>in.fifo
# The server sends 64 KiB of the 100 MB it promised and then nothing more.
printf 'set obs 3\ngenerate x = _n\nlabel variable x "kept"\nset timeout2 60\n' >&3
printf 'insheet using http://127.0.0.1:%s/stall/100000000, clear\n' "$port" >&3
# Wait until the first bytes have reached the temporary copy.
for _ in $(seq 100); do
    compgen -G "QVW*.tmp" >/dev/null && break
    sleep 0.1
done
compgen -G "QVW*.tmp" >/dev/null || fail "no temporary copy appeared"
sleep 0.3
kill -INT "$pid"
printf 'display "N=" c(N) " k=" c(k) " sum=" x[1] + x[2] + x[3] " label=`: variable label x'"'"'"\n' >&3
exec 3>&-
wait_ended "$pid" 20 "the interpreter was still running 20 s after Break and end of input"
wait "$pid"
expect_in out.txt "--Break--"
expect_in out.txt "N=3 k=1 sum=6 label=kept"

finish
