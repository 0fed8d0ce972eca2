# Writes a do-file that displays text nested in 50,000 bold directives: a
# line far longer than a macro can build.
/usr/bin/python3 - <<'PY'
n = 50000
with open("deep50000.do", "w") as f:
    f.write('display "' + "{bf:" * n + "x" + "}" * n + '"\n')
PY
