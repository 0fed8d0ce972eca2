// The dataset in memory: K variables by N observations of fixed-width records,
// kept in large equal-sized segments, with typed cell access.
//
// Records live in segments of `segment_size` bytes, `n_per_S` records each, at
// the stride `width`. Observation slot 0 holds the template record of missing
// values (and serves as scratch); observations are slots 1..N. The observation
// map (`map`) gives the segment of every slot without a division, so reading a
// cell is two table lookups, a multiply and adds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernel/base/convert.h"

enum {
    DS_NAME_BYTES = 33,      // slot width of the name and value-label-name tables
    DS_FMT_BYTES = 49,       // slot width of the display-format table
    DS_LABEL_BYTES = 81,     // dataset label: 80 characters and a NUL
    DS_HISTORY = 200,        // entries of the circular event history
    DS_WAIT_LEVELS = 11,     // niceness 0..10
    DS_COUNTERS = 8,         // repartition counters
    DS_MAP_SHIFT = 19,       // a map chunk maps 2^19 slots
    DS_MAP_CHUNK = 1 << 19,  // entries per map chunk (16-bit each: 1 MiB)
    DS_MAP_MASK = DS_MAP_CHUNK - 1,
    DS_MAP_CHUNKS_MAX = 4096,// chunk pointers in the map table
    DS_MAP_GROUP = 4,        // chunks allocated together (4 MiB: the page path)
    DS_TITLE_BYTES = 499     // dataset file name shown in the main window title
};

// Storage types besides those of convert.h: the numeric types carrying the
// single old missing value, met only while an old file is converted.
enum { ST_OLD_INT = 247, ST_OLD_LONG = 248, ST_OLD_FLOAT = 249, ST_OLD_DOUBLE = 250 };

// Object states.
enum { DS_CONFIGURED = 1, DS_STARTING = 2, DS_RUNNING = 3 };

// History event codes.
enum {
    DSH_HIST_ON = 1, DSH_HIST_OFF = 2, DSH_INIT = 4, DSH_START_BEGINS = 5, DSH_START_OK = 6,
    DSH_NOISY = 7, DSH_NICENESS = 8, DSH_MIN_MEMORY = 9, DSH_MAX_MEMORY = 10,
    DSH_DROP_OPEN = 11, DSH_DROP = 12, DSH_DROP_CLOSE = 13, DSH_TRUNCATE_S = 14,
    DSH_ADD_S_UPTO = 15, DSH_ADD_S_NECS = 16, DSH_ADD_S_DES = 17, DSH_ADJ_WIDTH = 18,
    DSH_ADJ_S = 19, DSH_SHUTDOWN = 20
};

// Repartition counters (the three failure counters of moves and decreases are
// reported but never counted).
enum {
    DSC_WIDER_OK = 0, DSC_LONGER_OK = 1, DSC_WIDER_FAIL = 2, DSC_LONGER_FAIL = 3,
    DSC_SEG_UP_OK = 4, DSC_SEG_DN_OK = 5, DSC_SEG_UP_FAIL = 6, DSC_SEG_DN_FAIL = 7
};

// Codes of the store besides the standard 900-909.

// Capacity rules of a table: {min, init, max, incr_amt, decr_thresh}.
struct ds_tabrule {
    uint32_t min;          // least capacity accepted when memory is short
    uint32_t init;         // capacity asked for first
    uint32_t max;          // most entries allowed
    uint32_t incr_amt;     // entries added beyond the need when growing
    uint32_t decr_thresh;  // idle entries that make a table shrink
};

// One history entry; code 0 marks an empty entry.
struct ds_history_entry {
    uint32_t seq;    // event sequence number
    int32_t code;    // DSH_* event code
    int32_t value;   // event value
    uint32_t width;  // record stride at the time
    uint32_t S;      // segments allocated
    uint32_t slots;  // observation slots
    uint32_t lrec;   // used record width
};

