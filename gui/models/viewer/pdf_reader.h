// Opening a PDF manual at a page or at a named destination in the desktop's
// PDF reader. The reader is the default application of application/pdf in
// the desktop's mimeapps.list files; its desktop entry's Exec line gives the
// command, and the readers that take a destination on their command line
// are given it their own way: Evince and its forks an option, Okular a
// fragment after the file name, web browsers the fragment of a file URL.
// Any other reader, or none found, opens the file through xdg-open at its
// first page.
#pragma once

#include <string>
#include <vector>

enum { PDF_AT_PAGE = 1, PDF_AT_NAMED = 2 };  // what a destination names

// The argument vector that opens path at dest (a page number for
// PDF_AT_PAGE, a named destination for PDF_AT_NAMED) with the reader whose
// desktop entry has the Exec line exec: xdg-open on the path when there is
// no destination, no Exec line, or a reader not known to take one.
std::vector<std::string> pdf_reader_argv(const std::string& exec, const std::string& path,
                                         const char* dest, int mode);
// The Exec line of the desktop's default application for application/pdf,
// looked up in the mimeapps.list files and the desktop entries of the XDG
// folders: empty when none is set or its entry cannot be read.
std::string pdf_default_reader_exec();
