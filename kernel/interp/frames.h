// Execution frames: do-files, run files, included files and programs.
#pragma once

enum { FRAME_DO = 0, FRAME_RUN = 1, FRAME_PROGRAM = 3, FRAME_INCLUDE = 4, FRAME_MAX_DEPTH = 64 };

// Runs the file named by the rest of the line (modes 0, 1, 4) or the found program (mode 3).
int prog_run(int mode);
// Depth of open frames (0 at the top level).
int frame_depth();
// True while a do-file is open.
bool frame_dofile_open();
// Reads the next line of the innermost open do-file; 0, or 1 at its end.
int prog_dofile_read_line(char* buf, int limit);
// The `exit` command.
int cmd_exit(int arg);
// Closes every open frame (Break or exit).
void frame_close_all();
