// The start-up environment and the memory sized by maxvar and matsize: the
// system global macros, the first allocation of the maxvar buffers with its
// fallback to the defaults, the named-block tracking list, and the re-layout
// behind `set maxvar` and `set matsize`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/system/mem_track.h"

// Defines the system global macros (S_MODE, S_level, S_MACH, S_OS, S_OSDTL,
// S_FLAVOR, S_OrvexXQ, S_ADO and the function keys) after the system
// directories are set; true when the system directories could not be built.
bool kern_set_startup_globals();

// Start-up allocation of the buffers sized by maxvar and the matsize work
// space for g_set.maxvar and g_set.matsize; when the system refuses, tries the
// defaults 5000 and 400 (with the start-up messages). 0, or nonzero when even
// that failed.
int mem_startup_alloc();
// The note printed at the end of start-up when the defaults had to be used.
void mem_startup_note();

// `set maxvar`: re-lays out the buffers for a new maxvar (clamped into
// 2048-32767); the caller has made sure that no data, matrices or Vima objects
// exist and that the command line has been read to its end. 0 done (also when
// nothing changes), 5 when the new size failed and the old one is in place
// again; macros longer than the new macro length limit are dropped.
// MAXVAR_RC_LONG_MACRO (mem_track.h): a macro is longer than the new maxvar
// allows (the message is printed and nothing changed).
int set_maxvar_relayout(int maxvar);
// `set matsize`: false when the work space is available and matsize changed,
// true when it cannot be allocated (nothing changes).
bool mem_set_matsize(int matsize);
