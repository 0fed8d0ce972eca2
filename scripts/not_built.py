#!/usr/bin/env python3
"""Lists what this build does not have yet, from the code itself.

  - commands: rows of the built-in command table (kernel/interp/cmdtable.cpp)
    written NOT_BUILT(...), grouped by the name their refusal shows;
  - other refusals: every text "... is not available in this build" that the
    code can print, with the place that decides it. The refusal routines are
    found from the text itself: a function that prints it with one of its
    parameters in it (cmd_not_built, mfn_not_built), a function that passes a
    text of its own making to one of those (matrix_cmd.cpp's refuse(): "matrix
    " and the subcommand), and so on up; each call with a fixed name gives the
    whole text, a call with a name known only at run time gives the text with
    that expression in angle brackets. Texts formatted in place (snprintf,
    vc_failf) are listed too;
  - hooks: the hooks still null after the start-up wiring, as the program
    itself reports them (the unit test HookCensus.HooksLeftNullAfterWiring of
    the built tests; give another build folder as the first argument), the
    seams that only tests set listed apart.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIP = ("tests", "bench", "scripts", ".git", "system")
REFUSAL = "not available in this build"
LITERAL = r'"(?:\\.|[^"\\])*"'
# A parameter as a definition writes it (the definition is no call).
DECLARATION = re.compile(r"(?:const\s+)?[\w:]+[\s\*&]+\w+")


def sources():
    for dirpath, dirnames, filenames in os.walk(ROOT):
        rel = os.path.relpath(dirpath, ROOT)
        top = rel.split(os.sep)[0]
        if top in SKIP or top.startswith("build"):
            dirnames[:] = []
            continue
        for name in sorted(filenames):
            if name.endswith(".cpp"):
                yield os.path.join(rel, name)


def unquote(literal):
    return bytes(literal[1:-1], "utf-8").decode("unicode_escape")


def strip_comments(text):
    """The text with comments blanked, line breaks kept (string literals intact)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


HEADER = re.compile(r"^(?!\s|#|namespace|struct|class|enum|union|typedef|using|return)"
                    r"[\w:<>\*&,\s]*?\b(\w+)\s*\(([^;{}]*?)\)\s*(?:const\s*)?\{", re.M | re.S)


def functions(text):
    """(name, parameter names, body, offset of the body) of each function defined."""
    for m in HEADER.finditer(text):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            if text[i] == '"':
                i += 1
                while i < len(text) and text[i] != '"':
                    i += 2 if text[i] == "\\" else 1
            elif text[i] == "{":
                depth += 1
            elif text[i] == "}":
                depth -= 1
            i += 1
        params = [re.findall(r"(\w+)\s*(?:\[\s*\])?\s*$", p.strip())[0] if re.findall(r"(\w+)\s*$", p.strip()) else ""
                  for p in m.group(2).split(",")] if m.group(2).strip() not in ("", "void") else []
        yield m.group(1), params, text[m.end():i - 1], m.end()


def call_args(text, name):
    """(offset, argument texts) of each call of name in text."""
    for m in re.finditer(r"(?<![\w.>:])" + re.escape(name) + r"\s*\(", text):
        depth, i, start, args = 1, m.end(), m.end(), []
        while i < len(text) and depth:
            c = text[i]
            if c == '"':
                i += 1
                while i < len(text) and text[i] != '"':
                    i += 2 if text[i] == "\\" else 1
            elif c in "([{":
                depth += 1
            elif c in ")]}":
                depth -= 1
                if depth == 0:
                    args.append(text[start:i].strip())
            elif c == "," and depth == 1:
                args.append(text[start:i].strip())
                start = i + 1
            i += 1
        yield m.start(), args


def name_text(arg, body, params):
    """What an argument names: ("text", None) for a fixed text, ("text with {p}", p)
    when it is built from the enclosing function's parameter p, else ("<arg>", None)."""
    arg = arg.strip()
    if re.fullmatch(LITERAL, arg):
        return unquote(arg), None
    if arg in params:
        return "{" + arg + "}", arg
    m = re.fullmatch(r"(\w+)\.c_str\(\)", arg)
    if m:
        built = re.search(r"std::string\s+" + m.group(1) + r"\s*=\s*([^;]+);", body)
        if built:
            return join_text(built.group(1), params)
    return "<" + arg + ">", None


def join_text(expr, params):
    """A text built with +: its literals, and its other parts in angle brackets."""
    parts, param = [], None
    for piece in re.split(r"\s*\+\s*", expr):
        piece = re.sub(r"^std::string\((.*)\)$", r"\1", piece.strip())
        if re.fullmatch(LITERAL, piece):
            parts.append(unquote(piece))
        elif piece in params:
            parts.append("{" + piece + "}")
            param = piece
        else:
            parts.append("<" + piece + ">")
    return "".join(parts), param


