// Memory tuning of the dataset store: the niceness, min_memory, max_memory
// and segmentsize setters, the memory-amount parser, the `memory` report and
// the developers' `_dsasys` command.
#include "kernel/data/memory_tuning.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_internal.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings.h"
#include "kernel/system/startup_env.h"

namespace {

enum {
    OBJ_USED_EXTRA = 4, OBJ_ALLOC_EXTRA = 76,  // per named object: header bytes counted
    VAR_ENTRY_BYTES = 122,                     // offset 4, type 1, name 33, format 49, label 33, sort 2
    OVERHEAD_FIXED = 16 * 1024,
    MAP_CHUNK_BYTES = 1 << 20,
    AMOUNT_DIGITS_MAX = 10,
    FIGURE_WIDTH = 19
};

constexpr uint64_t kUnitK = 1024, kUnitM = 1024 * 1024, kUnitG = 1024 * 1024 * 1024;
constexpr uint64_t kU32Max = 0xFFFFFFFFull;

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

bool data_in_memory(const dataset* ds)
{
    return ds->slots != 0 || ds->lrec != 0;
}

int refuse_data(dataset* ds)
{
    if (ds->noisy) rc_message(RC_DATA_IN_MEMORY);
    return RC_DATA_IN_MEMORY;
}

// The common text of the segmentsize reports.
void segsize_common(const dataset* ds)
{
    out_print_qmrk("Orvex attempted to set what you suggested but that was\n"
                   "not possible for the reasons given above.\n"
                   "Orvex restored the previous settings but\n"
                   "the operating system then refused to provide the memory\n"
                   "it had previously allocated to Orvex.\n"
                   "Orvex then requested its minimum settings, namely\n");
    out_qmrkf("{bf:segmentsize}=%d\nand {bf:min_memory}=0.\n", (int)ds->seg_size_min);
}

// ---- the memory report ----

// used and allocated bytes of one group.
struct mem_figures {
    uint64_t used;
    uint64_t alloc;
};

void add_kind(int kind, mem_figures* f)
{
    for (void* obj = nobj_next(nullptr, nullptr, kind, nullptr); obj;
         obj = nobj_next(obj, nullptr, kind, nullptr)) {
        const nobj_header* h = nobj_head(obj);
        uint64_t s = (uint64_t)(h->capacity < h->size ? h->capacity : h->size);
        f->used += s + OBJ_USED_EXTRA;
        f->alloc += s + OBJ_ALLOC_EXTRA;
    }
}

void add_kinds(int first, int last, mem_figures* f)
{
    for (int k = first; k <= last; k++) add_kind(k, f);
}

// A figure right-aligned in 19 characters with thousands separators.
void print_figure(uint64_t v)
{
    char digits[32], shown[48];
    int n = snprintf(digits, sizeof digits, "%llu", (unsigned long long)v);
    char sep = g_set.dp ? '.' : ',';
    int o = 0;
    for (int i = 0; i < n; i++) {
        if (i > 0 && (n - i) % 3 == 0) shown[o++] = sep;
        shown[o++] = digits[i];
    }
    shown[o] = '\0';
    out_printf("%*s", FIGURE_WIDTH, shown);
}

int print_row(const char* label, const mem_figures& f)
{
    text_class();
    out_print_qmrk("    ");
    out_print_qmrk(label);
    out_print_qmrk("{col 30}");
    out_msg_class = OUT_RESULT;
    out_set_class_color();
    print_figure(f.used);
    out_print_qmrk("{col 55}");
    print_figure(f.alloc);
    out_newline();
    return g_break.pending;
}

}  // namespace

// ---- setters ----

int ds_set_niceness(dataset* ds, int n)
{
    if ((unsigned)n > DS_NICENESS_MAX) {
        if (ds->noisy) {
            err_class();
            out_print_qmrk("{bf:niceness} out of range\n{p 4 4 2}\n"
                           "{bf:niceness} must be between 0 and 10\n{p_end}\n");
        }
        return RC_SYNTAX;
    }
    ds->niceness = (uint32_t)n;
    ds->waitsecs = ds->waitsecs_table[n];
    ds->dn_pending = 0;
    dsa_history_add(ds, DSH_NICENESS, n);
    return 0;
}

