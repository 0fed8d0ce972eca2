// Memory tuning of the dataset store: the setters behind `set niceness`,
// `set min_memory`, `set max_memory` and `set segmentsize`, the memory-amount
// parser, and the `memory` report. The `memory` and `_dsasys` commands are
// declared in commands.h.
#pragma once

#include <cstdint>

struct dataset;

enum {
    MEM_AMOUNT_TEXT_MAX = 80,    // characters of an amount between its blanks
    DS_NICENESS_MAX = 10,        // niceness 0 .. 10
    DS_SEGMENTS_MAX = 51200,     // segments max_memory and min_memory may span
};

// 0 when the dataset holds no data; otherwise 4 (its message when the store
// is noisy): what a setter that needs an empty store returns.
int ds_refuse_data_in_memory(dataset* ds);
// Prints the `memory` report and posts its figures in r(); 0, or RC_BREAK.
int ds_memory_report();
// 0, or 198 (niceness above 10, negative numbers included).
int ds_set_niceness(dataset* ds, int n);
// 0, 4 (data in memory), 198 (limit checks), 909 or the map's 9666.
int ds_set_min_memory(dataset* ds, uint64_t bytes);
// bytes 0: no limit. Codes as ds_set_min_memory.
int ds_set_max_memory(uint64_t bytes, dataset* ds);
// On the current dataset: 0, 4, 198, 909 or 913.
int ds_set_segmentsize(uint64_t bytes);
// An amount such as 512, 16m or 1.5g: true and the bytes, false when invalid.
bool mem_amount_parse(const char* text, uint64_t* bytes);

// The largest amount of data memory shown by query and c(max_memory): the
// stored maximum plus the spare segment; 0 when there is no limit.
uint64_t ds_max_memory_shown(const dataset* ds);
// Bytes of the segments the dataset holds (c(memory)).
uint64_t ds_memory_held(const dataset* ds);