struct dataset {
    // Header
    uint32_t state;         // DS_CONFIGURED, DS_STARTING or DS_RUNNING
    uint8_t is_current;     // this object is the current dataset
    uint8_t noisy;          // failures print their messages
    uint8_t moving;         // records are being moved to a new stride
    uint8_t lost;           // the map lost track of the storage (9666): data refused
    uint8_t touch_defer;    // reservations leave fresh pages to ds_fill_touching
    uint32_t touch_from;    // first segment whose pages were left untouched
    uint64_t touch_upto;    // end of the segments left untouched (0: none)

    // Tuning block
    uint64_t memory_min;    // bytes of data storage kept at least (0: none)
    uint64_t memory_max;    // bytes allowed at most, spare excluded (0: no limit)
    uint32_t memory_min_S;  // memory_min in segments
    uint32_t memory_max_S;  // memory_max in segments (0: no limit)
    uint32_t K_max;         // most variables allowed
    uint32_t N_max;         // most observation slots allowed
    uint32_t up_trigger;    // percent fullness above which segments are added ahead
    uint32_t up_target;     // percent fullness aimed at when adding segments
    uint32_t dn_target;     // percent fullness aimed at when giving segments back
    uint32_t niceness;      // 0..10, selects waitsecs
    double waitsecs;        // seconds a possible downsize waits
    double waitsecs_table[DS_WAIT_LEVELS];  // seconds for each niceness
    ds_tabrule vartab;      // capacity rules of the per-variable tables
    ds_tabrule segtab;      // capacity rules of the segment table
    uint32_t seg_size_min;  // least segment size accepted when memory is short
    uint32_t seg_size_suggested;  // the segmentsize setting
    uint8_t prelloacate;    // keep one spare segment allocated
    uint32_t width_max;     // largest record width in bytes
    uint32_t width_suggested;  // record stride chosen at start
    uint32_t free_big;      // most spare bytes added to a stride when widened

    // Statistics and history
    uint32_t counters[DS_COUNTERS];  // DSC_* repartition counters
    uint32_t hist_pos;      // next history entry written (0..199)
    uint32_t hist_seq;      // last event sequence number
    ds_history_entry history[DS_HISTORY];  // circular event history

    // Downsize state
    uint8_t dn_pending;     // a downsize is waiting for waitsecs to pass
    int64_t dn_since_ms;    // clock reading when it began waiting

    // Variable tables
    int32_t k;              // number of variables K
    uint32_t* offsets;      // record offset of each variable
    uint8_t* types;         // storage type of each variable
    char (*names)[DS_NAME_BYTES];    // variable names
    char (*formats)[DS_FMT_BYTES];   // display formats
    char (*vlnames)[DS_NAME_BYTES];  // value-label names (empty when none)
    uint16_t* sortlist;     // variables of the sort order, 1-based, ended by 0
    uint32_t offsets_cap;   // capacity of offsets
    uint32_t types_cap;     // capacity of types
    uint32_t names_cap;     // capacity of names
    uint32_t formats_cap;   // capacity of formats
    uint32_t vlnames_cap;   // capacity of vlnames
    uint32_t sortlist_cap;  // capacity of sortlist (at least K + 1 in use)
    char label[DS_LABEL_BYTES];  // the dataset label

    // Observation storage
    int64_t n;              // number of observations N (slots - 1, or 0)
    uint32_t slots;         // observation slots: N + 1 when N > 0, else 0
    uint32_t lrec;          // used record width
    uint32_t n_per_S;       // records per segment
    uint32_t width;         // record stride in bytes
    uint32_t segment_size;  // actual segment size in bytes
    uint8_t** seg;          // segment pointer table
    uint32_t seg_cap;       // capacity of the segment table
    uint32_t S;             // segments allocated
    uint8_t* spare;         // the spare segment, or none

