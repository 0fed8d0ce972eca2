// Batch mode: the name of the batch log and of the job, taken from the
// command given on the program's command line.
#pragma once

#include <string>

// Fills log (the log's file name, "orvex.log" or "orvex.qmrk" by default) and
// job (the do-file's name, else the whole command) from the command; 1 when the
// command is empty, else 0. The log is named after the do-file's last
// component cut at its first '.', so it is written in the working directory.
int gui_batch_log_name(int qmrk_log, const char* command, std::string* log, std::string* job);
// True when the command runs a do-file (do or run) whose file is the log file
// itself: opening the log would empty the job before it runs.
bool gui_batch_job_is_log(const std::string& job, const std::string& log_path);
