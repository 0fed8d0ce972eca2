// Row and column names of stored matrices: one object per side, of the side's
// name kind, holding one label (an equation and a term) per row or column.
//
// Object data: int32 count, int32 text bytes, then two int32 offsets per label
// (equation, term) into the text area that follows, each text NUL-terminated.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/interp/nobj.h"
#include "kernel/matrix/matrix.h"
#include "kernel/interp/rc.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/results.h"

namespace {

struct names_head {
    int32_t count;  // labels
    int32_t bytes;  // text bytes after the offsets
};

int side_kind(int values_kind, int side)
{
    return side == MAT_ROWS ? mat_row_kind(values_kind) : mat_col_kind(values_kind);
}

// The kind that the part objects of a name kind live in (freed with the names).
int part_kind(int kind)
{
    switch (kind) {
    case NK_MATRIX_ROWS: return NK_MATRIX_ROW_PARTS;
    case NK_MATRIX_COLS: return NK_MATRIX_COL_PARTS;
    case NK_R_ROWS: return NK_R_ROW_PARTS;
    case NK_R_COLS: return NK_R_COL_PARTS;
    case NK_E_ROWS: return NK_E_ROW_PARTS;
    case NK_E_COLS: return NK_E_COL_PARTS;
    case NK_EST_STRIPES: return NK_EST_PARTS;
    default: break;
    }
    int L = res_level_kind();
    if (kind == L + RES_LEVEL_ROWS) return L + RES_LEVEL_ROW_PARTS;
    if (kind == L + RES_LEVEL_COLS) return L + RES_LEVEL_COL_PARTS;
    return -1;
}

const names_head* find_names(const char* name, int values_kind, int side)
{
    return (const names_head*)nobj_find_quiet(name, side_kind(values_kind, side));
}

const char* label_eq(const names_head* n, int i)
{
    const int32_t* off = (const int32_t*)(n + 1);
    return (const char*)(off + 2 * n->count) + off[2 * i];
}

const char* label_term(const names_head* n, int i)
{
    const int32_t* off = (const int32_t*)(n + 1);
    return (const char*)(off + 2 * n->count) + off[2 * i + 1];
}

void free_all(const char* name, int kind)
{
    void* p;
    while ((p = nobj_find_quiet(name, kind)) != nullptr) nobj_free(p);
}

// Writes a names object from label texts; an equation given as "_" is stored empty.
int write_names(const char* name, int kind, const std::vector<std::string>& eqs,
                const std::vector<std::string>& terms)
{
    int n = (int)terms.size();
    int64_t text = 0;
    for (int i = 0; i < n; i++) {
        const std::string& e = eqs[i];
        text += (e == "_" ? 0 : (int64_t)e.size()) + 1 + (int64_t)terms[i].size() + 1;
    }
    int64_t bytes = (int64_t)sizeof(names_head) + 8LL * n + text;
    free_all(name, kind);
    int pk = part_kind(kind);
    if (pk >= 0) free_all(name, pk);
    if (bytes > 0x7fffffffLL) {
        nobj_report_no_memory(name, kind);
        return RC_NO_MEMORY;
    }
    names_head* h = (names_head*)nobj_create_tagged(name, kind, n, (int)bytes, MAT_STRIPE_TAG, -1);
    if (!h) return RC_NO_MEMORY;
    h->count = n;
    h->bytes = (int32_t)text;
    int32_t* off = (int32_t*)(h + 1);
    char* base = (char*)(off + 2 * n);
    int32_t pos = 0;
    for (int i = 0; i < n; i++) {
        const std::string e = eqs[i] == "_" ? std::string() : eqs[i];
        off[2 * i] = pos;
        memcpy(base + pos, e.c_str(), e.size() + 1);
        pos += (int32_t)e.size() + 1;
        off[2 * i + 1] = pos;
        memcpy(base + pos, terms[i].c_str(), terms[i].size() + 1);
        pos += (int32_t)terms[i].size() + 1;
    }
    return 0;
}

// Splits a term into its operator part and its name at the last '.', unless
// the term is an interaction.
void split_term(const char* term, char* op, char* nm)
{
    const char* dot = strchr(term, '#') ? nullptr : strrchr(term, '.');
    if (dot) {
        if (op) snprintf(op, MAT_LABEL_MAX + 1, "%.*s", (int)(dot - term), term);
        if (nm) snprintf(nm, MAT_LABEL_MAX + 1, "%s", dot + 1);
    } else {
        if (op) op[0] = '\0';
        if (nm) snprintf(nm, MAT_LABEL_MAX + 1, "%s", term);
    }
}

}  // namespace

int mat_names_count(const char* name, int values_kind, int side)
{
    const names_head* n = find_names(name, values_kind, side);
    return n ? n->count : -1;
}

bool mat_names_get(const char* name, int values_kind, int side, int i, char* eq, char* op,
                   char* term_name)
{
    const names_head* n = find_names(name, values_kind, side);
    if (!n || i < 0 || i >= n->count) return false;
    if (eq) snprintf(eq, MAT_LABEL_MAX + 1, "%s", label_eq(n, i));
    split_term(label_term(n, i), op, term_name);
    return true;
}

