// The dataset in memory (the least the interpreter needs until the store is built).
#pragma once

#include <cstdint>

enum { DS_NAME_BYTES = 33, DS_HISTORY = 200 };

struct dataset {
    int32_t maxvar;      // variable capacity
    int32_t k;           // number of variables
    int64_t n;           // number of observations
    char (*names)[DS_NAME_BYTES];  // variable names
    uint8_t* types;      // storage-type bytes
    int32_t history[DS_HISTORY][2];  // event history (code, value)
    int32_t nhistory;    // events recorded
    uint8_t ready;       // 1 once initialised
};

extern dataset* ds_current;

dataset* ds_create(int make_current);
int ds_init(dataset* ds, int maxvar);
void dsa_history_add(dataset* ds, int code, int value);
void ds_release_data(dataset* ds);
void ds_free(dataset* ds);
int ds_nvars();
int64_t ds_nobs();
void ds_drop_vars_from(dataset* ds, int k, int cut_sort);
// Variable number (1-based) of an exact name, or 0.
int var_find_exact(const char* name);
// Prints the limit advice paragraph that follows the messages of codes 900-903.
void ds_limit_advice(int code);
// Typed cell access (observations and variables from 1). A numeric cell as a double, the
// missing codes of every storage type mapped to . and .a to .z.
double ds_get_num(int64_t obs, dataset* ds, int var);
// A string cell's text into buf (at least 245 bytes), NUL-terminated.
void ds_get_str(int64_t obs, dataset* ds, char* buf, int var);
