# Handles of the file command still open when the program ends are closed
# then: the output waiting in their buffers reaches the files.
source "$(dirname "$0")/common.bash"

printf 'file open h using open.txt, write\nfile write h "still open" _n "at exit"\n' >job.do
expect_status 0 "$orvex" -q -b do job.do
[ "$(cat open.txt 2>/dev/null)" = "$(printf 'still open\nat exit')" ] || fail "open.txt: '$(cat open.txt 2>/dev/null)'"

# The same when the input of an interactive session ends.
printf 'file open b using more.bin, write binary\nfile write b %%4bu (258)\n' | "$orvex" -q >out.txt 2>err.txt
[ "$(od -An -tx1 more.bin 2>/dev/null | tr -d ' \n')" = "02010000" ] || fail "more.bin: $(od -An -tx1 more.bin 2>/dev/null)"

finish
