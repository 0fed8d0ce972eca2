# A second ado tree whose tracking file was edited by hand: one entry names
# files outside the tree, the other is sound.
mkdir -p crafted/x crafted/g victim
printf 'keep\n' >victim/precious.txt
printf 'keep\n' >crafted/x/x.ado
printf 'gone\n' >crafted/g/good.ado
cat >crafted/orvex.trk <<'TRK'
* 00000007
*! version 1.0.0
* Do not erase or edit this file
* It is used by Orvex to track the ado and help
* files you have installed.

S http://example.invalid/a
N evil.pkg
D 01 Jan 2020
U 6
d Names a file outside the tree
f x/x.ado
f ../victim/precious.txt
e
S http://example.invalid/b
N abs.pkg
D 01 Jan 2020
U 5
d Names an absolute path
f /etc/hostname
e
S http://example.invalid/c
N good.pkg
D 01 Jan 2020
U 7
d A sound entry
f g/good.ado
e
TRK
