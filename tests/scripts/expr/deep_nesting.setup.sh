# Writes do-files of deeply nested expressions: lines far longer than a
# macro can build, one per depth and form.
/usr/bin/python3 - <<'PY'
forms = {
    "abs": lambda n: "abs(" * n + "1" + ")" * n,
    "max": lambda n: "max(1," * n + "1" + ")" * n,
    "neg": lambda n: "-" * n + "1",
    "sum": lambda n: "1+(" * n + "1" + ")" * n,
}
for name, make in forms.items():
    for n in (100, 2000, 2401, 8000) + ((100000,) if name == "neg" else ()):
        with open(f"{name}{n}.do", "w") as f:
            f.write(f"scalar r = {make(n)}\n")
with open("mat8000.do", "w") as f:
    f.write("matrix A = (" + "-" * 8000 + "1)\n")
PY
