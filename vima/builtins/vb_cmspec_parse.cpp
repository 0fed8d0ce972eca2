// _contrast_parse() and _margins_parse(): a contrast or margins
// list (factor-variable terms, then options) read against the
// coefficient stripe of the current estimates, "colnames", into the design
// rows of every level or cell of every term for the selected equations,
// their labels, and for contrasts the term contrast matrices, their effect
// grouping and the '/' group codes, for margins the pairwise comparisons.
//
// A problem of the list is printed and comes back as the result
// (a return code); only bad arguments and memory failures of the outputs
// set the VM error code.
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/fv/stripe_fvspec.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_cmspec.h"
#include "vima/builtins/vb_contrast.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/builtins/vb_hooks.h"


namespace {

enum {
    CMP_E_VIEW = 3103, CMP_E_SCALAR = 3204, CMP_E_NONREAL = 3253, CMP_E_NONSTRING = 3254,
    CMP_E_NOMEM = 3900, CMP_RC_NOSTRIPE = 301, CMP_RC_NOMAT = 950, CMP_RC_NOMEM = 909,
    CMP_RC_SYNTAX = 198, CMP_RC_UNBUILT = 199
};

const char EQNS[] = "_eqns";

// Argument checks of the text and the flags: a view 3103, not 1 x 1 3204,
// then the element type.
int need_scalar(const value_object* v, int eltype)
{
    if (vb_need_value(v)) return 1;
    if (vm_is_view(v)) return vm_set_error(CMP_E_VIEW);
    if (v->rows != 1 || v->cols != 1) return vm_set_error(CMP_E_SCALAR);
    if (v->eltype != eltype) return vm_set_error(eltype == VM_STRING ? CMP_E_NONSTRING : CMP_E_NONREAL);
    return 0;
}

// A flag is on unless it compares equal to 0 (missing values count as on).
bool flag_on(const value_object* v) { return !(vm_reals(v)[0] == 0.0); }

bool has_eqns_factor(const fv_varlist* v)
{
    for (int i = 0; i < v->nfvars; ++i)
        if (std::strcmp(v->fvars[i]->name, EQNS) == 0) return true;
    return false;
}

int check_eqns_atequations(const fv_varlist* v)
{
    if (!has_eqns_factor(v)) return 0;
    out_msg_class = OUT_ERROR;
    out_print_qmrk("{p 0 0 2}factor '_eqns' is not allowed ");
    out_print_qmrk("when option ");
    out_print_qmrk("atequations");
    out_print_qmrk(" is specified{p_end}\n");
    out_msg_class = OUT_TEXT;
    return CMP_RC_SYNTAX;
}

void slash_message(const char* first)
{
    out_msg_class = OUT_ERROR;
    out_print_qmrk(first);
    out_print_qmrk("in terms following directly after the '/' symbol{p_end}\n");
    out_msg_class = OUT_TEXT;
}

const char LEVEL_MSG[] = "{p 0 0 2}level restrictions are not allowed ";
const char USER_MSG[] = "{p 0 0 2}user defined contrasts are not allowed ";

// Whether the parse restricted the factor's levels (2.a, i(1 3).a).
bool level_restricted(const fv_fvar* f) { return f->levels_fixed && f->nlevels > 0; }

int check_slash_interaction(const fv_iterm* it)
{
    for (int i = 0; i < it->nf; ++i) {
        if (level_restricted(it->f[i])) {
            slash_message(LEVEL_MSG);
            return CMP_RC_SYNTAX;
        }
        if (it->f[i]->contrast == FV_CON_U || it->ucon_count[i] > 0) {
            slash_message(USER_MSG);
            return CMP_RC_SYNTAX;
        }
    }
    return 0;
}

int check_slash_terms(const fv_varlist* v)
{
    if (!v->has_slash) return 0;
    if (has_eqns_factor(v)) {
        out_msg_class = OUT_ERROR;
        out_print_qmrk("{p 0 0 2}factor '_eqns' is not allowed ");
        out_print_qmrk("when '/' is specified{p_end}\n");
        out_msg_class = OUT_TEXT;
        return CMP_RC_SYNTAX;
    }
    for (int t = 1; t < v->nterms; ++t) {
        if (!v->slash[t - 1]) continue;
        const fv_term* term = v->terms[t];
        if (term->kind == FV_TERM_FACTOR) {
            const fv_fvar* f = (const fv_fvar*)term->rec;
            if (level_restricted(f)) {
                slash_message(LEVEL_MSG);
                return CMP_RC_SYNTAX;
            }
            if (f->contrast == FV_CON_U) {
                slash_message(USER_MSG);
                return CMP_RC_SYNTAX;
            }
        } else if (term->kind == FV_TERM_INTER) {
            if (int rc = check_slash_interaction((const fv_iterm*)term->rec)) return rc;
        }
    }
    return 0;
}

// Whether some term carries a contrast operator.
int has_contrast_term(const fv_varlist* v)
{
    for (int t = 0; t < v->nterms; ++t) {
        const fv_term* term = v->terms[t];
        if (term->kind == FV_TERM_FACTOR) {
            if (((const fv_fvar*)term->rec)->contrast != FV_CON_NONE) return 1;
        } else if (term->kind == FV_TERM_INTER) {
            const fv_iterm* it = (const fv_iterm*)term->rec;
            bool all = true;
            for (int i = 0; i < it->nf && all; ++i) {
                if (it->ucon_span[i] > 0 && it->ucon_count[i] > 0) {
                    i += it->ucon_span[i] - 1;
                    continue;
                }
                if (it->f[i]->contrast == FV_CON_NONE) all = false;
            }
            if (all && it->nf > 0) return 1;
        }
    }
    return 0;
}

// Balanced or observed cell weighting, as s(margins); asobserved is turned
// off with a note when the results carry no cell frequencies.
int settle_weighting(matrix_stripe* s, int* asobserved, const char* note_first)
{
    if (*asobserved && s->state != STRIPE_INFO_BUILT) {
        out_msg_class = OUT_TEXT;
        out_print_qmrk("{p 0 6 2}\n");
        out_print_qmrk(note_first);
        out_print_qmrk("treating all factors as balanced");
        out_print_qmrk("{p_end}\n");
        *asobserved = 0;
    }
    return res_set_s_macro("margins", *asobserved ? "asobserved" : "asbalanced") ? CMP_RC_NOMAT : 0;
}

// The equation range [first, last) of the options.
int equation_range(matrix_stripe* s, const cmspec_options& o, int* first, int* last)
{
    if (o.atequations) {
        *first = 0;
        *last = stripe_has_eqs(s) ? (s->neq > 0 ? s->neq : 1) : 1;
        return 0;
    }
    const char* text = o.equation[0] ? o.equation : "#1";
    int number = 0;
    if (int rc = stripe_eq_lookup(s, nullptr, &number, text, 0)) return rc;
    if (number < 1) return rc_message(303);
    *first = number - 1;
    *last = number;
    return 0;
}

// The design rows of every equation block into X (blocks of rows x C).
int fill_blocks(matrix_stripe* s, fv_varlist* v, int first, int last, int rows, value_object* X,
                int keep, int asobserved, int reweight, int margins)
{
    const int C = s->capacity;
    const bool eqs = stripe_has_eqs(s);
    std::vector<fv_factor_slot> slots;
    const int nslots = contrast_design_factor_count(s);
    try {
        slots.resize((size_t)(nslots > 0 ? nslots : 1));
    } catch (...) {
        return rc_message(CMP_RC_NOMEM);
    }
    int start = 0;
    for (int e = 0; eqs && e < first; ++e) start += s->slots[e].eq ? s->slots[e].eq->count : 0;
    for (int e = first; e < last; ++e) {
        const int count = eqs && e < s->neq && s->slots[e].eq ? s->slots[e].eq->count : C;
        const int end = eqs ? start + count : C;
        double* block = vm_reals(X) + (int64_t)(e - first) * rows * C;
        int written = 0;
        if (int rc = contrast_term_rows(block, rows, s, v, start, end, keep, asobserved, reweight,
                                        slots.data(), nslots, margins, &written))
            return rc;
        if (eqs) start += count;
    }
    return 0;
}

// Rows of a contrast block: one per level of each factor term and one per
// cell of each interaction.
int contrast_rows(const fv_varlist* v)
{
    int64_t r = 0;
    for (int t = 0; t < v->nterms; ++t) {
        const fv_term* term = v->terms[t];
        if (term->kind == FV_TERM_FACTOR) r += ((const fv_fvar*)term->rec)->nlevels;
        else if (term->kind == FV_TERM_INTER) r += ((const fv_iterm*)term->rec)->ncells;
    }
    return r > 2147483647 ? -1 : (int)r;
}

// Margins of a block: the levels of each factor term that are not excluded,
// the product of these counts over the factors of each interaction.
int margins_rows(const fv_varlist* v)
{
    int64_t w = 0;
    for (int t = 0; t < v->nterms; ++t) {
        const fv_term* term = v->terms[t];
        if (term->kind == FV_TERM_FACTOR) {
            w += fv_factor_contrast_rows(0, (fv_fvar*)term->rec, 1);
        } else if (term->kind == FV_TERM_INTER) {
            const fv_iterm* it = (const fv_iterm*)term->rec;
            int64_t p = 1;
            for (int i = 0; i < it->nf; ++i) p *= fv_factor_contrast_rows(0, it->f[i], 1);
            w += p;
        }
    }
    return w > 2147483647 ? -1 : (int)w;
}

// A real R x C output of zeros; 950 with the VM error set when it fails.
int zero_output(value_object* X, int rows, int cols)
{
    if (rows < 0 || vm_reshape(X, VM_REAL, VM_REP_ARRAY, rows, cols)) {
        if (!g_vm.error) vm_set_error(CMP_E_NOMEM);
        return CMP_RC_NOMAT;
    }
    std::memset(X->data, 0, sizeof(double) * (size_t)rows * (size_t)cols);
    return 0;
}

int store_scalar(value_object* v, double x)
{
    if (vm_reshape(v, VM_REAL, VM_REP_ARRAY, 1, 1)) return CMP_RC_NOMAT;
    vm_reals(v)[0] = x;
    return 0;
}

// What both built-ins set up and tear down around their list.
struct spec_session {
    matrix_stripe* s = nullptr;
    std::vector<std::array<char, 33>> names;
    parse_ctx ctx{};
    bool ctx_made = false;
    ~spec_session()
    {
        if (ctx_made) {
            fv_clear_level_owner(&ctx, 0);
            if (g_vb_hooks.cmspec_free) g_vb_hooks.cmspec_free(&ctx);
        }
        contrast_cell_indicators_clear();
    }
    // Finds the stripe, lists its names and parses text. 0 or a code.
    int open(const char* text, bool eqns, int kind, int slash, cmspec_options* o)
    {
        s = stripe_find(STRIPE_EST, "colnames");
        if (!s) return rc_message(CMP_RC_NOSTRIPE);
        char** list = nullptr;
        int n = 0;
        if (int rc = stripe_name_list(s, eqns ? EQNS : nullptr, &list, &n)) return rc;
        names.resize((size_t)n);
        for (int i = 0; i < n; ++i) std::snprintf(names[(size_t)i].data(), 33, "%s", list[i]);
        stripe_string_list_free(list, n);
        if (!g_vb_hooks.cmspec_parse) return rc_message(CMP_RC_UNBUILT);
        // The parse owns the factor-variable records of level 0.
        if (g_parse.fv && fv_obj_level(g_parse.fv) == 0) g_parse.fv = nullptr;
        contrast_cell_indicators_clear();
        ctx_made = true;
        ctx.fv_names = names.empty() ? nullptr : (const char(*)[33])names[0].data();
        ctx.fv_nnames = n;
        static const char none[1][33] = {""};
        if (!ctx.fv_names) ctx.fv_names = none;
        return g_vb_hooks.cmspec_parse(&ctx, text, kind, slash, o);
    }
    int nterms() const { return ctx.fv ? ctx.fv->nterms : 0; }
};

int contrast_parse_run(const char* text, bool eqns, bool slash, bool keep, value_object* const* out)
{
    spec_session S;
    cmspec_options o{};
    int rc = S.open(text, eqns, CMSPEC_CONTRAST, slash ? 1 : 0, &o);
    if (rc) return rc;
    fv_varlist* v = S.ctx.fv;
    matrix_stripe* s = S.s;
    int has_contrast = v ? has_contrast_term(v) : 0;
    if (o.atequations && v && (rc = check_eqns_atequations(v))) return rc;
    if (slash && v && (rc = check_slash_terms(v))) return rc;
    if ((rc = settle_weighting(s, &o.asobserved, "note: cell frequencies are not available, "))) return rc;
    if (S.nterms() == 0) return rc_required("contrast specification");
    int first = 0, last = 1;
    if ((rc = equation_range(s, o, &first, &last))) return rc;
    const int E = last - first, T = v->nterms, C = s->capacity;
    if ((rc = stripe_fv_spec_check(nullptr, s, v, 0))) return rc;
    if ((rc = contrast_finish_flags(v, o.lincom))) return rc;
    const int R = contrast_rows(v);
    if (vm_reshape(out[0], VM_POINTER, VM_REP_ARRAY, E * T, 1) ||
        vm_reshape(out[1], VM_POINTER, VM_REP_ARRAY, E * T, 1) ||
        vm_reshape(out[2], VM_REAL, VM_REP_ARRAY, E * T, 1))
        return CMP_RC_NOMAT;
    if ((rc = zero_output(out[3], R < 0 ? -1 : R * E, C))) return rc;
    if ((rc = fill_blocks(s, v, first, last, R, out[3], keep, o.asobserved, o.reweight, 0))) return rc;
    const int weights = s->state == STRIPE_INFO_BUILT;
    if ((rc = contrast_term_matrices(E, v, weights, out[0]))) return rc;
    if ((rc = contrast_term_effects(out[1], E, v, out[0]))) return rc;
    contrast_term_groups(vm_reals(out[2]), E, v);
    if (store_scalar(out[5], has_contrast)) return CMP_RC_NOMAT;
    return contrast_row_stripe_run(last, first, s, v, 1, keep ? 1 : 0, out[4]);
}

int margins_parse_run(const char* text, bool eqns, bool keep, value_object* const* out)
{
    spec_session S;
    cmspec_options o{};
    int rc = S.open(text, eqns, CMSPEC_MARGINS, 0, &o);
    if (rc) return rc;
    fv_varlist* v = S.ctx.fv;
    matrix_stripe* s = S.s;
    if (o.atequations && v && (rc = check_eqns_atequations(v))) return rc;
    if ((rc = settle_weighting(s, &o.asobserved, "note: cell frequencies are not available "))) return rc;
    if (S.nterms() == 0) return rc_required("margin specification");
    int first = 0, last = 1;
    if ((rc = equation_range(s, o, &first, &last))) return rc;
    uint8_t balanced = 1;
    if (store_scalar(out[4], 1)) return CMP_RC_NOMAT;
    if ((rc = stripe_fv_spec_check(&balanced, s, v, 0))) return rc;
    vm_reals(out[4])[0] = balanced ? 1 : 0;
    if ((rc = contrast_finish_flags(v, 0))) return rc;
    const int w = margins_rows(v), E = last - first;
    if ((rc = zero_output(out[1], w < 0 ? -1 : w * E, s->capacity))) return rc;
    if ((rc = fill_blocks(s, v, first, last, w, out[1], keep, o.asobserved, o.reweight, 1))) return rc;
    if ((rc = contrast_row_stripe_run(last, first, s, v, 0, keep ? 1 : 0, out[2]))) return rc;
    return pairwise_run(last, s, first, v, o.dunnett, out[0], out[3]);
}

// The text of a string scalar ("" for an empty element).
std::string text_of(const value_object* v)
{
    const vm_string_block* b = vm_strings(v)[0];
    return std::string(vm_str_text(b), (size_t)vm_str_len(b));
}

}  // namespace

