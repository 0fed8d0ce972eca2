// Logs and the command log.
//
// A log records the program's output in a file, attached to the main output
// context as a QMRK log (the markup as printed) or a plain-text log (the
// rendered lines, LF line ends). Besides the one unnamed log any number of
// named logs may be open (named objects of kind 48), within the context's five
// logs of each type. The command log records the command lines the user types.
// The `log` and `cmdlog` commands (logs_cmd.cpp) read their lines and call
// the operations below; they post in r() what an operation reports.
#pragma once

#include <cstdint>
#include <vector>

enum {
    LOG_FILE_BYTES = 499,  // absolute file name of a log, NUL included
    LOG_NAME_BYTES = 33,   // log name, NUL included
    LOG_TYPE_TEXT = 0,     // plain-text log
    LOG_TYPE_QMRK = 1,     // QMRK log
    LOG_IND_LOG = 1,       // which: the Results pane's log indicator
    LOG_IND_CMDLOG = 2,    // which: its command-log indicator
    LOGTYPE_TEXT = 1,      // `logtype` setting: text logs
    LOGTYPE_QMRK = 2       // `logtype` setting: QMRK logs (the default)
};

// One open log; the data of a named log's object.
struct log_record {
    int32_t handle;               // file descriptor; -1 while the log is not open
    uint8_t type;                 // LOG_TYPE_QMRK or LOG_TYPE_TEXT
    uint8_t on;                   // 1 attached to the main context, 0 paused
    char file[LOG_FILE_BYTES];    // absolute file name as opened
    char name[LOG_NAME_BYTES];    // the log's name; "<unnamed>" for the unnamed log
};

// How a log's file is opened, and what is done to an open log.
enum { LOG_MODE_NEW = 1, LOG_MODE_REPLACE = 2, LOG_MODE_APPEND = 3 };
enum { LOG_OP_OFF, LOG_OP_ON, LOG_OP_CLOSE };

// The logs an operation leaves for its caller to report, as they stand after
// it, in the order they were shown. Records that are not open are reported
// too and carry handle -1.
struct log_report {
    std::vector<log_record> logs;  // the records
    bool cmdlog = false;           // they describe the command log
    bool numbered = false;         // a query of _all: the records are numbered from 1
};

// Prints a, then b and c when given, as one line of the error class.
void log_error_line(const char* a, const char* b, const char* c);

// Opens a log on file (the extension added when it has none): name null or
// empty for the unnamed log; type LOG_TYPE_QMRK or LOG_TYPE_TEXT, or -1 to take
// the type from the file's extension (.log text, .qmrk QMRK) or else from the
// `logtype` setting. Prints the opening block. 0, or a code after its message.
int log_open_file(const char* file, const char* name, int mode, int type, log_report* rep);
// Opens the command log on file (".txt" added when it has no extension).
int log_cmdlog_open(const char* file, int mode, log_report* rep);
// Pauses, resumes or closes the log of that name ("" or "<unnamed>" the
// unnamed log; "_all" closes every log). Under version 7 and below an unnamed
// request reaches the command log when it is the only one open.
int log_change(const char* name, int op, log_report* rep);
int log_cmdlog_change(int op, log_report* rep);
// Shows the status of the log of that name ("_all": every log, numbered).
int log_query(const char* name, log_report* rep);
int log_cmdlog_query();

// Writes a typed line to the command log when it is on (the caller skips lines
// marked to run without echo). Lines whose first word is `cmdlog` are not
// written. A write that falls short is reported once and closes the command log.
// Returns 0, or 1 when the line was to be written and could not be.
int log_cmdlog_write(const char* line);

// Closes the file of a log that the output engine detached after a failed write
// and marks that log closed (a named log ceases to exist); the engine reports the
// failure. The logs module installs it as g_out_hooks.log_failed when it opens a log.
void log_file_failed(int fd, int qmrk);

// The texts of the Results pane's indicators (LOG_IND_LOG, LOG_IND_CMDLOG);
// empty when cleared.
const char* log_indicator_text(int which);

// The `logtype` setting: LOGTYPE_TEXT or LOGTYPE_QMRK (others are ignored).
void log_set_logtype(int value);
int log_logtype();

// The extended macro function `log`: args is the text after the word `log`;
// `query` gives the unnamed log's file name when it is open, else an empty text.
// 0, or 198 after its message.
int log_macro_fn_value(const char* args, char* out, int size);

// The unnamed log as the Log menu sees it: LOG_STATE_NONE, _ON or _SUSPENDED.
enum { LOG_STATE_NONE = 0, LOG_STATE_ON = 1, LOG_STATE_SUSPENDED = 2 };
int log_unnamed_state();

