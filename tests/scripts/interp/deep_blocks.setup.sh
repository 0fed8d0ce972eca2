# Writes do-files of braced blocks nested to a given depth, one per form of
# block: taken, not taken, else branches, and the old form of version 7.
/usr/bin/python3 - <<'PY'
forms = {
    "taken": ("", "if 1 {\n", "}\n"),
    "skipped": ("", "if 0 {\n", "}\n"),
    "else": ("", "if 0 {\n}\nelse {\n", "}\n"),
    "old": ("version 7\n", "if 1 {\n", "}\n"),
}
for name, (head, open_, close) in forms.items():
    for n in (2000, 2001, 30000):
        with open(f"{name}{n}.do", "w") as f:
            f.write(head + open_ * n + "scalar r = r + 1\n" + close * n + "scalar done = 1\n")
PY
