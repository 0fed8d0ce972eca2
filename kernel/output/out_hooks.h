// The output engine's upward hooks, one table filled by the registrations of
// the floors above it (kern_wire_hooks()); each entry says what happens while
// it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/output/bcal.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/qmrk_directives.h"
#include "kernel/output/rc_message.h"

struct print_time;

struct out_hooks {
    // Sorts the omitted dates ascending, drops repeats and returns how many are
    // kept. Set by the dataset store's sort (sort_unique_ints, whose shuffle draws
    // on the sort seed); null: a plain sort that leaves the sort seed alone.
    int (*bcal_sort_unique)(int32_t* t, int n);
    // The text of value x under a value label into text (size bytes, cut to
    // size - 1 characters): true when x may carry a label and the label has a text
    // for it. Set by the value-label store (vlab_has_value); null: no value shows
    // a label's text.
    bool (*fmt_label_text)(vlab_block* label, char* text, int size, double x);
    // c(name) as text for {ccl name}, into out (size bytes). Set by the c() values
    // (cret_version_value); null: {ccl} shows nothing.
    void (*ccl_value)(char* out, int size, const char* name);
    // The alias text of a name from the QMRK alias file for {findalias name}: 0
    // with the text in out, nonzero when there is none (the directive is then
    // shown as text). Set by help; null: no alias is found.
    int (*qmrk_alias)(const char* name, char* out);
    // Prints the advice after codes 900-903 (the dataset store sets it).
    void (*rc_limit_advice)(int code);
    // Told when a write to log file fd fails (qmrk: a QMRK log), so that its
    // owner closes the file and forgets the log. Set by the logs module when it
    // opens a log (log_file_failed); null: the failed log is only reported.
    void (*log_failed)(int fd, int qmrk);
    // Where page headers take the time from. Set only by tests that fix the
    // clock; null: the local clock.
    void (*print_time_source)(print_time* out);
};

extern out_hooks g_out_hooks;  // the entries, null until the wiring fills them
extern const hook_table out_hook_table;  // their names and kinds, for the census
