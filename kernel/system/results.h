// Stored results: r(), e() and s(), and the results a running program holds
// for its level until it ends. The first 20 scalars of r() and of e() live in
// fixed tables; every other result is a named object (kinds in nobj.h) whose
// first short tag is -1 and whose second holds the result's category.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/system/results_lookup.h"

enum {
    RES_LEGACY_SLOTS = 21,   // legacy result slots 0 .. 20 (_result())
    RES_TABLE_SLOTS = 20,    // scalars in each fixed table
    RES_NAME_BYTES = 33,     // a result name and its NUL
    RES_VERSION_TEXT_MAX = 80, // longest version text res_parse_version reads
    RES_NUMBER_TEXT_BYTES = 40 // a number by res_number_text, NUL included
};

// Categories.
enum {
    RES_VISIBLE = -1,        // listed without `all`
    RES_NO_CATEGORY = 97,    // what lookups and conversions give when there is none
    RES_HIDDEN = 98,         // names and contents may change between releases
    RES_HISTORICAL = 10000   // exists for programs run under version control
};

// Offsets of the level-result kinds from the level's local-macro kind L.
enum {
    RES_LEVEL_SCALAR = 64, RES_LEVEL_MACRO = 128, RES_LEVEL_MATRIX = 192, RES_LEVEL_ROWS = 256,
    RES_LEVEL_COLS = 320, RES_LEVEL_ROW_PARTS = 384, RES_LEVEL_COL_PARTS = 448,
    RES_LEVEL_STEP = 64,  // from one of those kinds to the next
    RES_LEVEL_KINDS = 7   // how many there are
};
static_assert(RES_LEVEL_SCALAR + (RES_LEVEL_KINDS - 1) * RES_LEVEL_STEP == RES_LEVEL_COL_PARTS &&
                  RES_LEVEL_MACRO == RES_LEVEL_SCALAR + RES_LEVEL_STEP &&
                  RES_LEVEL_ROWS == RES_LEVEL_MATRIX + RES_LEVEL_STEP,
              "the level-result kinds are evenly spaced");

// Kinds of the stripe part records of r() and e() matrices and of the estimation stripes.
enum {
    NK_R_ROW_PARTS = 52, NK_R_COL_PARTS = 53, NK_E_ROW_PARTS = 54, NK_E_COL_PARTS = 55,
    NK_EST_PARTS = 56, NK_MATRIX_ROW_PARTS = 50, NK_MATRIX_COL_PARTS = 51
};

// What the last lookup found.
enum {
    RES_FT_NONE = 0, RES_FT_R_TABLE = 1, RES_FT_E_TABLE = 2, RES_FT_SCALAR = 3, RES_FT_MACRO = 4,
    RES_FT_MATRIX = 5
};

// Bits of r_state_flags.
enum { RES_R_TABLE_IN_USE = 1, RES_R_OBJECTS = 2 };

// One fixed table of the first 20 scalars of r() or of e().
struct res_scalar_table {
    int32_t count;                                 // entries in use, in storing order
    char name[RES_TABLE_SLOTS][RES_NAME_BYTES];    // names
    double value[RES_TABLE_SLOTS];                 // values
    int32_t category[RES_TABLE_SLOTS];             // categories
};

// The last-found slot: every lookup sets it, the accessors read it.
struct res_found_slot {
    int type;    // RES_FT_*
    int index;   // table entry of types 1 and 2
    void* obj;   // object data of types 3 to 5
};

extern res_scalar_table r_scalar_table;
extern res_scalar_table e_scalar_table;
extern uint8_t r_state_flags;              // RES_R_TABLE_IN_USE | RES_R_OBJECTS
extern res_found_slot res_found;
extern double res_legacy[RES_LEGACY_SLOTS];  // legacy result slots (_result())

// Estimation state that clearing e() resets (kept by the estimation framework).
extern int32_t est_kind_code;  // kind of the current estimation results, 0 when none
extern uint8_t est_flag;       // estimation flag byte

// Empties every class and the tables (start-up and tests).
void res_reset_all();

// ---- r() ----
void res_clear_r();
void res_clear_r_force();
// Clears r() and sets the legacy result slots to missing.
void res_clear_r_all();
// 0, or 950 when a scalar that needed an object (or a macro) could not be stored.
int res_set_r_scalar(double value, const char* name, int category);
int res_set_r_macro(const char* name, const char* text, int category);
void res_drop_r_scalar(const char* name);
int res_r_table_to_objects();
void res_debug_dump();

// ---- e() ----
void res_clear_e();
void res_clear_e_scalars_macros();
void res_clear_e_internals();
int res_set_e_scalar(const char* name, double value, int category);
int res_set_e_macro(const char* name, const char* text, int category);
void res_drop_e_scalar(const char* name);
int res_replace_e_scalar(const char* name, double value, int category);
int res_e_table_to_objects();
char* res_e_macro_text(const char* name, int n, char* buf);
double res_e_scalar_value(const char* name);
int res_set_e_vcetype(const char* text);
void res_drop_e_clustvar();
int res_set_e_clustvar(const char* text);
void res_drop_e_n_clust();
int res_set_e_n_clust(int n);

// ---- s() ----
void res_clear_s();
int res_set_s_macro(const char* name, const char* text);

// The level's local-macro kind L; its results use L + RES_LEVEL_*.
int res_level_kind();
void res_clear_level();
void res_drop_level(const char* name);
int res_set_level_scalar(const char* name, int category, double value);
int res_set_level_macro(const char* name, const char* text, int category);
int res_add_r_to_level();

// ---- lookups (the found slot) ----
int res_lookup_kinds(const char* name, int scalar_kind, int macro_kind, int matrix_kind);
int res_lookup_r(const char* name);
int res_lookup_e(const char* name);
int res_lookup_s(const char* name);
int res_lookup_level(const char* name);
// res_lookup_by_type, res_found_as_number and res_found_as_text: results_lookup.h.
int res_found_to_double(double* out);
int res_found_category();
// The value by "%18.0g" without blanks; returns buf (RES_NUMBER_TEXT_BYTES at least).
char* res_number_text(double value, char* buf);

// ---- the listings ----
// Lists a class of results (RES_TYPE_R, RES_TYPE_E, RES_TYPE_S) by category:
// the visible ones, or every category when all (s() has only visible ones).
// 0 or a return code.
int res_list_class(int result_class, bool all);
// Lists the named results of a class, each checked first: 0, or 111 (198)
// after the message for the first name that is not there (not a name).
int res_list_named(int result_class, const std::vector<std::string>& names);
// The label of a listed result: the separator stands in column 24 (a name of
// more than 17 characters takes two lines). Text class.
void res_list_label(char letter, const char* name, const char* sep);
// Blank-separated names of one type (1 scalars, 2 macros, 3 matrices, 4
// functions) of a class (3 r(), 5 e(), 6 s()) into out (the macro length
// limit): 0, or 1000 after its message when the list would not fit.
int res_list_names(int item_type, int result_class, char* out);

// ---- program levels and categories ----
// End of a program level: drops its locals; an r-class program's level results
// become r(); temporary objects made in the level are dropped.
void res_level_end(int32_t start_counter, int prog_class);
void res_level_drop_tempvars(int32_t start_counter);
void res_level_drop_tempobjs(int32_t start_counter, int kind);
// Version text to version times 100: 0, or 198 (with its message unless quiet).
int res_parse_version(const char* text, int* dest, int quiet);
// The text of a category ("visible", "hidden", "historical", "11.2" ...); returns buf (16 bytes).
char* res_category_text(int category, char* buf);
