# Writes do-files of factor-variable lists nested in parentheses and operator
# groups, one per form and depth: lines far longer than a macro can build.
/usr/bin/python3 - <<'PY'
forms = {
    "paren": lambda n: "fvexpand " + "(" * n + "a" + ")" * n,
    "group": lambda n: "fvexpand " + "i.(" * n + "a" + ")" * n,
    "bound": lambda n: "regress y " + "(" * n + "a" + ")" * n,
}
for name, make in forms.items():
    for n in (100, 101, 30000):
        with open(f"{name}{n}.do", "w") as f:
            f.write(make(n) + "\n")
PY
