// Routines shared by the files of the dataset store (dataset.cpp,
// ds_storage.cpp, ds_records.cpp); no other module includes this header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/data/dataset.h"

// A block of the store: the test hook when set, else the kernel allocator.
void* ds_block_alloc(size_t size);
// Milliseconds of the downsize clock.
int64_t ds_clock_ms();

// Prints (when noisy, or always with force) the standard message of a limit
// code of ds with its explanation; returns the code.
int ds_report_limit(dataset* ds, int code, int force);
// 909 paragraphs: a refusal while starting or while running, for amount bytes.
int ds_report_refused(dataset* ds, uint64_t amount);
// 909 for a size that cannot be addressed ("...and for good reason").
int ds_report_uncountable(dataset* ds);
// 909 when the map could not get more chunks.
int ds_report_map_refused(dataset* ds, uint32_t have_chunks, uint32_t want_chunks,
                          uint32_t have_slots, uint32_t want_slots);
// 909 when segments beyond the segtab max are asked for.
int ds_report_segtab_max(dataset* ds);
// 909 when max_memory would be exceeded.
int ds_report_max_memory(dataset* ds);
// 9255 (909 when quiet): no stride although segments were sized for one.
int ds_report_system_error(dataset* ds);
// Marks ds lost and prints the 9666 story with its subcode; returns 9666.
int ds_report_lost(dataset* ds, int subcode);

// Table capacity rule: 0 and the wanted and accepted capacities (wanted equal
// to cap means no change), or over_code when the need passes the max.
int ds_tab_plan(const ds_tabrule* r, uint32_t cap, uint32_t used, int64_t d, uint32_t* wanted,
                uint32_t* accept, int over_code);
// Reallocates a table of elem-byte entries to the planned capacity, copying
// the used entries: 0 or 909 (reported when noisy).
int ds_tab_realloc(dataset* ds, void** table, uint32_t* cap, size_t elem, uint32_t used,
                   uint32_t wanted, uint32_t accept);
// Grows (d > 0) or re-plans (d <= 0) every variable table for K + d variables.
int ds_vartabs_plan(dataset* ds, int64_t d);
// Frees every variable table.
void ds_vartabs_free(dataset* ds);

// Adds segments up to t (noisy messages as the dataset's flag says); 0 or a code.
int ds_add_segments(dataset* ds, uint32_t t);
// Gives back the segments from t on.
void ds_give_back_segments(dataset* ds, uint32_t t);
// Moves the records to stride a; the map must be rebuilt afterwards.
int ds_move_stride(dataset* ds, uint32_t a);
// Frees every map chunk and the chunk table.
void ds_map_free(dataset* ds);
// Makes sure the map has at least chunks for slots; 0 or 909.
int ds_map_reserve(dataset* ds, uint32_t slots);

// Recomputes offsets and lrec from the types.
void ds_recompute_offsets(dataset* ds);
// Cuts the sort list before the first key above k.
void ds_sort_cut(dataset* ds, int k);
// Sets the slot count and N together.
void ds_set_slots(dataset* ds, uint32_t slots);
// Turns the noisy flag off for a quiet stretch (history 7); returns the old flag.
int ds_quiet_begin(dataset* ds);
void ds_quiet_end(dataset* ds, int saved);
