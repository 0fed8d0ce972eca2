// Settings read across the kernel (the `set` command that changes them comes later).
#pragma once

#include <cstdint>

enum { MAXVAR_DEFAULT = 5000, MAXVAR_MIN = 2048, MAXVAR_MAX = 32767,
       MATSIZE_DEFAULT = 400, MATSIZE_MIN = 10, MATSIZE_MAX = 11000 };

struct settings {
    int more;          // 0 on, 1 off
    int rmsg;          // 1: report time after each command
    int varabbrev;     // 1: variable names may be abbreviated
    int xptheme;       // visual themes setting (no effect on Linux)
    int di_g;          // 1: di_g runs display
    int regress;       // internal test-command switch
    int level;         // default confidence level
    int type;          // default storage type of new variables
    int maxvar;        // maximum number of variables
    int matsize;       // maximum matrix size
    int trace;         // 1: trace program lines
    int traceexpand;   // 1: trace shows expanded lines
    int linesize;      // output line width
    int pagesize;      // --more-- page length
    int pollrate;      // steps between window polls
    int pollrate_inner;// steps between polls in inner numerical loops
    int polltime_ms;   // minimum time between polls
    double rmsg_time;  // seconds the last command took (c(rmsg_time))
};
extern settings g_set;

void set_reset_defaults();
// Integer preference; 0 when absent or not a number.
int set_pref_get_int(const char* key, const char* section);
// Reads maxvar and matsize from the preference store (defaults when absent or out of range).
void set_load_memory_prefs(int* maxvar, int* matsize);
void set_load_startup_prefs();
void set_load_startup_prefs2();
