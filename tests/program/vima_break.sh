# Break (SIGINT) stops a running Vima statement (a loop over real scalars):
# in a block at the prompt the block prints the Break and r(1) and reads on;
# the typed lines after the block still run.
source "$(dirname "$0")/common.bash"

mkfifo in.fifo
"$orvex" -q <in.fifo >out.txt 2>err.txt &
pid=$!
exec 3>in.fifo
# The block marks the start of the loop through an interpreter command run
# from Vima, so the Break cannot arrive before the loop runs.
printf 'vima\nvima orvex file open fh using started, write\nvima orvex file close fh\ns = 0; for (i = 1; i <= 1e300; i++) s = s + i\n' >&3
wait_for started && sleep 0.3
kill -INT "$pid"
sleep 0.3
printf '"block goes on"\nend\ndisplay "still here"\n' >&3
exec 3>&-
wait_ended "$pid" 20 "the interpreter was still running 20 s after Break and end of input"
wait "$pid"
expect_in out.txt "--Break--"
expect_in out.txt "r(1);"
expect_in out.txt "block goes on"
expect_in out.txt "still here"

finish
