# Vima library files checked from outside (tests/vima/vlib_tool.py reads them
# with Python's struct module), and the libraries the program cannot write
# itself: one whose header says most significant byte first, members compiled
# by other releases, and damaged files, which are refused and never loaded.
source "$(dirname "$0")/common.bash"
tool="$(cd "$(dirname "$0")/../vima" && pwd)/vlib_tool.py"
py=/usr/bin/python3

# run NAME: runs NAME.do in batch mode; its log is NAME.log.
run() {
    "$orvex" -q -b do "$1.do" </dev/null >/dev/null 2>&1
    echo $?
}

cat >make.do <<'EOF2'
vima
real scalar sq(real scalar x) {
    return(x * x)
}
real scalar half(real scalar x) {
    return(x * 0.5 + 1.25)
}
string scalar greet(string scalar who) {
    return("hello, " + who)
}
real scalar twice(real scalar x) {
    return(sq(sq(x)))
}
real scalar f(real scalar x) {
    return(abs(x) + 1.5)
}
vima vlib create lmylib, size(40)
vima vlib add lmylib sq() half() greet() twice()
vima vlib create lone, size(2)
vima vlib add lone f()
struct pt {
    real scalar x
}
real scalar g(real scalar a) {
    struct pt scalar p
    p.x = a
    return(p.x)
}
vima vlib create lstruct, size(2)
vima vlib add lstruct pt() g()
vima vosave sq()
end
EOF2
[ "$(run make)" = 0 ] || fail "make.do failed: $(tail -20 make.log)"
$py "$tool" check lmylib.vlib sq half greet twice >check.txt || fail "layout: $(cat check.txt)"
# Every kind of word was met: operands, literal pairs and text.
grep -q "layout ok: [1-9][0-9]* operand words, [1-9][0-9]* literal pairs, [1-9][0-9]* text words" check.txt ||
    fail "layout check saw too little: $(cat check.txt)"
$py "$tool" check sq.vo sq >check.txt || fail "sq.vo layout: $(cat check.txt)"
words=$($py -c 'import struct,sys; print(struct.unpack_from("<i", open("sq.vo","rb").read(), 1496 + 4)[0])')
[ "$(stat -c %s sq.vo)" = $((1496 + 2 * (18 + 4 * words))) ] || fail "sq.vo is $(stat -c %s sq.vo) bytes"

# Byte order 1: loaded from its own-order copies, and added to in the header's order.
$py "$tool" foreign lmylib.vlib lbig.vlib || fail "foreign fixture"
cat >big.do <<'EOF2'
set vimalibs "lbig"
vima: if (twice(3) != 81) exit(9)
vima: if (greet("you") != "hello, you") exit(9)
vima: if (half(2) != 2.25) exit(9)
vima
real scalar cube(real scalar x) {
    return(x * x * x)
}
vima vlib add lbig cube()
end
EOF2
[ "$(run big)" = 0 ] || fail "big.do failed: $(tail -20 big.log)"
$py - <<'EOF2' || fail "lbig.vlib after the add"
import struct
d = open("lbig.vlib", "rb").read()
assert d[4] == 1
n, s = struct.unpack_from(">ii", d, 8)
assert n == 5, n
first = struct.unpack_from(">i", d, 16 + 4 * 4)[0]
second = struct.unpack_from(">i", d, 16 + 4 * s + 4 * 4)[0]
size_be = struct.unpack_from(">ii", d, second)
size_le = struct.unpack_from("<ii", d, first)
assert size_be[0] == 4 * size_be[1] and size_le == size_be, (size_be, size_le)
assert d[16 + 8 * s + 33 * 4:16 + 8 * s + 33 * 4 + 5] == b"cube\0"
EOF2
cat >big2.do <<'EOF2'
set vimalibs "lbig"
vima: if (cube(2) != 8 | sq(5) != 25) exit(9)
EOF2
[ "$(run big2)" = 0 ] || fail "big2.do failed: $(tail -20 big2.log)"

