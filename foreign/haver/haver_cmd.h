// What the haver subcommands share: the target of the line, opening and
// closing the database and the walk over its series.
#pragma once

#include <string>
#include <vector>

#include "foreign/haver/haver.h"

// Series names and the database path: "file" or "names using file".
struct haver_target {
    std::vector<std::string> names;  // requested series, none for all
    std::string path;                // the database file, quotes removed
};

// Reads the target up to the comma: 0 or 198.
int haver_read_target(haver_target* t);
// Opens the database: 0, or "file ... not found" and 601.
int haver_cmd_open(const std::string& path);
// Closes the database; a failure is reported as "bad connection close".
void haver_cmd_close();
// True when the series is one of those requested (exactly, case matters).
bool haver_wanted(const haver_target& t, const std::string& name);
// The next series after *name (empty to start): false when the walk is
// over; else the record (dates as system values), the converted stamp and
// ConvertModifiedDate's result, and *name becomes the series' name.
bool haver_walk_next(char (&name)[HAVER_INFO_BYTES], haver_info* r, haver_time* tm, int* time_rc);

int haver_describe();
int haver_use();
