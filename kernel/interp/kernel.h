// Kernel life cycle: start-up, the main loop and the orderly exit.
#pragma once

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

// Numeric constants set at start-up.
extern float kern_missing_float;    // 2^127
extern double kern_missing_dot;     // 2^1023
extern double kern_missing_z;       // largest missing value .z
extern double kern_reader_threshold;  // 2^333
extern double kern_max_double;      // largest double below the missing values
extern double kern_min_double;      // its negative
extern double kern_most_negative;   // the most negative double
extern double kern_min_normal;      // 2^-1022
extern double kern_epsdouble;       // 2^-52
extern double kern_above_half_min;  // the double just above 2^-1023
extern double kern_maxfloat;        // c(maxfloat)
extern double kern_minfloat;        // c(minfloat)
extern double kern_epsfloat;        // c(epsfloat)
extern double kern_two_pi;          // 2 pi
extern double kern_ln_two_pi;       // its natural logarithm