# Other releases: 880 is too old and 1300 too new; a usable copy elsewhere wins silently.
$py "$tool" stamp lmylib.vlib lold.vlib 880 && $py "$tool" stamp lmylib.vlib lnew.vlib 1300 &&
    $py "$tool" stamp sq.vo newsq.vo 1300 || fail "stamp fixtures"
mkdir -p vo && cp newsq.vo vo/sq.vo && rm sq.vo
cat >stamps.do <<'EOF2'
set vimalibs "lold"
capture noisily vima: sq(2)
if !(_rc == 3499) error 9
set vimalibs "lold;lnew"
capture noisily vima: sq(2)
if !(_rc == 3499) error 9
vima: vima describe using lold
vima: vima describe using lnew
global S_ADO "vo;."
set vimamofirst on
set vimalibs "lmylib"
vima: if (sq(4) != 16) exit(9)
EOF2
[ "$(run stamps)" = 0 ] || fail "stamps.do failed: $(tail -20 stamps.log)"
# The note is one paragraph, wrapped at the line size.
expect_in stamps.log "(sq() in lold, compiled by Orvex 8.8, is too old to be run by this version of"
expect_in stamps.log "(sq() in lnew, compiled by Orvex 13.0, is too new to be run by this version of"
[ "$(grep -c "and so was ignored)" stamps.log)" = 2 ] || fail "notes in stamps.log: $(cat stamps.log)"
# Listings mark members of older releases with * and of newer ones with **.
grep -q "auto real scalar *sq()\*$" stamps.log || fail "no * mark: $(cat stamps.log)"
grep -q "auto real scalar *sq()\*\*$" stamps.log || fail "no ** mark: $(cat stamps.log)"

# Damaged libraries: refused as corrupt, never loaded.
$py "$tool" corrupt lone.vlib . || fail "corrupt fixtures"
for bad in magic slots members offset inside name size words eltype short opcode builtin argcount; do
    cat >bad.do <<EOF2
set linesize 255
set vimalibs "lbad_$bad"
capture noisily vima: f(1)
if !(_rc == 3499) error 9
capture noisily vima: vima describe using lbad_$bad
display "describe rc " _rc
EOF2
    [ "$(run bad)" = 0 ] || fail "lbad_$bad was loaded: $(tail -20 bad.log)"
    case $bad in
    magic) expect_in bad.log "lbad_magic.vlib not vima library" ;;
    slots | members | offset | inside | name | short) expect_in bad.log "unable to read; library is corrupt" ;;
    size | words | eltype) expect_in bad.log "unable to read; library is corrupt" ;;
    esac
    case $bad in
    opcode | builtin | argcount) expect_in bad.log "describe rc 0" ;;
    *) expect_in bad.log "describe rc 610" ;;
    esac
done
# A struct member's name text whose length word points back onto the item,
# far before the member or past its end: the member is refused, and the
# check neither reads outside the member nor walks round for ever.
$py "$tool" structlen lstruct.vlib . || fail "struct length fixtures"
for bad in structback structfar structpast; do
    cat >bad.do <<EOF2
set vimalibs "lbad_$bad"
capture noisily vima: g(2)
if !(_rc == 3499) error 9
display "after"
EOF2
    status=$(timeout 60 "$orvex" -q -b do bad.do </dev/null >/dev/null 2>&1; echo $?)
    [ "$status" = 0 ] || fail "lbad_$bad: status $status: $(tail -20 bad.log)"
    expect_in bad.log "after"
done
# The sound libraries themselves load.
cat >good.do <<'EOF2'
set vimalibs "lone"
vima: if (f(-2) != 3.5) exit(9)
set vimalibs "lstruct"
vima: if (g(4) != 4) exit(9)
EOF2
[ "$(run good)" = 0 ] || fail "good.do failed: $(tail -20 good.log)"

exit $((failures > 0))