    // Observation map
    uint32_t map_n_per_S;   // n_per_S for which the map was last built
    uint32_t map_slots;     // slot count for which the map was last built
    uint16_t** map;         // DS_MAP_CHUNKS_MAX chunk pointers
    uint8_t* map_block;     // per chunk: chunks of the block that starts there, else 0
    uint32_t map_chunks;    // chunks in use
    uint32_t map_backed;    // chunks with memory behind them (whole blocks)
};

// The current dataset (its fields are the mirrors the kernel reads), or none.
extern dataset* ds_current;
// Variables present when the current command began (the kept-variable mark):
// variables above it are the command's own until it commits them.
extern int ds_kept_vars;

// The dataset file name for the main window title (set by the readers and
// save, emptied by ds_clear) and the flag that asks for the title to follow.
extern char ds_title_name[DS_TITLE_BYTES];
extern uint8_t ds_title_changed;

// ---- object life ----
dataset* ds_create(int make_current);
// Starts storage from the tuning block; a positive k_max first sets K_max.
// 0, 9620, 9621, 198 (tuning) or 909.
int ds_init(dataset* ds, int k_max = 0);
void ds_release_data(dataset* ds);
void ds_free(dataset* ds);
// Makes ds the current dataset (on) or stops it being current; the previous flag.
int ds_set_current(dataset* ds, int on);
// Sets the noisy flag, recording history event 7.
void ds_set_noisy(dataset* ds, int on);
// The clear-style reset of the current dataset; 0.
int ds_clear(int drop_value_labels);
void dsa_history_add(dataset* ds, int code, int value);
// Zeroes counters and history, then records events 1 and 4.
void dsa_history_reset(dataset* ds);
// 0, or 9666 after its message when the dataset lost track of its storage.
int ds_usable(dataset* ds);
// The four memory-limit checks of a segment size, min_memory and max_memory
// (0: not set); 0 or 198 after the messages (explanations while running).
int ds_memory_limit_check(dataset* ds, uint64_t seg_size, uint64_t mem_min, uint64_t mem_max);

// ---- growth and shrinking ----
int ds_reserve(dataset* ds, int64_t add_width, int64_t add_vars, int64_t add_slots);
// A reader about to write every record of what it reserves: ds_touch_defer
// before the reservation leaves the first touch of its fresh pages (where the
// system clears them) undone, and ds_fill_touching runs fill(arg) on this
// thread while other threads make that touch ahead of it, instead of the
// reservation making it before the reader starts. Returns fill's code.
void ds_touch_defer(dataset* ds);
int ds_fill_touching(dataset* ds, int (*fill)(void*), void* arg);
// Appends a variable (type 0 is str1; format none or empty for none).
int ds_add_var(dataset* ds, const char* name, int type, const char* format);
int ds_add_obs(dataset* ds, int64_t n, int fill);
void ds_set_k(dataset* ds, int k);
// Keeps variables 1..k. With forget also their characteristics (all of them,
// _dta included, when k is 0). The sort list is always cut before the first
// key above k.
void ds_drop_vars_from(dataset* ds, int k, int forget);
int ds_drop_var_at(dataset* ds, int v, int forget);
// A zeroed K-byte mark buffer for ds_drop_marked_vars (history 11), and its release (13).
uint8_t* ds_marks_open(dataset* ds);
void ds_marks_close(dataset* ds, uint8_t* marks);
// Drops every variable whose byte of marks (K bytes) is nonzero.
int ds_drop_marked_vars(dataset* ds, const uint8_t* marks, int forget);
void ds_truncate_obs(dataset* ds, int64_t n);
void ds_truncate_obs_cur(int64_t n);
// Drops every observation of the current dataset (the template slot stays).
void ds_drop_all_obs();
// Removes the observations whose byte cell of variable v is nonzero (no map update).
void obs_drop_marked(dataset* ds, int v);
// obs_drop_marked followed by the map update and the delayed downsize.
int ds_drop_marked_obs(dataset* ds, int v);
int ds_shrink(dataset* ds);
int ds_maybe_downsize(dataset* ds);
int ds_sync_segmap(dataset* ds);
// c(max_N_current).
int64_t ds_max_obs_current();
// Segments wanted by the downsize rule.
uint32_t ds_target_segments(const dataset* ds);

