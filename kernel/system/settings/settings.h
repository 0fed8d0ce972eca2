// The system's settings: every value that `set` changes and `query`, c() and
// the start-up loader read. The fields are read across the kernel; `set` (set_cmd.cpp
// and the tables of set_table_cmd.cpp) is the only writer besides start-up loading.
//
// Settings owned by another module live in that module's state and are reached
// through it: the line width and page length of the output contexts, `logtype`
// (logs.h), `charset` (output.h), the file-erasure settings and `checksum`
// (g_file_set in files.h), the output level (out_threshold) and the memory
// tuning of the dataset store (niceness, min_memory, max_memory, segmentsize).
#pragma once

#include <cstdint>

enum { MAXVAR_DEFAULT = 5000, MAXVAR_MIN = 2048, MAXVAR_MAX = 32767,
       MATSIZE_DEFAULT = 400, MATSIZE_MIN = 10, MATSIZE_MAX = 11000 };

// Capacities of the text settings, their NUL included.
enum {
    SET_FV_TEXT_BYTES = 5,      // showbaselevels, showemptycells, showomitted, lstretch
    SET_FORMAT_BYTES = 52,      // cformat, pformat, sformat
    SET_SCHEME_BYTES = 33,      // scheme, curscm
    SET_TEXT_BYTES = 499,       // proxy host, user and password, tracehilite, haver paths, prefix
    SET_LEVEL_TEXT_BYTES = 33,  // the confidence level as typed
    SET_VIMALIBS_BYTES = 4096   // the Vima library list
};

// Indexes of the frozen marks (`set ..., once`).
enum { SET_FROZEN_NICENESS = 0, SET_FROZEN_MIN_MEMORY = 1, SET_FROZEN_MAX_MEMORY = 2,
       SET_FROZEN_SEGMENTSIZE = 3, SET_FROZEN_COUNT = 4 };

// Codes of the word-choice settings.
enum { SET_LOGTYPE_TEXT = 1, SET_LOGTYPE_QMRK = 2 };
enum { SET_SEARCH_LOCAL = 1, SET_SEARCH_NET = 2, SET_SEARCH_ALL = 3 };
enum { SET_IMPORT_PRESERVE = 0, SET_IMPORT_LOWER = 1, SET_IMPORT_UPPER = 2,
       SET_IMPORT_CMDDEFAULT = 3 };
enum { SET_COLOR_AUTOMATIC = 0, SET_COLOR_ASIS = 1, SET_COLOR_GS1 = 2, SET_COLOR_GS2 = 3,
       SET_COLOR_GS3 = 4 };
enum { SET_TRACE_DEPTH_MAX = 32000 };

struct settings {
    // Output
    int more;                 // 0 pager on, 1 off, else the old `set more #` number (pager on)
    uint8_t rmsg;             // 1: report time after each command
    uint8_t dp;               // 1: the decimal point of numeric formats is a comma
    int linesize;             // kept line width that new output contexts take (40-255)
    int pagesize;             // kept page length (0-32000)
    double level;             // default confidence level
    char level_text[SET_LEVEL_TEXT_BYTES];  // the level as last typed (S_level)
    char showbaselevels[SET_FV_TEXT_BYTES];  // "", "off", "on" or "all"
    char showemptycells[SET_FV_TEXT_BYTES];  // "", "off" or "on"
    char showomitted[SET_FV_TEXT_BYTES];     // "", "off" or "on"
    char lstretch[SET_FV_TEXT_BYTES];        // "", "off" or "on"
    char cformat[SET_FORMAT_BYTES];          // coefficient display format, "" default
    char pformat[SET_FORMAT_BYTES];          // p-value display format
    char sformat[SET_FORMAT_BYTES];          // test-statistic display format
    uint8_t coeftabresults;   // 1: estimation tables post their results

