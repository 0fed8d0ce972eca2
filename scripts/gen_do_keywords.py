#!/usr/bin/env python3
"""Writes gui/models/doeditor/do_keywords_table.cpp from a text file holding
the two keyword lists: the line after the heading "List 0" and the line after
"List 1", each the words of its list separated by single blanks.

    python3 scripts/gen_do_keywords.py LISTS.txt gui/models/doeditor/do_keywords_table.cpp

The words are kept in the order given; the table stores each list as one text
of the words separated by a blank, with a blank after the last word."""
import sys


def read_lists(path):
    lines = open(path, encoding="ascii").read().split("\n")
    lists = {}
    for i, line in enumerate(lines):
        for n in ("0", "1"):
            if line.startswith("**List " + n):
                j = i + 1
                while not lines[j].strip():
                    j += 1
                lists[n] = lines[j].split()
    return lists["0"], lists["1"]


def emit(name, words, out):
    out.write("extern const char %s[] =\n" % name)
    line = ""
    for w in words:
        piece = w + " "
        if len(line) + len(piece) > 90:
            out.write('    "%s"\n' % line)
            line = ""
        line += piece
    out.write('    "%s";\n' % line)


def main():
    words0, words1 = read_lists(sys.argv[1])
    with open(sys.argv[2], "w", encoding="ascii") as out:
        out.write("// The two word lists of the command-language lexer, written by\n"
                  "// scripts/gen_do_keywords.py: list 0 the command words, list 1 the\n"
                  "// function names, each in ascending byte order, words separated by a\n"
                  "// blank with a blank after the last one.\n")
        out.write('#include "gui/models/doeditor/do_keywords.h"\n\n')
        emit("do_keywords_commands", words0, out)
        out.write("\n")
        emit("do_keywords_functions", words1, out)


if __name__ == "__main__":
    main()
