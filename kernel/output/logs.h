// Logs and the command log.
//
// A log records the program's output in a file, attached to the main output
// context as a QMRK log (the markup as printed) or a plain-text log (the
// rendered lines, CR LF line ends). Besides the one unnamed log any number of
// named logs may be open (named objects of kind 48), within the context's five
// logs of each type. The command log records the command lines the user types.
// The `log` and `cmdlog` commands share one handler, log_cmd_log
// (kernel/output/commands.h).
#pragma once

#include <cstdint>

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

// Writes a typed line to the command log when it is on (the caller skips lines
// marked to run without echo). Lines whose first word is `cmdlog` are not
// written. A write that falls short is reported once and closes the command log.
// Returns 0, or 1 when the line was to be written and could not be.
int log_cmdlog_write(const char* line);

// Closes the file of a log that the output engine detached after a failed write
// and marks that log closed (a named log ceases to exist); the engine reports the
// failure. The logs module installs it as out_log_failed_hook when it opens a log.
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

// Clock of the opened/closed lines; null restores the system clock (tests).
typedef void (*log_clock_fn)(int* hour, int* minute, int* second, int* month, int* day,
                             int* year);
void log_set_clock(log_clock_fn fn);

// Closes every log and the command log without printing (tests, shutdown).
void log_close_all_quietly();