// Record operations on the current dataset (slots 1..N; 0 the scratch slot).
void obs_swap(int64_t i, int64_t j);
void obs_copy(int64_t from, int64_t to);
// Reads or writes len bytes of observation i (lrec when len is -1).
void obs_read(int64_t i, void* buf, int len);
void obs_write(int64_t i, const void* buf, int len);

// ---- the file of the data ----
// S_FN and S_FNDATE, the global macros that name the dataset file the data
// were last read from or saved to and its time stamp, are named objects of
// the global kind; the readers, the writer and the copies of the data keep
// them through these.
enum { DS_ORIGIN_FN = 0, DS_ORIGIN_DATE = 1 };
// Sets S_FN (which DS_ORIGIN_FN) or S_FNDATE; an empty text drops it. 0 or 950.
int ds_origin_set(int which, const char* text);
// The value cut to size - 1 characters into buf ("" when undefined); buf.
char* ds_origin_get(int which, char* buf, int size);
// The value, or null when undefined.
const char* ds_origin(int which);

// ---- interpreter-facing helpers ----
int ds_nvars();
// Drops the variables above the kept-variable mark, which the command that
// made them did not commit.
void ds_drop_uncommitted();
int64_t ds_nobs();
// Prints the explanation paragraph that follows the messages of codes 900-903.
void ds_limit_advice(int code);
// Writes a byte amount by the memory-amount rule (16m, 1g, 1536); buf >= 24 bytes.
char* ds_amount_text(uint64_t bytes, char* buf);

// ---- storage types (cell access below) ----
int var_type_width(int type);
// Old type code to the current one (246..250 to 251..255), others unchanged.
int ds_type_from_old(int type);
// Converts every variable of the current dataset that carries an old code.
int ds_convert_old_types();

// ---- cell access ----
// No bounds checking: callers keep 0 <= obs <= N and 1 <= var <= K.

inline uint8_t* ds_cell_addr(const dataset* ds, int64_t obs, int var)
{
    uint32_t s = ds->map[(uint64_t)obs >> DS_MAP_SHIFT][(uint64_t)obs & DS_MAP_MASK];
    return ds->seg[s] + ((uint64_t)obs - (uint64_t)ds->n_per_S * s) * ds->width +
           ds->offsets[var - 1];
}

inline uint8_t* ds_cell_addr_cur(int64_t obs, int var) { return ds_cell_addr(ds_current, obs, var); }

// The double of missing code k (0 ".", 1..26 ".a".."z").
inline double ds_missing_code(uint32_t k)
{
    uint64_t b = 0x7FE0000000000000ull + ((uint64_t)k << 40);
    double d;
    memcpy(&d, &b, 8);
    return d;
}

__attribute__((pure)) double ds_num_old(const uint8_t* p, int type);  // pure: lets loops keep the map lookup
void ds_put_num_old(uint8_t* p, int type, double x);
__attribute__((const)) uint32_t ds_float_missing_bits(uint64_t xbits);

// A numeric cell as a double, the missing codes of every type mapped to "."
// and ".a".."z"; a string cell gives ".".
inline double ds_num_at(const uint8_t* p, int type)
{
    // Doubles first: the commonest type skips the dispatch table.
    if (type == ST_DOUBLE) {
        double d;
        memcpy(&d, p, 8);
        return d;
    }
    switch (type) {
    case ST_FLOAT: {
        float f;
        memcpy(&f, p, 4);
        if (f < 0x1p127f) return f;
        uint32_t b;
        memcpy(&b, p, 4);
        uint64_t db = 0x7FE0000000000000ull | ((uint64_t)(b & 0x7FFFFF) << 29);
        double d;
        memcpy(&d, &db, 8);
        return d;
    }
    case ST_LONG: {
        int32_t v;
        memcpy(&v, p, 4);
        return v < 2147483621 ? (double)v : ds_missing_code((uint32_t)(v - 2147483621));
    }
    case ST_INT: {
        int16_t v;
        memcpy(&v, p, 2);
        return v < 32741 ? (double)v : ds_missing_code((uint32_t)(v - 32741));
    }
    case ST_BYTE: {
        int8_t v = (int8_t)p[0];
        return v < 101 ? (double)v : ds_missing_code((uint32_t)(v - 101));
    }
    default:
        return type >= ST_OLD_BYTE && type <= ST_OLD_DOUBLE ? ds_num_old(p, type)
                                                            : ds_missing_code(0);
    }
}

