// The `memory` report and the developers' `_dsasys` command, which queries and
// adjusts the dataset store's segments, widths, limits and segment map.
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_internal.h"
#include "kernel/data/memory_tuning.h"
#include "kernel/base/convert.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

int ds_cmd_memory(int arg)
{
    (void)arg;
    return ds_memory_report();
}

namespace {

void err_class()
{
    out_msg_class = OUT_ERROR;
    out_set_class_color();
}

void text_class()
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
}

}  // namespace

// ---- _dsasys ----

namespace {

const char* event_text(int code, char* buf, size_t size)
{
    switch (code) {
    case DSH_HIST_ON: return "hist_on";
    case DSH_HIST_OFF: return "hist_off";
    case DSH_INIT: return "init";
    case DSH_START_BEGINS: return "start begins";
    case DSH_START_OK: return "start successful";
    case DSH_NOISY: return "dsa reset noisy";
    case DSH_DROP_OPEN: return "drop open";
    case DSH_DROP: return "drop";
    case DSH_DROP_CLOSE: return "drop close";
    case DSH_TRUNCATE_S: return "truncate S";
    case DSH_ADD_S_UPTO: return "Add S up to";
    case DSH_ADD_S_NECS: return "Add S necs";
    case DSH_ADD_S_DES: return "Add S des";
    case DSH_ADJ_WIDTH: return "adj width";
    case DSH_ADJ_S: return "adj S";
    case DSH_SHUTDOWN: return "shutdown";
    default: snprintf(buf, size, "other%d", code); return buf;
    }
}

int syntax_summary()
{
    text_class();
    out_newline();
    out_print_text("Syntax:\n"
                   "    _dsasys query   [ tune | table | data ]\n"
                   "    _dsasys history [ detail ]\n"
                   "    _dsasys fsa\n"
                   "    _dsasys fsarebuild\n"
                   "    _dsasys fsaspeed <rpt>\n"
                   "\n"
                   "    _dsasys downsize\n"
                   "\n"
                   "    _dsasys S #\n"
                   "    _dsasys width #\n"
                   "    _dsasys memory_max #\n"
                   "    _dsays probe\n"
                   "    _dsasys niceness #\n"
                   "    _dsasys Kmax #\n"
                   "    _dsasys Nmax #\n"
                   "\n"
                   "    _dsays restart [#_segment_size]\n");
    return RC_SYNTAX;
}

// The number after a subcommand: 0, or 198 when missing or not an integer.
int read_number(long long* out)
{
    const char* w = tok_next(&g_tok, PARSE_SEP_WORD);
    if (!w[0] || str_to_long(w, out) != 0) return RC_SYNTAX;
    return 0;
}

int history_report(dataset* ds, bool detail)
{
    text_class();
    const uint32_t* c = ds->counters;
    const struct { const char* label; uint32_t a, b; } rows[] = {
        {"    success repart (wider, longer, total) = ", c[DSC_WIDER_OK], c[DSC_LONGER_OK]},
        {"    fail    repart (wider, longer, total) = ", c[DSC_WIDER_FAIL], c[DSC_LONGER_FAIL]},
        {"    success adjS   (incr,  decr,   total) = ", c[DSC_SEG_UP_OK], c[DSC_SEG_DN_OK]},
        {"    fail    adjS   (incr,  decr,   total) = ", c[DSC_SEG_UP_FAIL], c[DSC_SEG_DN_FAIL]}};
    out_newline();
    out_print_text("  history, summary:\n");
    for (const auto& r : rows) {
        out_printf("%s%u  %u  %u\n", r.label, r.a, r.b, r.a + r.b);
        if (g_break.pending) return g_break.pending;
    }
    const struct { const char* name; uint32_t v; } res[] = {
        {"repart_wider_s", c[DSC_WIDER_OK]}, {"repart_longer_s", c[DSC_LONGER_OK]},
        {"repart_wider_f", c[DSC_WIDER_FAIL]}, {"repart_longer_f", c[DSC_LONGER_FAIL]},
        {"adjS_incr_s", c[DSC_SEG_UP_OK]}, {"adjS_decr_s", c[DSC_SEG_DN_OK]},
        {"adjS_incr_f", c[DSC_SEG_UP_FAIL]}, {"adjS_decr_f", c[DSC_SEG_DN_FAIL]}};
    res_clear_r();
    for (const auto& r : res) res_set_r_scalar(r.v, r.name, RES_VISIBLE);
    if (!detail) return 0;
    out_newline();
    out_print_text("  history, detail:\n");
    for (uint32_t i = 0; i < DS_HISTORY; i++) {
        const ds_history_entry& e = ds->history[(ds->hist_pos + i) % DS_HISTORY];
        if (e.code == 0) continue;
        char buf[24];
        out_printf("    %u. %s %d (S=%u _No_=%u w=%u l=%u)\n", e.seq,
                   event_text(e.code, buf, sizeof buf), e.value, e.S, e.slots, e.width, e.lrec);
        if (g_break.pending) return g_break.pending;
    }
    return 0;
}

void query_tune(dataset* ds)
{
    char secs[40];
    snprintf(secs, sizeof secs, "%.15g", ds->waitsecs);
    out_printf("  tune:\n    memory_min=%llu  memory_min_S=%u\n    memory_max=%llu  memory_max_S=%u\n"
               "       K_max=%u  _N_max=%u\n    niceness=%u  waitsecs=%s\n",
               (unsigned long long)ds->memory_min, ds->memory_min_S,
               (unsigned long long)ds->memory_max, ds->memory_max_S, ds->K_max, ds->N_max,
               ds->niceness, secs);
    out_printf("    up_trigger=%u%%  up_target=%u%%  dn_target=%u%%\n", ds->up_trigger,
               ds->up_target, ds->dn_target);
    out_printf("    seg_size_min=%u  suggested=%u  prelloacate=%u\n", ds->seg_size_min,
               ds->seg_size_suggested, ds->prelloacate);
    out_printf("    width_max=%u  suggested=%u  free_big=%u\n", ds->width_max,
               ds->width_suggested, ds->free_big);
    res_set_r_scalar(ds->N_max, "N_max", RES_VISIBLE);
    res_set_r_scalar(ds->K_max, "K_max", RES_VISIBLE);
    res_set_r_scalar(ds->niceness, "niceness", RES_VISIBLE);
    res_set_r_scalar(ds->waitsecs, "waitsecs", RES_VISIBLE);
}

void query_table(dataset* ds)
{
    const ds_tabrule& v = ds->vartab;
    out_printf("  table:\n    var min=%u  init=%u  max=%u  incr_amt=%u  decr_thresh=%u\n", v.min,
               v.init, v.max, v.incr_amt, v.decr_thresh);
    const struct { const char* name; uint32_t n, na; int elsize; } t[] = {
        {"off", (uint32_t)ds->k, ds->offsets_cap, 0}, {"typ", (uint32_t)ds->k, ds->types_cap, 0},
        {"nam", (uint32_t)ds->k, ds->names_cap, DS_NAME_BYTES},
        {"fmt", (uint32_t)ds->k, ds->formats_cap, DS_FMT_BYTES},
        {"lbl", (uint32_t)ds->k, ds->vlnames_cap, DS_NAME_BYTES},
        {"srt", (uint32_t)ds->k + 1, ds->sortlist_cap, 0}};
    for (const auto& r : t) {
        out_printf("        %s n=%u  na=%u", r.name, r.n, r.na);
        if (r.elsize) out_printf("  elsize=%d", r.elsize);
        out_newline();
    }
    const ds_tabrule& s = ds->segtab;
    out_printf("    seg min=%u  init=%u  max=%u  incr_amt=%u  decr_thresh=%u\n", s.min, s.init,
               s.max, s.incr_amt, s.decr_thresh);
    out_printf("            S=%u  na=%u\n", ds->S, ds->seg_cap);
}

void query_data(dataset* ds)
{
    double used = ds->n_per_S ? (double)ds->slots / ds->n_per_S : 0;
    out_printf("  data:\n    _N_=%u  K=%d  lrec=%u\n    width=%u  n_per_S=%u\n"
               "    S=%u  (S_used=%9.2f)  segment_size=%u\n    fsa blocks=%u\n",
               ds->slots, ds->k, ds->lrec, ds->width, ds->n_per_S, ds->S, used,
               ds->segment_size, ds->map_chunks);
    const struct { const char* name; double v; } r[] = {
        {"segment_size", (double)ds->segment_size}, {"memory_max", (double)ds->memory_max},
        {"S", (double)ds->S}, {"width", (double)ds->width}, {"lrec", (double)ds->lrec},
        {"n_per_seg", (double)ds->n_per_S}, {"_N_", (double)ds->slots},
        {"n_repart_wide", (double)ds->counters[DSC_WIDER_OK]},
        {"n_repart_long", (double)ds->counters[DSC_LONGER_OK]},
        {"n_repart", (double)(ds->counters[DSC_WIDER_OK] + ds->counters[DSC_LONGER_OK])},
        {"fsa_blocks", (double)ds->map_chunks}};
    for (const auto& x : r) res_set_r_scalar(x.v, x.name, RES_VISIBLE);
}

void query_down(dataset* ds)
{
    out_printf("  downsize:\n    pending=%d", ds->dn_pending ? 1 : 0);
    if (ds->dn_pending) out_printf("  secs=%.3f", (double)(ds_clock_ms() - ds->dn_since_ms) / 1000.0);
    out_newline();
}

int map_check(dataset* ds)
{
    text_class();
    out_printf("dsa: n_per_S=%u _No_=%u S=%u\n", ds->n_per_S, ds->slots, ds->S);
    out_printf("fsa: n_per_S=%u _No_=%u block=%u\n", ds->map_n_per_S, ds->map_slots, ds->map_chunks);
    int result = 0;
    if (ds->map_n_per_S == ds->n_per_S && ds->map_slots == ds->slots) {
        out_print_text("fsa up to date\n");
    } else {
        err_class();
        out_print_text("table out of sync, updating ...\n");
        ds_sync_segmap(ds);
        if (ds->map_n_per_S != ds->n_per_S || ds->map_slots != ds->slots) {
            out_print_text("update unsuccessful\n");
            return RC_MAP_BAD;
        }
        result = RC_MAP_UPDATED;
    }
    text_class();
    out_printf("checking table [0, %u)...\n", ds->slots);
    bool bad = false;
    for (uint32_t i = 0; i < ds->slots && ds->n_per_S; i++) {
        uint32_t f = ds->map[i >> DS_MAP_SHIFT][i & DS_MAP_MASK], d = i / ds->n_per_S;
        if (f == d) continue;
        bad = true;
        err_class();
        out_printf("%u. segno_f=%u segno_d=%u\n", i, f, d);
        if (g_break.pending) return RC_BREAK;
    }
    if (bad) return RC_MAP_BAD;
    text_class();
    out_print_text("segno table/block correct\n");
    return result;
}

int restart(dataset* ds, bool given, long long size)
{
    uint32_t previous = ds->seg_size_suggested;
    ds_release_data(ds);
    if (given) ds->seg_size_suggested = (uint32_t)size;
    int rc = ds_init(ds);
    if (rc == 0) return 0;
    text_class();
    if (!given) {
        out_print_text("COULD NOT RESTART!\n");
        return rc;
    }
    ds->seg_size_suggested = previous;
    out_print_text(ds_init(ds) == 0 ? "(restarted with original value)\n" : "COULD NOT RESTART!\n");
    return rc;
}

}  // namespace

