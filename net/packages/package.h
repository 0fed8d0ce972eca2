// Package files (.pkg) of download sites and the package record shared with
// installation and the tracking file: reading, package names and display.
#pragma once

#include <string>
#include <vector>

enum {
    PKG_LINE_MAX = 200,     // longest line read from a package file
    PKG_DESC_MAX = 100,     // description lines kept
    PKG_FILES_MAX = 100,    // files of one package
    PKG_POOL_BYTES = 8399,  // room for every text of one record
    PKG_NAME_MAX = 79,      // longest package name
    PKG_PATH_MAX = 498      // longest site or file name
};

// One file of a package.
struct net_package_file {
    std::string name;    // the name it is installed under
    std::string source;  // its name on the site; empty when the same as name
    int installable;     // 1 goes into the ado tree, 0 ancillary
    int temp_number;     // temporary-file number during installation, -1 to skip
};

// A package read from a package file or from one tracking-file entry.
struct net_package {
    int version = 1;                          // format version (1 without a "v" line)
    int entry = 0;                            // position in the tracking file
    int unique = -1;                          // tracking file's package number, -1 when absent
    std::string site;                         // the site (directory or URL) it came from
    std::string file;                         // package file name, ".pkg" included
    std::string date;                         // install date, "dd Mon yyyy"
    std::vector<std::string> desc;            // description lines; the first is the title
    std::vector<net_package_file> files;      // its files
    int pool_used = 0;                        // bytes of text held (PKG_POOL_BYTES at most)
};

// Parses package-file lines (mode 0) or one tracking-file entry (mode 1)
// from lines[*at] on: 0 at the end of a package or entry, -1 at the end of
// the lines, or a return code after its message (610, 640, 641, 601).
int net_parse_package(net_package* pkg, const std::vector<std::string>& lines, size_t* at, int mode);
// The file name of a package name: ".pkg" appended unless the name ends in
// "." (dropped) or has an extension; 0, or 198 after its message. A full
// path or URL is split: *site receives its directory.
int net_package_name(const char* word, std::string* name, std::string* site);
// Reads a package of a site (a directory or URL): 0 or a return code.
int net_read_package(net_package* pkg, const std::string& site, const std::string& name);
// Shows a package; flags: 1 header, 2 installed-on, 4 install and get
// hints (links that install and get in the Viewer), 8 no entry number,
// 16 list-files link, 32 uninstall link.
int net_show_package(const net_package* pkg, int flags, bool viewer);
// Splits a text file's bytes into lines (LF, CR LF or CR), each cut to max
// characters with tabs read as blanks.
std::vector<std::string> net_text_lines(const std::string& bytes, size_t max);
// Fetches a file of a site into a string: 0 or the copy's return code.
int net_fetch_text(const std::string& location, std::string* bytes, int quiet);
// A site joined with a name ("/" between them).
std::string net_join(const std::string& site, const std::string& name);
