// Memory tuning of the dataset store: the niceness, min_memory, max_memory
// and segmentsize setters, the memory-amount parser and the `memory` report.
// The `memory` and `_dsasys` handlers are in memory_tuning_cmd.cpp.
#include "kernel/data/memory_tuning.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "kernel/base/breakctl.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_internal.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/mem_track.h"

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

int ds_refuse_data_in_memory(dataset* ds)
{
    if (ds->slots == 0 && ds->lrec == 0) return 0;
    if (ds->noisy) rc_message(RC_DATA_IN_MEMORY);
    return RC_DATA_IN_MEMORY;
}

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
    int rc = ds_refuse_data_in_memory(ds);
    if (rc) return rc;
    rc = ds_memory_limit_check(ds, ds->segment_size, bytes, ds->memory_max);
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
    int rc = ds_refuse_data_in_memory(ds);
    if (rc) return rc;
    uint64_t stored = bytes;
    if (ds->prelloacate && bytes != 0) stored = bytes > ds->segment_size ? bytes - ds->segment_size : 1;
    rc = ds_memory_limit_check(ds, ds->segment_size, ds->memory_min, stored);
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
    int rc = ds_refuse_data_in_memory(ds);
    if (rc) return rc;
    rc = ds_memory_limit_check(ds, bytes, ds->memory_min, ds->memory_max);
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

int ds_memory_report()
{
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
    mem_figures labels{};
    add_kind(NK_VALUE_LABEL, &labels);
    add_kind(NK_VAR_LABEL, &labels);
    other.alloc = all.alloc - labels.alloc - mat.alloc - ado.alloc - sr.alloc - vmat.alloc - vfun.alloc;
    other.used = all.used - labels.used - mat.used - ado.used - sr.used - vmat.used - vfun.used;
    // The total of the used column adds the used figures of every group, also
    // of the groups that show their allocated figure in both columns.
    mem_figures total{};
    for (const mem_figures* f : {&data, &etc, &oh, &mat, &ado, &sr, &vmat, &vfun, &mv, &other}) {
        total.used += f->used;
        total.alloc += f->alloc;
    }
    for (mem_figures* f : {&mat, &ado, &sr, &vmat, &vfun, &other}) f->used = f->alloc;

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
