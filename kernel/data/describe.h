// Describing datasets: the table pieces shared by the describe of the data in
// memory and the describe of a dataset file.
#pragma once

#include <cstdint>

// "label", the count with commas right-aligned in 14 columns, then the extra
// text (may be null), then a new line.
void describe_stat_line(const char* label, const char* extra, uint64_t count);
// The two header lines of the variable table and the rule (name mode 0, 1 numbers, 2 fullnames).
void describe_table_header(int name_mode);
// One row of the variable table.
void describe_var_row(int number, int type, const char* format, const char* vlname,
                      const char* varlabel, int has_notes, const char* name, int name_mode);
// The display format in a cell 11 characters wide.
void describe_format_cell(const char* format);

// What the describe of the data in memory shows.
struct describe_opts {
    int short_form;   // no table (unless a list is typed) and no notes
    int detail;       // the width line
    int date;         // S_FNDATE on the vars line
    int all;          // the estimation-sample marker counts and is listed
    int varlist;      // r(varlist) and r(sortlist)
    int name_mode;    // 0, 1 numbers, 2 fullnames
};
// Clears r() and sets r(N), r(k), r(width) and the limits of the data in
// memory; 0, or 198 after its message when there is no dataset.
int describe_memory_results();
// Sets r(changed): whether the data changed since last saved.
void describe_changed_result();
// The describe of the data in memory: every variable, or with typed the nvars
// variables (1-based indices) of vars. Adjusts r(k) and r(width) for the
// estimation-sample marker, sets r(varlist) and r(sortlist) with varlist.
// 0 or a return code (Break).
int describe_memory(const describe_opts& o, bool typed, const int* vars, int nvars);

// What the describe of a dataset file shows.
struct describe_file_opts {
    int short_;   // no variable table
    int detail;   // the width line
    int varlist;  // r(varlist) and r(sortlist)
    int date;     // the time stamp on the obs line
};
// The describe of the dataset file named by using_name: the variables named or
// matched by words (all when nwords is 0), read without loading the file.
// 0 or a return code (601 when the file is not there).
int describe_file(const char* using_name, const char* const* words, int nwords,
                  const describe_file_opts& o);
