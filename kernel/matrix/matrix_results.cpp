// Matrices in stored results: posting a matrix to r() or e(), the
// constraint matrix of the current estimates, the estimation matrices by letter, the matrices
// section of the result listings and the variance exchange of regression.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/estimation/est_results.h"
#include "kernel/matrix/matrix.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// Dimensions of an estimation matrix of kind 5, or false.
bool est_dims(const char* internal, int* rows, int* cols)
{
    // Lookups search whichever namespace mat_cur_kind names, so it is switched for one call and
    // put back; mat_post_rr relies on this to go on reading user matrices afterwards. An absent
    // matrix still fills the outputs, with 0 x 0.
    int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle h;
    bool found = mat_lookup(internal, &h) != nullptr;
    mat_cur_kind = saved;
    *rows = h.rows;
    *cols = h.cols;
    return found;
}

void list_line(char letter, const char* name, int rows, int cols)
{
    res_list_label(letter, name, ":");
    out_msg_class = OUT_RESULT;
    out_printf("%d x %d", rows, cols);
    out_newline();
}

}  // namespace

// Moves the user matrix source (copy 0) or copies it (copy 1) into the results under name, then
// marks it with category, which mat_list_results filters on.
int mat_post_result(const char* name, const char* source, int copy, int target, int category)
{
    const char letter = target == 'E' ? 'e' : (char)target;
    // Tested before the drops below, so a misspelt source leaves an existing result of that name
    // untouched.
    if (!nobj_find_quiet(source, NK_MATRIX)) return rc_matrix_not_found(source);
    if (letter == 'e') res_drop_e_scalar(name);
    else res_drop_level(name);
    char qs[MAT_QNAME_BYTES], qt[MAT_QNAME_BYTES];
    snprintf(qs, sizeof qs, "m%.32s", source);
    // Every target but e() gets 'R', which mat_kind_of_letter maps to the return() namespace of
    // the current program level; a small 'r' would mean r() itself.
    snprintf(qt, sizeof qt, "%c%.32s", letter == 'e' ? 'e' : 'R', name);
    int rc = mat_move_qualified(qs, qt, copy);
    if (rc) return rc;
    void* obj = nobj_find_quiet(name, mat_kind_of_letter(qt[0]));
    if (!obj) return RC_INTERNAL_TARGET_LOST;
    nobj_head(obj)->tag2 = (int16_t)category;
    return 0;
}

// Leaves mat_cur_kind on the estimation results when the letter is known, so a caller must set the
// namespace again before its next lookup.
bool mat_est_find(char letter)
{
    const char* internal = letter == 'b' ? "_b" : letter == 'V' ? "VCE" : letter == 'C' ? "Cns" : nullptr;
    if (!internal) return false;
    mat_cur_kind = NK_EST_RESULT;
    return mat_lookup(internal, nullptr) != nullptr;
}

// Gathers all lines before printing, so the heading appears only when at least one matrix
// qualifies. The result is the pending Break code, 0 when there is none.
int mat_list_results(int kind, int category)
{
    const char letter = kind == NK_E_MATRIX ? 'e' : 'r';
    struct est_line {
        const char* shown;     // name in the listing
        const char* internal;  // the estimation matrix
    };
    std::vector<std::pair<std::string, std::pair<int, int>>> lines;
    // These live in the estimation namespace under internal names, so the walk over kind below
    // would not meet them.
    if (kind == NK_E_MATRIX && category == RES_VISIBLE) {
        const est_line est[] = {{"b", "_b"}, {"V", "VCE"}, {"Cns", "Cns"}};
        for (const est_line& e : est) {
            int r = 0, c = 0;
            if (!est_dims(e.internal, &r, &c)) continue;
            if (strcmp(e.internal, "_b") == 0) est_b_readback(r, c, &r, &c);
            lines.push_back({e.shown, {r, c}});
        }
    }
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, kind, nullptr); o; o = nobj_next(o, name, kind, nullptr)) {
        if (nobj_head(o)->tag2 != category) continue;
        const matrix_block* b = (const matrix_block*)o;
        // Rows sit in the low half and columns in the high half: 3 x 5 is stored as 5 * 65536 + 3
        // = 327683 and unpacks to 3 and 5.
        lines.push_back({name, {(int16_t)(b->dims & 0xffff), (int16_t)((uint32_t)b->dims >> 16)}});
    }
    if (lines.empty()) return g_break.pending;
    out_newline();
    out_msg_class = OUT_TEXT;
    out_print_text("matrices:");
    out_newline();
    for (const auto& l : lines) {
        list_line(letter, l.first.c_str(), l.second.first, l.second.second);
        if (g_break.pending) return g_break.pending;
    }
    return g_break.pending;
}

// Stores the user matrix name as "Rr" among the estimation results. It needs one column more than
// _b has: with 4 coefficients, 5 columns.
int mat_post_rr(const char* name)
{
    int64_t m = g_set.matsize;
    // The product is formed in 64 bits, since a large matsize squared could exceed an int.
    double* work = (double*)mem_alloc((size_t)(m * m) * sizeof(double));
    if (!work) return rc_message(RC_OS_MEMORY);
    int rc = 0;
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    int br = 0, bc = 0;
    if (!name[0] || name_check(name, 0) || !mat_lookup(name, &h)) {
        rc = rc_matrix_not_found(name);
    } else if ((rc = mat_check_missing(&h, 0, name)) != 0) {
    } else if (!est_dims("_b", &br, &bc)) {
        rc = rc_message(RC_NO_ESTIMATES);
    } else if (h.cols != bc + 1) {
        // Checked before the copy because mat_get_work copies nothing when a dimension exceeds
        // matsize, and its return code is not looked at here.
        rc = rc_message(RC_CONFORM);
    } else if (h.rows > m || h.cols > m) {
        rc = rc_message(908);
    } else {
        mat_get_work(name, work);
        mat_cur_kind = NK_EST_RESULT;
        // Bounds are inclusive and 0-based, so a 2 x 5 matrix is the block 0..1 by 0..4 of rows
        // that lie matsize doubles apart.
        if (!mat_store("Rr", MAT_FULL, work, (int)m, 0, 0, h.rows - 1, h.cols - 1))
            rc = rc_message(RC_NO_MEMORY);
        mat_cur_kind = NK_MATRIX;
    }
    mem_free(work);
    return rc;
}