int ds_set_min_memory(dataset* ds, uint64_t bytes)
{
    if (data_in_memory(ds)) return refuse_data(ds);
    int rc = ds_memory_limit_check(ds, ds->segment_size, bytes, ds->memory_max);
    if (rc) return rc;
    if (bytes == 0) {
        ds->memory_min = 0;
        ds->memory_min_S = 1;
        ds_give_back_segments(ds, 1);
    } else {
        uint64_t n = bytes / ds->segment_size;
        if (n < 1) n = 1;
        if (n < ds->S) {
            ds_give_back_segments(ds, (uint32_t)n);
        } else if (n > ds->S) {
            if ((rc = ds_add_segments(ds, (uint32_t)n)) != 0) {
                if (ds->noisy) {
                    err_class();
                    out_print_qmrk("{bf:min_memory} not reset\n");
                }
                return rc;
            }
        }
        ds->memory_min = bytes;
        ds->memory_min_S = (uint32_t)n;
        dsa_history_add(ds, DSH_MIN_MEMORY, (int)(bytes > 0x7FFFFFFF ? 0x7FFFFFFF : bytes));
    }
    if (ds_sync_segmap(ds)) return ds_report_lost(ds, 1);
    return 0;
}

int ds_set_max_memory(uint64_t bytes, dataset* ds)
{
    if (data_in_memory(ds)) return refuse_data(ds);
    uint64_t stored = bytes;
    if (ds->prelloacate && bytes != 0) stored = bytes > ds->segment_size ? bytes - ds->segment_size : 1;
    int rc = ds_memory_limit_check(ds, ds->segment_size, ds->memory_min, stored);
    if (rc) return rc;
    if (stored == 0) {
        ds->memory_max = 0;
        ds->memory_max_S = 0;
        ds_give_back_segments(ds, ds->memory_min_S);
    } else {
        uint64_t n = stored / ds->segment_size;
        if (n > DS_SEGMENTS_MAX) n = DS_SEGMENTS_MAX;
        if (n < 1) n = 1;
        ds_give_back_segments(ds, (uint32_t)n);
        ds->memory_max = stored;
        ds->memory_max_S = (uint32_t)n;
        dsa_history_add(ds, DSH_MAX_MEMORY, (int)(stored > 0x7FFFFFFF ? 0x7FFFFFFF : stored));
    }
    if (ds_sync_segmap(ds)) return ds_report_lost(ds, 2);
    return 0;
}

int ds_set_segmentsize(uint64_t bytes)
{
    dataset* ds = ds_current;
    if (!ds) return RC_INTERNAL_NO_OBJECT;
    if (data_in_memory(ds)) return refuse_data(ds);
    int rc = ds_memory_limit_check(ds, bytes, ds->memory_min, ds->memory_max);
    if (rc) return rc;
    uint32_t previous = ds->seg_size_suggested;
    int noisy = ds_quiet_begin(ds);
    ds_release_data(ds);
    ds->seg_size_suggested = (uint32_t)bytes;
    int first = ds_init(ds);
    if (first == 0) {
        ds_quiet_end(ds, noisy);
        return 0;
    }
    ds->seg_size_suggested = previous;
    if (ds_init(ds) == 0) {
        ds_quiet_end(ds, noisy);
        return first;
    }
    ds->seg_size_suggested = ds->seg_size_min;
    ds->memory_min = 0;
    ds->memory_min_S = 1;
    ds_quiet_end(ds, noisy);
    bool limping = ds_init(ds) == 0;
    err_class();
    if (limping) {
        out_print_qmrk("{p 0 4 2}\nthat went badly, but Orvex is limping along{break}\n");
        segsize_common(ds);
        out_print_qmrk("That worked!\n{p_end}\n\n{p 4 4 2}\n"
                       "Orvex is healthy, but the {bf:segmentsize} setting is\n"
                       "hardly optimal.  You should -{bf:exit}- Orvex and\n"
                       "launch Orvex again.\n{p_end}\n");
    } else {
        out_print_qmrk("{p 0 4 2}\nYOU MUST -{bf:exit}- ORVEX NOW{break}\n");
        segsize_common(ds);
        out_print_qmrk("The operating system refused again.\n{p_end}\n\n{p 4 4 2}\n"
                       "DO NOT ATTEMPT TO CONTINUE TO USE THIS INSTANCE OF ORVEX.\n"
                       "We do not know why your operating system refused to\n"
                       "provide memory that it previously provided.  At the\n"
                       "last step, Orvex did not ask for much.{p_end}\n");
    }
    return RC_OS_MEMORY_MATSIZE;
}

