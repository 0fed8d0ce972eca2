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
// Reads the options numbers and fullnames into *mode; 0 or 198.
int describe_name_opts(int* mode);
// The describe of a dataset file (_describe ... using file); the command line
// is read from the start through g_tok. 0 or a return code.
int describe_dataset();