void vb_contrast_parse(int nargs)
{
    vb_enter("_contrast_parse()");
    if (need_scalar(vb_arg(nargs, 0), VM_STRING)) return;
    for (int i = 1; i <= 3; ++i)
        if (need_scalar(vb_arg(nargs, i), VM_REAL)) return;
    const std::string text = text_of(vb_arg(nargs, 0));
    value_object* out[6];
    for (int i = 0; i < 6; ++i) out[i] = vb_arg(nargs, 4 + i);
    const int rc = contrast_parse_run(text.c_str(), flag_on(vb_arg(nargs, 1)), flag_on(vb_arg(nargs, 2)),
                                      flag_on(vb_arg(nargs, 3)), out);
    if (g_vm.error) return;
    vb_return_real(nargs, rc);
}

void vb_margins_parse(int nargs)
{
    vb_enter("_margins_parse()");
    if (need_scalar(vb_arg(nargs, 0), VM_STRING)) return;
    for (int i = 1; i <= 2; ++i)
        if (need_scalar(vb_arg(nargs, i), VM_REAL)) return;
    const std::string text = text_of(vb_arg(nargs, 0));
    value_object* out[5];
    for (int i = 0; i < 5; ++i) out[i] = vb_arg(nargs, 3 + i);
    const int rc = margins_parse_run(text.c_str(), flag_on(vb_arg(nargs, 1)), flag_on(vb_arg(nargs, 2)), out);
    if (g_vm.error) return;
    vb_return_real(nargs, rc);
}