bool mem_amount_parse(const char* text, uint64_t* bytes)
{
    while (*text == ' ') text++;
    size_t len = strlen(text);
    while (len && text[len - 1] == ' ') len--;
    if (len == 0 || len > MEM_AMOUNT_TEXT_MAX) return false;
    const char* p = text;
    const char* end = text + len;
    uint64_t whole = 0;
    int digits = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        if (++digits > AMOUNT_DIGITS_MAX) return false;
        whole = whole * 10 + (uint64_t)(*p++ - '0');
    }
    if (digits == 0 || whole > kU32Max) return false;
    int frac_digits = 0;
    uint64_t frac = 0;
    if (p < end && *p == '.') {
        p++;
        while (p < end && *p >= '0' && *p <= '9') {
            if (++frac_digits > 3) return false;
            frac = frac * 10 + (uint64_t)(*p++ - '0');
        }
    }
    uint64_t unit = 1;
    if (p < end) {
        switch (*p) {
        case 'k': case 'K': unit = kUnitK; break;
        case 'm': case 'M': unit = kUnitM; break;
        case 'g': case 'G': unit = kUnitG; break;
        default: return false;
        }
        if (++p != end) return false;
    }
    if (unit == 1 && frac_digits > 0) return false;
    uint64_t thousandths = frac_digits == 1 ? frac * 100 : frac_digits == 2 ? frac * 10 : frac;
    uint64_t value = whole * unit;
    if (value > kU32Max) return false;
    if (unit > 1) value += thousandths * unit / 1000;
    if (value > kU32Max) return false;
    *bytes = value;
    return true;
}

uint64_t ds_max_memory_shown(const dataset* ds)
{
    if (!ds || ds->memory_max == 0) return 0;
    return ds->memory_max + (ds->prelloacate ? ds->segment_size : 0);
}

uint64_t ds_memory_held(const dataset* ds)
{
    return ds ? (uint64_t)ds->S * ds->segment_size : 0;
}

// ---- memory ----

