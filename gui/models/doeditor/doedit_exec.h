// What the Do-file Editor decides without its window: document titles, the
// Save As extension, the width of the line-number margin in digits, which
// lines a selection runs, the temporary do-files and the queued do and run
// lines.
#pragma once

#include <cstdint>
#include <string>

// The title of the untitled document numbered n ("Untitled.do" for 0,
// "Untitled%i.do" after), and the process-wide counter's next title.
std::string doedit_untitled_title(int n);
std::string doedit_next_untitled();

// The title with the modified marker "*" added (modified) or one trailing
// "*" removed (saved, when the title is longer than one character).
std::string doedit_title_mark(const std::string& title, bool modified);

// The Save As filters: count, description, pattern and the extension
// appended to a typed name without one (index from 1; null for "All Files").
enum { DOEDIT_SAVE_FILTERS = 8 };
const char* doedit_save_filter_text(int index);
const char* doedit_save_filter_ext(int index);
// The name with the filter's extension appended when its last component has none.
std::string doedit_save_name(const std::string& name, int filter);
// The Open dialog's filter text (the pairs separated by "|").
const char* doedit_open_filter();

// Digits of the line-number margin for n lines (8 from 1,000,000 lines on).
int doedit_line_digits(int64_t lines);

// The lines a selection runs. sel_start_line and sel_end_line are the lines of
// the selection's ends, sel_end the end position and end_line_start the first
// position of sel_end_line; with to_bottom the run goes to the last line
// (line_count - 1). False when there is nothing to run.
bool doedit_exec_lines(int64_t sel_start_line, int64_t sel_end_line, int64_t sel_end,
                       int64_t end_line_start, int64_t line_count, bool to_bottom,
                       int64_t* first, int64_t* last);
// Whether a text needs a line end appended before it runs or is saved: its
// last line is not empty and does not end with "\n" or "\r".
bool doedit_needs_line_end(const char* text, int64_t len);

// Creates a new temporary do-file, exclusively and only for this user, under a
// number not used before in this run (removed at the program's exit), and
// writes text to it (with "\r\n" appended when its last line lacks a line
// end): 0 and the path, or the return code of the failure after its message.
int doedit_write_temp(const char* text, int64_t len, std::string* path);

// The line that runs a file: do "path" or run "path", the path quoted so
// that the interpreter reads back the name as it is; empty for a path no
// quoting carries (a line break in it would split the line).
std::string doedit_run_line(const std::string& path, bool run);
// Queues that line visibly (echoed and kept in the Review), ending a key wait
// that shows a prompt in the title first: false, after a message box, when
// the path is refused.
bool gui_doedit_queue_run(const std::string& path, bool run);
