// The tracking file "orvex.trk" of an ado directory: one entry per installed
// package (its site, name, date, number, description and files), changed by
// writing it whole under a temporary name and renaming it into place, with
// the previous version kept as "backup.trk". ado dir, ado describe and ado
// uninstall work on it.
#pragma once

#include <string>
#include <vector>

#include "net/packages/package.h"

enum {
    TRACK_FIND_MAX = 79,     // longest find() text
    TRACK_NUMBER_DIGITS = 8  // digits of the header's last package number
};

// Which entries a command selects.
struct track_criteria {
    int kind = 0;      // 0 every entry, 1 a position, 2 a unique number, 3 a name
    int number = 0;    // the position or unique number
    std::string name;  // package file name (".pkg" added as for package names)
    std::string site;  // with a name: the site it must come from ("" any)
};

// The tracking file's contents.
struct track_file {
    bool exists = false;                // "orvex.trk" was found
    int last = 0;                       // the header's last package number
    std::vector<net_package> entries;   // entries in file order, entry numbers from 1
};

// Reads the criteria words: nothing, "[n]", "[*n]" or "name [from site]".
// 0, or 198 after its message.
int net_track_criteria(const std::vector<std::string>& words, track_criteria* c);
// True when an entry matches the criteria and, when find is not empty,
// holds it (letter case ignored) in its site, name, date, description or files.
bool net_track_matches(const net_package& e, const track_criteria& c, const std::string& find);
// Reads the tracking file of a directory: 0 (also when there is none), or
// 603 after its message when its header is not usable.
int net_track_read(const std::string& dir, track_file* t);
// Adds an entry for pkg (its files are the installed file lines) and gives
// the package the next number: 0 or a return code after its message; on
// failure "orvex.trk" is as it was.
int net_track_add(net_package* pkg, const std::string& dir);
// Shows the matching entries (describe: the full display); *count receives
// how many were shown. 0 or the Break code.
int net_track_list(const track_criteria& c, const std::string& dir, const std::string& find, bool describe,
                   bool viewer, int* count);
// Finds exactly one entry: 0, or 111 after its message.
int net_track_find_one(const track_criteria& c, net_package* out, const std::string& dir);
// Checks that a file line of an entry names a file inside the ado directory
// (relative, no ".." component): 0, or 198 after printing the line.
int net_track_check_file_line(const std::string& line);
// Uninstalls an entry: rewrites the tracking file without it and then erases
// its files that no other entry lists. 0 or a return code after its message;
// when the tracking file cannot be written nothing is erased.
int net_track_remove(const net_package& pkg, const std::string& dir);