void mat_names_text(const char* name, int values_kind, int side, int i, int form, char* out,
                    int cap)
{
    const names_head* n = find_names(name, values_kind, side);
    if (!n || i < 0 || i >= n->count) {
        if (form == 1) snprintf(out, cap, "_");
        else snprintf(out, cap, "%s%d", side == MAT_ROWS ? "r" : "c", i + 1);
        return;
    }
    const char* e = label_eq(n, i);
    const char* t = label_term(n, i);
    if (form == 0) snprintf(out, cap, "%s", t);
    else if (form == 1) snprintf(out, cap, "%s", e[0] ? e : "_");
    else if (e[0]) snprintf(out, cap, "%s:%s", e, t);
    else snprintf(out, cap, "%s", t);
}

int mat_names_set(const char* name, int values_kind, int side, int n, const char* const* eqs,
                  const char* const* terms)
{
    std::vector<std::string> e(n), t(n);
    for (int i = 0; i < n; i++) {
        if (eqs && eqs[i]) e[i] = eqs[i];
        t[i] = terms[i] ? terms[i] : "";
    }
    int rc = write_names(name, side_kind(values_kind, side), e, t);
    return rc ? rc_message(rc) : 0;
}

int mat_names_default(const char* name, int values_kind, int side, int n, const char* prefix)
{
    std::vector<std::string> e(n), t(n);
    for (int i = 0; i < n; i++) t[i] = prefix + std::to_string(i + 1);
    int rc = write_names(name, side_kind(values_kind, side), e, t);
    return rc ? rc_message(rc) : 0;
}

int mat_names_copy(const char* src, int src_kind, int src_side, int first, int count,
                   const char* dst, int dst_kind, int dst_side)
{
    const names_head* n = find_names(src, src_kind, src_side);
    std::vector<std::string> e, t;
    if (!n) {
        if (count < 0) count = 0;
        const char* prefix = src_side == MAT_ROWS ? "r" : "c";
        for (int i = 0; i < count; i++) {
            e.emplace_back();
            t.push_back(prefix + std::to_string(first + i + 1));
        }
    } else {
        if (count < 0) count = n->count - first;
        for (int i = first; i < first + count && i < n->count; i++) {
            e.emplace_back(label_eq(n, i));
            t.emplace_back(label_term(n, i));
        }
    }
    int rc = write_names(dst, side_kind(dst_kind, dst_side), e, t);
    return rc ? rc_message(rc) : 0;
}

void mat_names_drop(const char* name, int values_kind, int side)
{
    int k = side_kind(values_kind, side);
    free_all(name, k);
    int pk = part_kind(k);
    if (pk >= 0) free_all(name, pk);
}

void mat_names_move(const char* src, int src_kind, const char* dst, int dst_kind)
{
    for (int side = 0; side < 2; side++) {
        int sk = side_kind(src_kind, side), dk = side_kind(dst_kind, side);
        if (sk == dk && strcmp(src, dst) == 0) continue;
        void* p = nobj_find_quiet(src, sk);
        if (!p) continue;
        mat_names_drop(dst, dst_kind, side);
        nobj_rename(p, dst);
        if (sk != dk) nobj_set_kind(p, dk);
    }
}

int mat_names_lookup(const char* name, int values_kind, int side, const char* text, int* first,
                     int* last)
{
    const names_head* n = find_names(name, values_kind, side);
    std::string eq, term;
    bool has_eq = false;
    const char* colon = strchr(text, ':');
    if (text[0] == '[') {
        const char* close = strchr(text, ']');
        if (close) {
            eq.assign(text + 1, close);
            term = close + 1;
            has_eq = true;
        }
    } else if (colon) {
        eq.assign(text, colon);
        term = colon + 1;
        has_eq = true;
    }
    if (!has_eq) term = text;
    if (eq == "_") eq.clear();
    if (n) {
        // An element: a term in the named equation (any equation when none is given).
        if (!term.empty()) {
            for (int i = 0; i < n->count; i++) {
                if (term != label_term(n, i)) continue;
                if (has_eq && eq != label_eq(n, i)) continue;
                *first = *last = i;
                return 0;
            }
        }
        // A whole equation: eq: or a bare equation name.
        const std::string want = has_eq ? eq : term;
        if (has_eq ? term.empty() : true) {
            for (int i = 0; i < n->count; i++) {
                if (want != label_eq(n, i)) continue;
                if (want.empty() && has_eq == false) break;
                int j = i;
                while (j + 1 < n->count && want == label_eq(n, j + 1)) j++;
                *first = i;
                *last = j;
                return 0;
            }
        }
    }
    return rc_not_found(text);
}

void stripe_delete(const char* matrix_name, int kind)
{
    free_all(matrix_name, kind);
    int pk = part_kind(kind);
    if (pk >= 0) free_all(matrix_name, pk);
}