def refusal_texts(files):
    """The refusal routines (name -> (parameter index, text with {} for it)) and
    the texts formatted in place, [(text, place)]."""
    routines, formatted = {}, []
    for path, text in files.items():
        for name, params, body, _ in functions(text):
            if REFUSAL not in body:
                continue
            # printed piece by piece: out_print_text("command "); out_print_text(name);
            # out_print_text(" is not available in this build")
            pieces = [a[0] for _, a in call_args(body, "out_print_text") if a]
            for k, piece in enumerate(pieces):
                if k and REFUSAL in piece and pieces[k - 1] in params:
                    lead = pieces[k - 2] if k > 1 and re.fullmatch(LITERAL, pieces[k - 2]) else '""'
                    routines[name] = (params.index(pieces[k - 1]), None,
                                      unquote(lead) + "{}" + unquote(piece))
    # The routines that pass a text of their own making on, to a fixed point.
    changed = True
    while changed:
        changed = False
        for path, text in files.items():
            for name, params, body, _ in functions(text):
                if name in routines:
                    continue
                for callee, (index, home, template) in list(routines.items()):
                    if home and home != path:
                        continue
                    for _, args in call_args(body, callee):
                        if len(args) <= index:
                            continue
                        made, param = name_text(args[index], body, params)
                        if param:
                            routines[name] = (params.index(param), path,
                                              template.replace("{}", made.replace("{" + param + "}", "{}")))
                            changed = True
                            break
                    if name in routines:
                        break
    for path, text in files.items():
        for m in re.finditer(LITERAL, text):
            literal = unquote(m.group(0))
            if REFUSAL in literal and literal.strip() != REFUSAL.join(["is ", ""]).strip():
                line = text.count("\n", 0, m.start()) + 1
                formatted.append((re.sub(r"%\w", lambda f: "<" + f.group(0) + ">", literal),
                                  f"{path}:{line}"))
    return routines, formatted


def refusals(files):
    routines, formatted = refusal_texts(files)
    found = []
    for path, text in files.items():
        if path.endswith("cmdtable.cpp"):
            continue
        bodies = list(functions(text))
        for callee, (index, home, template) in routines.items():
            if home and home != path:
                continue
            for at, args in call_args(text, callee):
                if len(args) <= index or DECLARATION.fullmatch(args[index]):
                    continue
                enclosing = [(n, p, b) for n, p, b, start in bodies if start <= at <= start + len(b)]
                if not enclosing:
                    continue  # the routine's own definition
                name, params, body = enclosing[-1]
                made, param = name_text(args[index], body, params)
                if param:
                    continue  # a refusal routine itself: its callers are listed
                line = text.count("\n", 0, at) + 1
                found.append((template.replace("{}", made), f"{path}:{line}"))
    return sorted(set(found)) + sorted(set(formatted)), routines


def main():
    table = open(os.path.join(ROOT, "kernel/interp/cmdtable.cpp")).read()
    rows = re.findall(r'\{"([^"]+)", \d+, \w+, NOT_BUILT\("([^"]+)"\)\}', table)
    shown = {}
    for name, what in rows:
        shown.setdefault(what, set()).add(name)
    print(f"commands not built ({len(shown)}, {len(rows)} table rows):")
    for what in sorted(shown):
        aliases = sorted(shown[what] - {what})
        print(f"  {what}" + (f"  (also {', '.join(aliases)})" if aliases else ""))

    files = {}
    for path in sources():
        with open(os.path.join(ROOT, path), errors="replace") as f:
            files[path] = strip_comments(f.read())
    found, routines = refusals(files)
    print(f"\nother refusals ({len(found)}; the routines that print them: "
          f"{', '.join(sorted(routines))}):")
    for text, place in found:
        print(f"  {text.strip()}  ({place})")

    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    unit = os.path.join(build, "tests", "orvex_unit")
    if not os.access(unit, os.X_OK):
        print(f"\nhooks: {unit} is not built; build the unit tests to list them")
        return 1
    run = subprocess.run([unit, "--gtest_filter=HookCensus.HooksLeftNullAfterWiring"],
                         capture_output=True, text=True)
    hooks = [line[len("hook left null: "):] for line in run.stdout.splitlines()
             if line.startswith("hook left null: ")]
    # Seams that only tests set are null in the program by design: they are
    # not missing, so they are counted apart.
    seams = [h for h in hooks if h.endswith("(test only)")]
    missing = [h for h in hooks if h not in seams]
    print(f"\nhooks still to be filled ({len(missing)}):")
    for h in missing:
        print("  " + h)
    print(f"\nseams only tests set ({len(seams)}):")
    for h in seams:
        print("  " + h)
    return run.returncode


if __name__ == "__main__":
    sys.exit(main())
