# Dialog programs and Break: a program that calls itself ends its whole chain
# at the depth limit at once, and Break (SIGINT) stops a long chain of
# programs, in a batch job (which ends with code 1) and at the prompt (which
# reports it and runs the next line).
source "$(dirname "$0")/common.bash"

# selfcall: a PROGRAM that calls itself three times at every level (3^21
# calls unless the chain ends at the limit). longprog: eight programs, each
# calling the next ten times (10^8 calls), that never meet the limit.
head='VERSION 12.1
POSITION . . 300 200
OK ok1
DIALOG main, label("x")
BEGIN
  EDIT ed 10 10 200 20, label(Edit)
END
SCRIPT POSTINIT
BEGIN'
{
    printf '%s\n  program p1\nEND\nPROGRAM p1\nBEGIN\n' "$head"
    printf '  call program p1\n%.0s' 1 2 3
    printf 'END\n'
} >selfcall.dlg
{
    printf '%s\n  program l1\nEND\n' "$head"
    for k in 1 2 3 4 5 6 7 8; do
        printf 'PROGRAM l%s\nBEGIN\n' "$k"
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            if [ "$k" -lt 8 ]; then printf '  call program l%s\n' $((k + 1))
            else printf '  call gaction main.ed.setvalue x\n'; fi
        done
        printf 'END\n'
    done
} >longprog.dlg

# The self-calling program ends at once; the job goes on.
printf '_dialog show selfcall\ndisplay "after selfcall"\n' >self.do
"$orvex" -q -b do self.do </dev/null >out.txt 2>err.txt &
pid=$!
wait_ended "$pid" 20 "a dialog program calling itself was still running after 20 s"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "the self-calling dialog's job exited $status"
expect_in self.log "after selfcall"

# The job marks its start just before the dialog's programs run.
printf 'file open fh using started1, write\nfile close fh\n_dialog show longprog\nglobal NOT reached\n' >long.do
break_batch started1 long
expect_not_in long.log "global NOT reached"

# At the prompt: Break stops the dialog's programs and the next line runs.
break_at_prompt started2 'file open fh using started2, write' 'file close fh' '_dialog show longprog'

finish