    // Interface (kept for the windowed front end)
    uint8_t dockable;         // tool windows may dock
    uint8_t dockingguides;    // docking guides shown
    uint8_t floatresults;     // Results window floats
    uint8_t floatwindows;     // tool windows float
    uint8_t locksplitters;    // splitters locked
    uint8_t pinnable;         // docked panes can be pinned
    uint8_t doublebuffer;     // panes paint through a back buffer
    uint8_t xptheme;          // visual themes (next start)
    uint8_t autotabgraphs;    // graph windows open as tabs
    uint8_t fastscroll;       // fast scrolling of the Results pane
    uint8_t smalldlg;         // small dialog fonts
    int linegap;              // pixels between Results lines
    int scrollbufsize;        // bytes of the Results scroll-back buffer (next start)
    int reventries;           // commands the Review pane keeps
    int maxdb;                // dialog boxes kept loaded

    // Graphics
    uint8_t graphics;         // graphs are drawn
    uint8_t graphexttext;     // extended graph text
    uint8_t printcolor;       // SET_COLOR_* of printed graphs
    uint8_t copycolor;        // SET_COLOR_* of copied graphs
    int textsize;             // graph7 text size in percent
    char scheme[SET_SCHEME_BYTES];  // default graph scheme
    char curscm[SET_SCHEME_BYTES];  // scheme of the graph being drawn

    // Memory and efficiency
    int maxvar;               // maximum number of variables
    int matsize;              // maximum matrix size
    int adosize;              // kilobytes of auto-loaded programs kept
    uint8_t frozen[SET_FROZEN_COUNT];  // marks set by `set ..., once` (SET_FROZEN_*)

    // Network and update
    int timeout1;             // seconds to wait for a connection
    int timeout2;             // seconds to wait for data
    uint8_t httpproxy;        // fetch URLs through the proxy
    uint8_t httpproxyauth;    // send proxy authorisation
    uint8_t httpsendport;     // Host header carries the port
    uint8_t getsockopt;       // confirm connects through the socket error state
    uint8_t netdebug;         // network progress also in the Results window
    int httpproxyport;        // proxy port
    char httpproxyhost[SET_TEXT_BYTES];  // proxy host
    char httpproxyuser[SET_TEXT_BYTES];  // proxy user
    char httpproxypw[SET_TEXT_BYTES];    // proxy password (never printed)
    uint8_t update_query;     // the start-up update check runs
    uint8_t update_prompt;    // the user is asked before it
    int update_interval;      // days between checks

    // Trace
    uint8_t trace;            // trace program lines
    uint8_t tracecode;        // 0: no line is traced
    uint8_t traceexpand;      // traced lines also shown expanded
    uint8_t tracesep;         // separator lines around traced programs
    uint8_t traceindent;      // traced lines indented by depth
    uint8_t tracenumber;      // traced lines carry their depth
    uint8_t tracetime;        // time lines at the end of frames
    uint8_t tracehilite_word; // tracehilite matches whole words only
    int trace_base;           // frame depth at which `trace` was last set
    int trace_limit;          // deepest traced frame depth (tracedepth is limit - base)
    char tracehilite[SET_TEXT_BYTES];  // text highlighted in traced lines

    // Vima
    uint8_t vimastrict;       // strict compilation
    uint8_t vimalnum;         // compiled code keeps line numbers
    uint8_t vimaoptimize;     // the optimiser runs
    uint8_t vimadebug;        // virtual-machine debugging output
    uint8_t vimamofirst;      // object files before libraries
    uint8_t vimafavor;        // 0 space, 1 speed
    uint8_t vimalibs_stale;   // the library index must be rebuilt
    int vimacache;            // kilobytes of library functions kept
    char vimalibs[SET_VIMALIBS_BYTES];  // libraries searched for Vima functions

    // Data and estimation
    int type;                 // default storage type of new variables (254 or 255)
    int maxiter;              // default iteration limit
    uint8_t searchdefault;    // SET_SEARCH_*
    uint8_t varabbrev;        // variable names may be abbreviated
    uint8_t emptycells;       // 1 keep empty factor cells, 0 drop
    uint8_t buildfvinfo;      // estimators build factor-variable information
    uint8_t marginscmd;       // read by the estimation kind test
    uint8_t importcase;       // SET_IMPORT_*
    uint8_t excelxlsxlargefile;  // large-file mode for .xlsx
    uint8_t charset;          // 1 latin1, 0 mac
    uint8_t profiling;        // profiling of class member programs
    int sortseed;             // seed of the random tie-breaking of sort
    int seed0;                // seed of the old generator (always odd)
    char haverdll[SET_TEXT_BYTES];  // the Haver client library
    char haverdir[SET_TEXT_BYTES];  // the Haver database directory