// Stores x narrowed to the type: integers truncated toward zero, values out of
// range and NaN become ".", missing values keep their letter.
inline void ds_put_at(uint8_t* p, int type, double x)
{
    if (type == ST_DOUBLE) {
        memcpy(p, &x, 8);
        return;
    }
    uint64_t b;
    memcpy(&b, &x, 8);
    int e = (int)((b >> 52) & 0x7FF) - 1023;
    uint32_t c = (uint32_t)((b >> 40) & 0xFF);
    switch (type) {
    case ST_FLOAT: {
        float f;
        if (e >= -127 && e <= 126) {
            f = (float)x;
            memcpy(p, &f, 4);
            return;
        }
        uint32_t fb = e == 1023 ? ds_float_missing_bits(b) : e < -127 ? 0u : 0x7F000000u;
        memcpy(p, &fb, 4);
        return;
    }
    case ST_LONG: {
        int32_t v;
        if (e == 1023) v = 2147483621 + (int32_t)(c <= 26 ? c : 0);
        else if (e >= 31) v = 2147483621;
        else {
            int64_t t = (int64_t)x;
            v = t <= 2147483620 ? (int32_t)t : 2147483621;
        }
        memcpy(p, &v, 4);
        return;
    }
    case ST_INT: {
        int16_t v;
        if (e == 1023) v = (int16_t)(32741 + (c <= 26 ? c : 0));
        else if (e >= 15) v = 32741;
        else {
            int32_t t = (int32_t)x;
            v = (int16_t)(t <= 32740 ? t : 32741);
        }
        memcpy(p, &v, 2);
        return;
    }
    case ST_BYTE: {
        int8_t v;
        if (e == 1023) v = (int8_t)(101 + (c <= 26 ? c : 0));
        else if (e >= 7) v = 101;
        else {
            int32_t t = (int32_t)x;
            v = (int8_t)(t <= 100 ? t : 101);
        }
        p[0] = (uint8_t)v;
        return;
    }
    default:
        if (type >= ST_OLD_BYTE && type <= ST_OLD_DOUBLE) ds_put_num_old(p, type, x);
        return;
    }
}

inline double ds_get_num(int64_t obs, dataset* ds, int var)
{
    return ds_num_at(ds_cell_addr(ds, obs, var), ds->types[var - 1]);
}

// Reads count numeric cells of var, observations first..first+count-1, into
// out, each exactly as ds_get_num reads it. Whole runs of a segment are
// converted at once, one loop per storage type.
void ds_get_num_block(int64_t first, int64_t count, dataset* ds, int var, double* out);
// Of the cells of var, a byte, int or long variable, at observations
// first..first+count-1: those whose stored integers v (missing codes
// included) have lo <= v < hi.
int64_t ds_count_int_inside(int64_t first, int64_t count, dataset* ds, int var, int64_t lo,
                            int64_t hi);
// Copies the stored integers of var, a byte, int or long variable, at
// observations first..first+count-1 into out (of the variable's type), the
// cell of observation obs at element obs - 1.
void ds_copy_int_cells(int64_t first, int64_t count, const dataset* ds, int var, void* out);
// The same for nvars variables at once, variable c into outs[c]: one walk
// over the records instead of one per variable.
void ds_get_num_blocks(int64_t first, int64_t count, dataset* ds, const int* vars, int nvars,
                       double* const* outs);
