#!/usr/bin/env python3
"""Functions of the program and the windows module that nothing reaches.

The tree build-refs (configured here with ORVEX_REFS: every function in a
section of its own, unoptimised, file-local functions kept) links the target
orvex_refs: the program and the module as one executable that exports
nothing. The linker keeps what the program's roots reach (main, the start-up
initialisers, the module's entry table standing for its loading) through
calls, data tables and the vtables of the classes reached code constructs,
drops every other code section and prints each one; every function in a
dropped section is listed, those that only other unreached code calls too.
The tree also compiles each folder's headers with every inline function
emitted, so that a function defined in a header and called by nothing, or by
tests alone, is seen. tests/ is not part of the link, so a function only
tests call is listed.

  unreferenced.py check [TREE]   builds the tree and compares the functions
                                 dropped with scripts/unreferenced.txt: a
                                 function not in the list, an entry no longer
                                 dropped, or an entry without its reason (one
                                 beginning "test isolation:" or "kept:")
                                 fails
  unreferenced.py write [TREE]   builds the tree and writes the list again:
                                 entries that stay keep their reasons, new
                                 ones get NEW_REASON, which the check refuses
                                 until someone writes why the function stays
  unreferenced.py list [TREE]    prints the functions dropped, one a line

TREE is build-refs beside the sources unless given; it builds with as many
jobs as the processors the process may use (taskset limits them).

The list has one function a line, "name<TAB>reason"; names are demangled,
with their parameter types, so that overloads stay apart. Two reasons pass:
"test isolation" (the function puts a module's state back between tests) and
"kept" with a named reason. A routine only tests call is wired to its user
action or deleted instead, and a test's way into a module's state lives under
tests/ (tests/unit/support/). The check is a CI stage.
"""
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = os.path.join(ROOT, "scripts", "unreferenced.txt")
NEW_REASON = "NEW: say why it stays, or delete it"
REASONS = ("test isolation:", "kept:")
HEADER = """\
# Functions of the program and the windows module that nothing outside tests/
# reaches (scripts/unreferenced.py check), each with the reason it stays:
#   test isolation   puts a module's state back for the next test
#   kept             kept for the reason written after it
# No other reason is accepted: a routine that only tests call is wired to
# the user action that should reach it, or deleted (a test's way into a
# module's state belongs under tests/).
# Regenerate with: python3 scripts/unreferenced.py write
"""


def configure(tree):
    if os.path.exists(os.path.join(tree, "CMakeCache.txt")):
        return
    args = ["cmake", "-S", ROOT, "-B", tree, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
            "-DCMAKE_CXX_FLAGS_DEBUG=", "-DCMAKE_C_FLAGS_DEBUG=", "-DORVEX_GUI=ON",
            "-DORVEX_REFS=ON", "-DORVEX_FLOOR_PROBES=OFF"]
    # A tree built from nothing parses the common headers once and compiles
    # its files in batches, as CI's cold builds do (scripts/test.sh).
    if os.environ.get("CI") or os.environ.get("CCACHE_DISABLE") or not shutil.which("ccache"):
        args += ["-DORVEX_PCH=ON", "-DORVEX_UNITY=ON"]
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
    # Batches that would join two file-local functions of one name could make
    # a call take the other one (scripts/unity_names.py): file by file then.
    if "-DORVEX_UNITY=ON" in args and subprocess.run(
            [sys.executable, os.path.join(ROOT, "scripts", "unity_names.py"), tree]).returncode:
        subprocess.run(["cmake", "-DORVEX_UNITY=OFF", tree], check=True, stdout=subprocess.DEVNULL)


