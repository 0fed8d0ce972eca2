// The Haver import dialog's series table: a private dataset of the store (never
// the current one) with one observation per series of the loaded databases
// and one variable per attribute, read through the Haver layer; its sort by
// one column and the filtered view of the rows that the series list shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct dataset;

// The table's variables, 1-based and fixed: column c of the series list
// shows variable c + 1.
enum {
    HT_CHECKED = 1,       // byte: 1 when the series is checked
    HT_FILE = 2,          // str33: database name
    HT_VARNAME = 3,       // str10: series name
    HT_DESCRIPTOR = 4,    // str82
    HT_FREQUENCY = 5,     // str32: "Annual" ... "UNKNOWN"
    HT_STARTDATE = 6,     // str32: first period, formatted
    HT_ENDDATE = 7,       // str32: last period, formatted
    HT_MAGNITUDE = 8,     // int
    HT_DECPRECISION = 9,  // int
    HT_DIFTYPE = 10,      // int
    HT_AGGTYPE = 11,      // int
    HT_DATATYPE = 12,     // str8
    HT_GROUP = 13,        // str4
    HT_GEO1 = 14,         // str8: primary geography code
    HT_GEO2 = 15,         // str8: secondary geography code
    HT_SHORTSOURCE = 16,  // str10
    HT_LONGSOURCE = 17,   // str70
    HT_TOUSE = 18,        // byte: nonzero marks a row for removal
    HT_SELECTED = 19,     // long: scratch list of the selected report rows
    HT_VARS = 19
};

// What the filter searches and what it found.
struct haver_filter_request {
    std::string text;         // the filter words (at most 255 characters are used)
    std::vector<int> vars;    // variable numbers searched, in order
    int64_t matched = 0;      // rows kept, written by the filter
};

// Creates and starts the private dataset (1 MiB segments, its own messages
// off): the table, or null when it could not be made or started.
dataset* haver_table_new();
// Frees a table made by haver_table_new (null is ignored).
void haver_table_free(dataset* table);
// Adds the 19 variables: 1, or 0 when one could not be added.
int haver_table_create(dataset* table);
// Appends one row per series of the database file folder_prefix + file
// (the dialog's name for it: name), with _touse 0 and unchecked: 1, or 0 when
// the database cannot be opened or a row cannot be added (rows added stay).
int haver_table_load_database(const char* folder_prefix, dataset* table, const char* file,
                              const char* name);
// Sorts observations first..last by variable var, ascending or descending;
// equal keys keep their order ascending and come reversed descending: 1, or
// 0 when the range exceeds the table or no room for the sort was found.
int haver_table_sort(dataset* table, int64_t first, int64_t last, int var, int ascending);
// Fills view with the observations whose row text holds a word of the
// filter (every observation for an empty filter), in table order, and the
// match count: 1.
int haver_table_filter(dataset* table, std::vector<int64_t>* view, haver_filter_request* req);
// The cell as the list shows it: string variables as stored, numeric ones
// in their display format, blanks trimmed.
std::string haver_table_cell(dataset* table, int64_t obs, int var);
// Removes the rows whose _touse is nonzero.
void haver_table_drop_marked(dataset* table);
// Sets a numeric cell or reads it (Checked, _touse, _selected).
void haver_table_set(dataset* table, int64_t obs, int var, double value);
double haver_table_get(dataset* table, int64_t obs, int var);
// Observations in the table.
int64_t haver_table_rows(const dataset* table);