// Reads the double variables vars[0..nvars-1] of observations first +
// pick[j] (j < npick) as rows: variable c of row j into out[j * st + c].
// Every variable must be stored as a double.
void ds_get_double_rows(int64_t first, const int* pick, int npick, dataset* ds, const int* vars,
                        int nvars, double* out, size_t st);
// The rows of the observations first..first+count-1 whose byte variable
// marker is nonzero and not missing (missing too with missing_too), read in
// one walk over the records: the j-th such observation's position in the
// range goes to pick[j], its marker value (as ds_get_num reads it) to
// mark[j] and its double variables vars[0..nvars-1] to out[j * st + c].
// Returns the number of rows, or -1 (nothing read) when the variables lie in
// more than 64 separate stretches of the record. The marker must be stored
// as a byte and every variable as a double.
int ds_get_marked_double_rows(int64_t first, int count, dataset* ds, int marker, bool missing_too,
                              const int* vars, int nvars, double* out, size_t st, int* pick,
                              double* mark);
// The records of the observations first..first+count-1 whose byte variable
// marker is nonzero and not missing, in order, to recs (room for count);
// returns their number. The pointers stay good until the store changes.
int ds_marked_records(int64_t first, int count, dataset* ds, int marker, const uint8_t** recs);
// Marks the observations first..first+count-1 in the byte variable marker:
// 1 where none of the double variables vars[0..nvars-1] is missing, else 0
// (as ds_put_num stores 1 and 0), in one walk over the records. Returns the
// number marked 1, or -1 (nothing done) for more than 64 variables.
int64_t ds_mark_complete_doubles(int64_t first, int64_t count, dataset* ds, const int* vars, int nvars,
                                 int marker);
// Stores count values of in into var, observations first..first+count-1,
// each exactly as ds_put_num stores it; whole runs of a segment at a time.
void ds_put_num_block(int64_t first, int64_t count, dataset* ds, int var, const double* in);

inline void ds_put_num(double x, int64_t obs, dataset* ds, int var)
{
    int type = ds->types[var - 1];
    if (type > ST_STR_MAX) ds_put_at(ds_cell_addr(ds, obs, var), type, x);
}

// A string cell's N bytes followed by a NUL (buf holds N + 1 bytes); empty for
// a numeric variable. Returns buf.
inline char* ds_get_str(int64_t obs, dataset* ds, char* buf, int var)
{
    int type = ds->types[var - 1];
    if (type >= 1 && type <= ST_STR_MAX) {
        memcpy(buf, ds_cell_addr(ds, obs, var), (size_t)type);
        buf[type] = '\0';
    } else {
        buf[0] = '\0';
    }
    return buf;
}

// Copies the lesser of strlen(text) + 1 and N bytes into a strN cell.
void ds_put_str(dataset* ds, int64_t obs, int var, const char* text);
// Copies exactly N bytes of text into a strN cell.
void ds_put_str_raw(int64_t obs, int var, dataset* ds, const char* text);

// Raw 4-byte and 1-byte cells of marker and counter variables (no mapping).
inline int32_t ds_get_long_cur(int64_t obs, int var)
{
    int32_t v;
    memcpy(&v, ds_cell_addr(ds_current, obs, var), 4);
    return v;
}
inline void ds_put_long(dataset* ds, int64_t obs, int var, int32_t value)
{
    memcpy(ds_cell_addr(ds, obs, var), &value, 4);
}
inline uint8_t ds_get_byte_cur(int64_t obs, int var) { return *ds_cell_addr(ds_current, obs, var); }
inline void ds_put_byte_cur(int64_t obs, int var, uint8_t value)
{
    *ds_cell_addr(ds_current, obs, var) = value;
}

// The variable-table routines (var_find_exact, var_lookup, var_add, var_move ...).
#include "kernel/data/vartab.h"
