// The estimation results' upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/estimation/est_results.h"

struct parse_ctx;
struct regress_record;

struct est_hooks {
    // The legacy "S_E_" global macros that the estimators set beside e() and
    // that the displays fall back on live in the macro store, which sets these
    // in kern_wire_hooks. Null: no global is found, and none is stored (0).
    const char* (*global_find)(const char* name);
    int (*global_set_new)(const char* name, const char* text);
    // Runs a line as a command of its own (the ado-level _ereturn_display draws
    // some tables). Set by the interpreter; null: refused as an unrecognized
    // command (199).
    int (*run_line)(const char* line);
    // `_rmcoll` of an ordered model (ologit, oprobit: oprobit 1) or of mlogit
    // sets its outcomes up through the models' own code: 0 or a return code
    // after its message. Set by the statistics commands; null: refused (199).
    int (*rmcoll_ordered_init)(parse_ctx* ctx, int oprobit);
    int (*rmcoll_multinomial_init)(parse_ctx* ctx, int cons, double baseoutcome);
    // `regress` replaying version-10 anova results lists the coefficients by
    // the design's columns: 0 or a return code after its message. Set by
    // anova; null: such results count as none (301).
    int (*anova10_coef_listing)(const regress_record& r, int beta, const char* eform, const double* V,
                                const double* b, const double* s2);
};

extern est_hooks g_est_hooks;  // the entries, null until the wiring fills them
extern const hook_table est_hook_table;  // their names and kinds, for the census