    // Debug and internal
    uint8_t debug;            // debug output; makes the debug settings available
    uint8_t di_g;             // read by the dispatcher
    uint8_t guixeqcmd;        // dialogs submit their command
    uint8_t loghelp;          // read by help
    uint8_t bmat;             // read by an estimation routine
    uint8_t rssmat;           // read by the same routine
    uint8_t regress;          // internal override (test commands, update)
    uint8_t dlgcert;          // read by the dialog engine
    uint8_t beep;             // beep when a typed command is echoed
    double tol[3];            // tolerances of the matrix sweep (set tol 0/1/2)
    int tol_r;                // integer tolerance slot (set tol r)
    int pollrate;             // the `pollrate` setting: steps between window polls
    int pollrate_inner;       // ten times pollrate: steps between Break polls of inner loops
    int polltime_ms;          // milliseconds between window-message pumps

    // Legacy
    uint8_t plot;             // graph7 plots (versions below 8)
    char prefix[SET_TEXT_BYTES];  // directory put before relative names (versions below 8)

    double rmsg_time;         // seconds the last command took (c(rmsg_time))
};
extern settings g_set;

// Every setting at its default (the value before start-up loading).
void set_reset_defaults();

// ---- start-up loading and the preference store (set_persist.cpp) ----

// Integer preference of a key in a section; dflt when absent or not an integer.
int set_pref_get_int(const char* key, const char* section, int dflt = 0);
// Writes an integer preference as "%d": 0, or 693 after reporting that the
// preference store could not be written. When another running copy held
// the file's lock too long, "preference file locked by another process; not
// recorded" is said and the value stays for the session (written with the
// next write): 0, or the Break code when Break ended the wait.
int set_pref_put_int(int value, const char* section, const char* key);
// Writes a text preference: as set_pref_put_int.
int set_pref_put_text(const char* value, const char* section, const char* key);
// Whether the last set_pref_put_* reached the file (false after the note of
// the lock), so that "preference recorded" is said only then.
bool set_pref_recorded();
// Stores a confidence level text of the shape NN[.d[d]] (optionally "+",
// leading zeros skipped) and sets the global S_level; other shapes change nothing.
void set_apply_level(const char* text);
// Apply routines run after a value is stored (the `set` rows and start-up
// loading): the output character set, and the inner polling rate.
void set_apply_charset();
void set_apply_pollrate();
// Reads maxvar and matsize from section mem_xq_w: the defaults when absent or
// outside their ranges.
void set_load_memory_prefs(int* maxvar, int* matsize);
// Reads the settings recorded in section set_w and the Network section (start-up,
// before the main output context exists).
void set_load_startup_prefs();
// Reads cilevel and the recorded memory tuning (end of start-up).
void set_load_startup_prefs2();
// The Results buffer size and the translators' settings: their defaults, and their
// recorded values.
void set_prefs_default_print();
void set_prefs_load_print();
// Writes them back, the buffer size first (at exit);
// 0, or 693 after the report when the store could not be written.
int set_prefs_save_print();

// The Network section: the proxy settings, the password in its stored form.
void set_network_load();
int set_network_save();
// The legacy stored form of the proxy password (lower-case hexadecimal of a
// scrambled record): true and the password in out (81 bytes), false when the
// text is not of that form.
bool set_pw_unscramble(const char* stored, char* out);

// The extended macro functions `: set NAME` and `: log`, reading from ts
// (positioned after the function's name) into out (size bytes): 0, or 198
// after its message.
int set_macro_fn_value(struct tok_state* ts, char* out, int size);
int macro_fn_log(struct tok_state* ts, char* out, int size);
