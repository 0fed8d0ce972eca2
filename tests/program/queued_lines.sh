# Lines from a pipe: a line behind the byte 0xFF runs without echo, Review
# entry or following prompt; a line longer than the command-line limit is
# refused whole; # lines; notify without a terminal.
source "$(dirname "$0")/common.bash"

# Hidden line: it runs, is not echoed, leaves no Review entry, and the next
# line is echoed with its prompt (nothing was printed for the hidden one).
printf 'display "first"\n\377display 6*7\ndisplay "third"   \n#review\n' >in.txt
"$orvex" -q <in.txt >out.txt 2>err.txt || fail "hidden-line session exited $?"
grep -qx 42 out.txt || fail "the hidden line did not run: $(cat out.txt)"
expect_not_in out.txt '6*7'
grep -qx '. display "third"' out.txt || fail "the line after a hidden one lacks its prompt: $(cat out.txt)"
grep -qx '2 display "first"' out.txt || fail "#review misses the first line: $(cat out.txt)"
grep -qx '1 display "third"' out.txt || fail "#review misses the third line (or kept its blanks): $(cat out.txt)"

# A line one character over the limit (33 x maxvar + 216 - 1 characters with
# the default maxvar) is refused whole; one at the limit runs.
limit=$((33 * 5000 + 216 - 1))
{
    printf 'local a %s\n' "$(head -c $((limit - 7)) /dev/zero | tr '\0' 'a')"
    # (blanks keep the value within the macro length limit)
    printf 'local b                    %s\n' "$(head -c $((limit - 28)) /dev/zero | tr '\0' 'b')"
    printf 'local n : length local a\ndisplay "a=`n'"'"'"\n'
    printf 'local n : length local b\ndisplay "b=`n'"'"'"\n'
} >in.txt
"$orvex" -q <in.txt >out.txt 2>err.txt || fail "long-line session exited $?"
expect_in out.txt "line too long; the command was not run"
grep -qx 'a=0' out.txt || fail "the over-long line ran: $(grep '^a=' out.txt)"
grep -qx "b=$((limit - 28))" out.txt || fail "the line at the limit did not run whole: $(grep '^b=' out.txt)"
grep -c "^r(" out.txt | grep -qx 0 || fail "a long line ran in part: $(grep '^r(' out.txt | head -3)"

# # lines at the prompt and in a do-file.
printf '#delimit ;\ndisplay 1;\n#delimit\n#review 2 1\n' >job.do
printf '#delimit ;\n#foo\ndo job.do\n' >in.txt
"$orvex" -q <in.txt >out.txt 2>err.txt || fail "# line session exited $?"
[ "$(grep -c '^Unknown #command$' out.txt)" = 2 ] || fail "typed # lines not refused twice: $(cat out.txt)"
expect_in out.txt "delimiter now ;"
grep -qx 'delimiter now ;' out.txt || fail "#delimit in a do-file: $(cat out.txt)"
grep -qx '2 #foo' out.txt || fail "#review 2 1 in a do-file: $(cat out.txt)"

# notify without a terminal returns at once; an extra word is an error.
printf 'notify\ndisplay "went on"\ncapture notify a b\ndisplay _rc\n' >in.txt
timeout 20 "$orvex" -q <in.txt >out.txt 2>err.txt || fail "notify session exited $?"
expect_in out.txt "went on"
grep -qx '101' out.txt || fail "notify a b: $(cat out.txt)"

finish