int ds_cmd_memory(int arg)
{
    (void)arg;
    res_clear_r();
    for (double& slot : res_legacy) slot = MISSING_DOT;
    dataset* ds = ds_current;
    mem_figures data{}, etc{}, oh{}, mat{}, ado{}, sr{}, vmat{}, vfun{}, mv{}, other{}, all{};
    if (ds) {
        data.used = (uint64_t)ds->lrec * ds->slots;
        data.alloc = (uint64_t)ds->S * ds->segment_size + (ds->prelloacate ? ds->segment_size : 0);
        etc.used = (uint64_t)ds->k * VAR_ENTRY_BYTES + 2;
        etc.alloc = (uint64_t)ds->offsets_cap * 4 + ds->types_cap + (uint64_t)ds->names_cap * 33 +
                    (uint64_t)ds->formats_cap * 49 + (uint64_t)ds->vlnames_cap * 33 +
                    (uint64_t)ds->sortlist_cap * 2;
        oh.used = (uint64_t)ds->S * 4 + (uint64_t)ds->map_chunks * MAP_CHUNK_BYTES + OVERHEAD_FIXED;
        oh.alloc = (uint64_t)ds->seg_cap * 4 + (uint64_t)ds->map_chunks * MAP_CHUNK_BYTES +
                   OVERHEAD_FIXED;
    }
    add_kind(NK_VALUE_LABEL, &etc);
    add_kind(NK_VAR_LABEL, &etc);
    add_kinds(NK_MATRIX, NK_MATRIX_COLS, &mat);
    add_kind(NK_PROGRAM, &ado);
    add_kinds(NK_E_SCALAR, NK_E_COLS, &sr);
    add_kinds(NK_HELD_BASE, NK_LOCAL_BASE - 1, &sr);
    add_kind(NK_VIMA_VALUE, &vmat);
    add_kind(NK_VIMA_FUNCTION, &vfun);
    mv.used = mv.alloc = (uint64_t)mem_maxvar_bytes();
    add_kinds(1, NOBJ_KINDS - 1, &all);
    // Groups that show their allocated figure in both columns.
    for (mem_figures* f : {&mat, &ado, &sr, &vmat, &vfun}) f->used = f->alloc;
    mem_figures labels{};
    add_kind(NK_VALUE_LABEL, &labels);
    add_kind(NK_VAR_LABEL, &labels);
    other.alloc = all.alloc - labels.alloc - mat.alloc - ado.alloc - sr.alloc - vmat.alloc - vfun.alloc;
    other.used = other.alloc;

    const struct { const char* name; uint64_t value; } results[] = {
        {"data_data_u", data.used}, {"data_data_a", data.alloc}, {"data_etc_a", etc.alloc},
        {"data_etc_u", etc.used}, {"data_oh_a", oh.alloc}, {"data_oh_u", oh.used},
        {"orvex_matrices_a", mat.alloc}, {"orvex_ado_a", ado.alloc}, {"orvex_sr_a", sr.alloc},
        {"vima_matrices_a", vmat.alloc}, {"vima_functions_a", vfun.alloc},
        {"maxvar_a", mv.alloc}, {"other_a", other.alloc}};
    for (const auto& r : results) res_set_r_scalar((double)r.value, r.name, RES_HIDDEN);

    if (kern_version < 1200 && ds) {
        double m_data = ds->memory_max ? (double)ds->memory_max : 2147483648.0;
        int64_t named = 0;
        nobj_bytes_used(&named);
        const struct { const char* name; double value; } old[] = {
            {"N_cur", (double)ds->N_max}, {"N_curmax", (double)ds->N_max},
            {"k_cur", (double)ds->K_max}, {"w_cur", (double)ds->width_max},
            {"M_data", m_data}, {"size_ptr", 4}, {"k", (double)ds->k},
            {"width", (double)ds->lrec}, {"adosize", (double)g_set.adosize},
            {"matsize", (double)g_set.matsize}, {"M_oh", (double)mem_maxvar_bytes()},
            {"M_matsize", (double)mem_matsize_bytes()}, {"M_dm", (double)named}};
        for (const auto& r : old) res_set_r_scalar(r.value, r.name, RES_HIDDEN);
        const double slots[] = {(double)ds->N_max, (double)ds->N_max, (double)ds->K_max,
                                (double)ds->width_max, 0, m_data, 0, 4, (double)ds->k,
                                (double)ds->lrec, (double)g_set.adosize, (double)g_set.matsize};
        for (int i = 0; i < 12; i++) res_legacy[i + 1] = slots[i];
    }

    mem_figures total{};
    for (const mem_figures* f : {&data, &etc, &oh, &mat, &ado, &sr, &vmat, &vfun, &mv, &other}) {
        total.used += f->used;
        total.alloc += f->alloc;
    }
    out_newline();
    text_class();
    out_print_qmrk("  {title:Memory usage}\n{col 45}used{col 65}allocated\n    {hline 69}\n");
    if (print_row("data (incl. buffers)", data) || print_row("var. names, %fmts, ...", etc) ||
        print_row("overhead", oh))
        return RC_BREAK;
    out_newline();
    if (print_row("Orvex matrices", mat) || print_row("ado-files", ado) ||
        print_row("saved results", sr))
        return RC_BREAK;
    out_newline();
    if (print_row("Vima matrices", vmat) || print_row("Vima functions", vfun)) return RC_BREAK;
    out_newline();
    if (print_row("{cmd:set maxvar} usage", mv)) return RC_BREAK;
    out_newline();
    if (print_row("other", other)) return RC_BREAK;
    text_class();
    out_print_qmrk("    {hline 69}\n");
    if (print_row("total", total)) return RC_BREAK;
    return 0;
}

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
        if (data_in_memory(ds)) return refuse_data(ds);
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
        res_set_r_scalar(ds->segment_size, "segment_size", RES_VISIBLE);
        res_set_r_scalar(reached, "S_max", RES_VISIBLE);
        return 0;
    }
    if (name_abbrev_match(sub, "query", 1)) {
        const char* w = tok_next(&g_tok, TOK_SEP_CMD);
        text_class();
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
    if (name_abbrev_match(sub, "fsa", 3)) {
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
        if (strcmp(sub, "fsa") == 0) return map_check(ds);
    }
    return syntax_summary();
}
