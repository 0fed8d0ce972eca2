// Kernel life cycle: start-up, the main loop and the orderly exit.
#pragma once

#include "kernel/base/numconst.h"

enum { KERN_RELEASE_MAJOR = 12, KERN_RELEASE_MINOR = 1 };

struct kern_switches {
    int banner;      // 1: show the logo and the notes
    int batch;       // 1: batch mode
    int qmrk_log;    // 1: batch log in QMRK (/s)
    int no_wait;     // 1: no final wait in batch mode (/e, /i)
    int webexec;     // 1: strip a leading "orvex:" from the command
    int ignored;     // /x seen
};

extern int kern_stage;        // start-up stage reached
extern int kern_batch_kind;   // 0 interactive, 1 batch, 2 batch with /q
extern int kern_maxvar;       // maximum variables in force
extern int kern_matsize;      // matsize in force

int kern_main(int argc, char** argv);
int kern_startup(int argc, char** argv);
// True when a start-up argument is a switch: written with a dash, or with a
// slash when it holds no further slash (so /home/u/x.do is a file).
bool kern_is_switch(const char* arg);
int kern_startup_switch(const char* text, kern_switches* sw);
int kern_startup_fail(int index);
void kern_startup_note(const char* text, int* counter);
void kern_run_sysprofile(int pending);
void kern_run_profile(int pending);
int kern_init_numeric_constants();
bool kern_create_dataset();
void kern_print_logo();
void kern_title_lines(char* title, char* revision);
void kern_exit(int code);
[[noreturn]] void kern_exit_from_gui();
int kern_message_box(void* owner, int kind, const char* l1, const char* l2, const char* l3,
                     const char* l4, int topmost);
// Process exit status of the last run: the batch job's code, capped at 255.
int kern_exit_status();
int cmd_about(int arg);

// Numeric constants set at start-up (kern_init_numeric_constants): kernel/base/numconst.h.
