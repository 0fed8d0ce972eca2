# Files without double quotes whose field ends fall at every place of the
# reader's 64-byte windows, and the same bytes with the first name quoted,
# which sends them to the general reader. Each number column holds plain
# decimals of every length up to past 32 characters, and one near-number
# that must make it a string column (or, for the exponent forms, keep it
# numeric). The string column holds NULs, where its text ends.
/usr/bin/python3 - <<'PY'
import random
rng = random.Random(50)
odd = ["1.2.3", "-", "+.", ".", "1-2", "12+", "1 2", "1\xe92", "--1", "1..2", ". 5", "0x1",
       "1e5", "1d3", "+", "-.", "5.", ".5", "2:3", "1/2", "9" * 33, "1" * 31 + ".5",
       "-" + "7" * 30 + ".1", "12345678901234567890.5"]
def number():
    digits = rng.randint(1, 34)
    text = "".join(rng.choice("0123456789") for _ in range(digits))
    if rng.random() < 0.7:
        at = rng.randint(0, len(text))
        text = text[:at] + "." + text[at:]
    if rng.random() < 0.3:
        text = rng.choice("-+") + text
    if rng.random() < 0.05:
        text = rng.choice([" ", "  "]) + text + rng.choice(["", " "])
    return text
def make(name, rows, sep):
    cols = len(odd)
    out = [sep.join(["n%d" % i for i in range(cols)] + ["s", "last"])]
    poison = {rng.randrange(rows): i for i in range(cols)}
    for r in range(rows):
        cells = [number() for _ in range(cols)]
        if r in poison:
            cells[poison[r]] = odd[poison[r]]
        if rng.random() < 0.02:
            cells[rng.randrange(cols)] = rng.choice(["", ".a", ".z", "."])
        s = "".join(rng.choice("abc xyz\xe9\0") for _ in range(rng.choice([0, 1, 7, 15, 16, 17, 31, 63, 64, 65, 127, 250])))
        cells += [s, str(r)]
        if rng.random() < 0.01:
            cells = cells[:rng.randrange(1, len(cells))]
        out.append(sep.join(cells))
        if rng.random() < 0.01:
            out.append(rng.choice(["", "   "]))
    # The last line without a line end.
    data = ("\n".join(out)).encode("latin-1")
    with open(name, "wb") as f:
        f.write(data)
    with open(name.replace("plain", "quoted"), "wb") as f:
        f.write(b'"n0"' + data[2:])
make("plain.csv", 3000, ",")
make("plain.txt", 2000, "\t")
# Large enough to be read in pieces on several threads, whose ends then
# fall inside a window.
make("plainbig.csv", 10000, ",")
# Whole numbers whose largest value lies at each edge of the storage types.
edges = [100, 101, 32740, 32741, 999999999, 7]
with open("plainints.csv", "w") as f, open("quotedints.csv", "w") as g:
    names = ",".join("c%d" % e for e in edges)
    f.write(names + "\n")
    g.write('"' + names[:2] + '"' + names[2:] + "\n")
    for r in range(200):
        row = ",".join(str(e if r == 77 else rng.randrange(e + 1)) for e in edges) + "\n"
        f.write(row)
        g.write(row)
# Files shorter than one window, with and without a last line end.
for i, body in enumerate(["a,b\n1.5,2", "a,b\n1.5,-\n", "x\n-.5", "x,y\n1,2\n3"]):
    with open("plainshort%d.csv" % i, "w") as f:
        f.write(body)
    with open("quotedshort%d.csv" % i, "w") as f:
        f.write('"' + body[0] + '"' + body[1:])
PY