def dropped(tree):
    """The demangled names of the functions that nothing reaches in orvex_refs."""
    configure(tree)
    jobs = str(len(os.sched_getaffinity(0)))
    build = ["cmake", "--build", tree, "-j", jobs, "--target", "orvex_refs"]
    if subprocess.run(build, stdout=subprocess.DEVNULL).returncode:
        # A batch of files can clash on a file-local name (see scripts/test.sh):
        # the tree is then built file by file.
        cache = open(os.path.join(tree, "CMakeCache.txt")).read()
        if "ORVEX_UNITY:BOOL=ON" not in cache:
            raise SystemExit("building orvex_refs failed")
        subprocess.run(["cmake", "-DORVEX_UNITY=OFF", tree], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(build, check=True, stdout=subprocess.DEVNULL)
    # The link again alone, for the linker's list of what it dropped.
    exe = os.path.join(tree, "orvex_refs")
    os.remove(exe)
    run = subprocess.run(["cmake", "--build", tree, "--target", "orvex_refs"],
                         capture_output=True, text=True)
    if run.returncode:
        sys.stderr.write(run.stdout + run.stderr)
        raise SystemExit("linking orvex_refs failed")
    program, headers = set(), set()
    for line in (run.stdout + run.stderr).splitlines():
        # mold: "removing unused section ARCHIVE(MEMBER):(SECTION)" or OBJECT:(SECTION)
        m = re.search(r"unused section (\S+?):\((\.text\.[^)]+)\)$", line)
        if m:
            symbol = same_function(m.group(2)[len(".text."):])
            (headers if HEADER_UNIT in m.group(1) else program).add(symbol)
    # The linker keeps what the program's roots reach: main, the start-up
    # initialisers, the windows module's entry table (the module's loading)
    # and, through them, every call, hook table and the vtable of each class
    # some reached code constructs. Every code section it drops is unreached,
    # whether nothing refers to it or only other unreached code does.
    found = {s for s in program if not LIBRARY.match(s)}
    # The header units hold a copy of every inline function; a copy dropped
    # there is unreached unless the program holds the function from elsewhere
    # (a copy the linker kept, or a call compiled in another file).
    live = defined(exe)
    library = defined(os.path.join(tree, LIBRARY_UNIT))
    found |= {s for s in headers
              if s not in live and s not in library and not LIBRARY.match(s)}
    names = demangle(sorted(found))
    return sorted(n for n in set(names) if keep_name(n))


# The objects of the header units and of the libraries' headers (CMakeLists.txt).
HEADER_UNIT = "orvex_refs_headers.dir/"
LIBRARY_UNIT = "CMakeFiles/orvex_refs_libraries.dir/refs_headers/libraries/libraries.cpp.o"


def defined(path):
    """The functions an object or executable defines, as same_function names them."""
    run = subprocess.run(["nm", "--defined-only", path], capture_output=True, text=True, check=True)
    return {same_function(line.split()[-1]) for line in run.stdout.splitlines()
            if len(line.split()) == 3 and line.split()[1] in "TtWw"}


# A constructor or destructor is one function under two names (the complete
# and the base object's), whose one section bears one of them.
STRUCTORS = re.compile(r"([CD])1(?=E|I)")


def same_function(symbol):
    return STRUCTORS.sub(r"\g<1>2", symbol)


# Instances of the standard library's and Qt's templates are theirs, not ours.
LIBRARY = re.compile(r"^_ZN?K?(St|9__gnu_cxx|\d+Q[A-Z]\w*[^\d]|\d+Qt[A-Z]\w*[^\d])|^_ZN?K?S[tabiod]")


def demangle(symbols):
    if not symbols:
        return []
    run = subprocess.run(["c++filt"], input="\n".join(symbols) + "\n", capture_output=True,
                         text=True, check=True)
    return run.stdout.splitlines()


# What the compiler or a macro writes for itself: a lambda's conversion to a
# plain function and the function it converts to, and the translation helper
# that Q_OBJECT declares in every class it marks.
WRITTEN = re.compile(r"\{lambda\(.*\)#\d+\}::(_FUN\(|operator .*\(\*\)\(.*\)\(\) const$)|"
                     r"::tr\(char const\*, char const\*, int\)$")


def keep_name(name):
    # Code the compiler writes for itself (thunks, guard variables' helpers,
    # Qt's meta-object glue for a class no code names) is not a function of ours.
    if name.startswith(("_GLOBAL__", "non-virtual thunk", "virtual thunk", "typeinfo",
                        "vtable", "guard variable", "__")):
        return False
    return not WRITTEN.search(name)


def read_list():
    entries = {}
    if not os.path.exists(LIST):
        return entries
    for line in open(LIST, encoding="utf-8"):
        if not line.strip() or line.startswith("#"):
            continue
        name, _, reason = line.rstrip("\n").partition("\t")
        entries[name] = reason.strip()
    return entries


def write_list(entries):
    with open(LIST, "w", encoding="utf-8") as f:
        f.write(HEADER)
        for name in sorted(entries):
            f.write(f"{name}\t{entries[name]}\n")


def main():
    what = sys.argv[1] if len(sys.argv) > 1 else "check"
    tree = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(ROOT, "build-refs")
    if what not in ("check", "write", "list"):
        raise SystemExit(__doc__)
    found = dropped(tree)
    if what == "list":
        print("\n".join(found))
        return 0
    listed = read_list()
    if what == "write":
        write_list({n: listed.get(n) or NEW_REASON for n in found})
        print(f"{len(found)} functions written to {os.path.relpath(LIST, ROOT)}")
        return 0
    new = [n for n in found if n not in listed]
    gone = [n for n in listed if n not in found]
    bare = [n for n in found if n in listed and not listed[n].startswith(REASONS)]
    for n in new:
        print(f"unreferenced, not in the list: {n}")
    for n in gone:
        print(f"in the list, now referenced or gone (drop its line): {n}")
    for n in bare:
        print(f"in the list without its reason: {n}")
    print(f"{len(found)} functions nothing reaches; {len(new)} new, {len(gone)} stale, "
          f"{len(bare)} without a reason")
    if new or gone or bare:
        print("delete the function, reach it, or give it a line in scripts/unreferenced.txt "
              "(python3 scripts/unreferenced.py write, then write the reasons)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