int ds_cmd_dsasys(int arg)
{
    (void)arg;
    dataset* ds = ds_current;
    if (!ds) return rc_message(3);
    char sub[TOK_MAX + 1];
    snprintf(sub, sizeof sub, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    long long n = 0;
    int rc;
    if (name_abbrev_match(sub, "downsize", 1)) return ds_shrink(ds);
    if (name_abbrev_match(sub, "history", 1)) {
        const char* w = tok_next(&g_tok, TOK_SEP_CMD);
        if (strcmp(w, "clear") == 0) {
            dsa_history_reset(ds);
            return 0;
        }
        return history_report(ds, strcmp(w, "detail") == 0);
    }
    if (name_abbrev_match(sub, "Kmax", 4)) {
        if ((rc = read_number(&n)) != 0) return rc_message(rc);
        ds->K_max = (uint32_t)n;
        return 0;
    }
    if (name_abbrev_match(sub, "memory_max", 4)) {
        if ((rc = read_number(&n)) != 0) return rc_message(rc);
        return ds_set_max_memory((uint64_t)n, ds);
    }
    if (name_abbrev_match(sub, "Nmax", 4)) {
        if ((rc = read_number(&n)) != 0) return rc_message(rc);
        if ((rc = ds_refuse_data_in_memory(ds)) != 0) return rc;
        ds->N_max = (uint32_t)n;
        return 0;
    }
    if (name_abbrev_match(sub, "niceness", 4)) {
        if ((rc = read_number(&n)) != 0) return rc_message(rc);
        return ds_set_niceness(ds, (int)n);
    }
    if (name_abbrev_match(sub, "probe", 5)) {
        uint32_t had = ds->S;
        int noisy = ds_quiet_begin(ds);
        uint32_t reached = had;
        while (reached < ds->segtab.max && ds_add_segments(ds, reached + 1) == 0) reached = ds->S;
        ds_give_back_segments(ds, had);
        ds_quiet_end(ds, noisy);
        ds_sync_segmap(ds);
        text_class();
        out_printf("%u\n", reached);
        res_clear_r();
        res_set_r_scalar(ds->segment_size, "segment_size", RES_VISIBLE);
        res_set_r_scalar(reached, "S_max", RES_VISIBLE);
        return 0;
    }
    if (name_abbrev_match(sub, "query", 1)) {
        const char* w = tok_next(&g_tok, TOK_SEP_CMD);
        text_class();
        // The reports that set r() replace what r() held.
        if (!w[0] || name_abbrev_match(w, "tune", 2) || name_abbrev_match(w, "data", 2)) res_clear_r();
        if (!w[0]) {
            query_tune(ds);
            query_table(ds);
            query_data(ds);
            query_down(ds);
        } else if (name_abbrev_match(w, "tune", 2)) {
            query_tune(ds);
        } else if (name_abbrev_match(w, "table", 2)) {
            query_table(ds);
        } else if (name_abbrev_match(w, "data", 2)) {
            query_data(ds);
        } else if (name_abbrev_match(w, "down", 2)) {
            query_down(ds);
        } else {
            return rc_message(RC_SYNTAX);
        }
        return 0;
    }
    if (name_abbrev_match(sub, "restart", 3)) {
        const char* w = tok_next(&g_tok, PARSE_SEP_WORD);
        bool given = w[0] != '\0';
        if (given && str_to_long(w, &n) != 0) return rc_message(RC_SYNTAX);
        return restart(ds, given, n);
    }
    if (strcmp(sub, "S") == 0) {
        if ((rc = read_number(&n)) != 0) return rc_message(rc);
        uint32_t per = ds->segment_size / (ds->lrec ? ds->lrec : 1);
        uint32_t need = ds->slots ? ds->slots : 1;
        text_class();
        if (n == 0) {
            out_print_text("_dsasys: S=0 not allowed\n");
            return RC_SYNTAX;
        }
        if (n < 0 || (uint64_t)n * per < need) {
            out_print_text("_dsasys: data will not fit\n");
            return RC_SYNTAX;
        }
        if ((uint32_t)n > ds->S) {
            if ((rc = ds_add_segments(ds, (uint32_t)n)) != 0) return rc;
        } else {
            ds_give_back_segments(ds, (uint32_t)n);
        }
        ds->map_n_per_S = 0;
        return ds_sync_segmap(ds);
    }
    if (name_abbrev_match(sub, "width", 5)) {
        if ((rc = read_number(&n)) != 0) return rc_message(rc);
        uint32_t need = ds->slots ? ds->slots : 1;
        text_class();
        if (n <= 0 || (uint64_t)n > ds->segment_size) {
            out_print_text("_dsasys: width out of range\n");
            return RC_SYNTAX;
        }
        if ((uint64_t)n < (ds->lrec ? ds->lrec : 1) ||
            (uint64_t)(ds->segment_size / (uint64_t)n) * ds->S < need) {
            out_print_text("_dsasys: data will not fit\n");
            return RC_SYNTAX;
        }
        if ((rc = ds_move_stride(ds, (uint32_t)n)) != 0) return rc;
        return ds_sync_segmap(ds);
    }
    if (name_abbrev_match(sub, "fsaspeed", 5)) {
        if ((rc = read_number(&n)) != 0) return rc_message(rc);
        text_class();
        out_printf("[0, %u]\n", ds->map_chunks * (uint32_t)DS_MAP_CHUNK - 1);
        for (long long i = 0; i < n; i++) {
            ds->map_n_per_S = 0;
            if ((rc = ds_sync_segmap(ds)) != 0) return rc;
        }
        return 0;
    }
    if (name_abbrev_match(sub, "fsarebuild", 4)) {
        ds->map_n_per_S = 0;
        return ds_sync_segmap(ds);
    }
    if (name_abbrev_match(sub, "fsa", 3)) return map_check(ds);
    return syntax_summary();
}
