// The routines behind the automation methods.
//
// Invalid arguments and missing memory are reported as the failure codes
// E_INVALIDARG and E_OUTOFMEMORY, so that a client testing only for failure
// sees them; the [out] value is the same as it would otherwise be.
#include "gui/shell/automation_calls.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/busy.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/scratch.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/expr.h"
#include "kernel/interp/exec.h"
#include "kernel/lang/macro.h"
#include "kernel/matrix/matrix_services.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/cvalue.h"
#include "kernel/system/results.h"
#include "kernel/system/results_lookup.h"
#include "kernel/system/scalars.h"

int auto_finish_pending = 0;

namespace {

enum {
    AUTO_NAME_MAX = 32,        // names are cut to this many characters
    AUTO_COMMAND_MAX = 8192,   // longest command text the command methods take
    AUTO_RC_TOO_LONG = 1004,   // the code of a command text that is too long
    AUTO_RC_REFUSED = 10001,   // the code of a program definition or an input command
    AUTO_RC_CONTROL = 198,     // the code of a queued text holding a line break or another control byte
    AUTO_CTEXT_MAX = 498,      // a c() text longer than this is cut
    AUTO_CTEXT_KEEP = 496      // to this many characters and ".."
};

int g_show_mode = 0;  // what UtilShowOrvex last asked for
av_doubles g_spare_cells;  // storage of the last numeric read, kept for the next

std::string name_of(const av_value& a)
{
    return a.s.substr(0, AUTO_NAME_MAX);
}

bool is_white(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && is_white(s[b])) b++;
    while (e > b && is_white(s[e - 1])) e--;
    return s.substr(b, e - b);
}

// Whether word abbreviates full to at least min characters (case-sensitive).
bool abbreviates(const std::string& word, const char* full, size_t min)
{
    size_t n = strlen(full);
    return word.size() >= min && word.size() <= n && word.compare(0, word.size(), full, word.size()) == 0;
}

// A program definition: "program define name" in any abbreviation down to
// "pro de name"; a text with no second blank is not one.
bool is_program_define(const std::string& text)
{
    size_t blank = text.find(' ');
    if (blank == std::string::npos || !abbreviates(text.substr(0, blank), "program", 3)) return false;
    std::string rest = trim(text.substr(blank + 1));
    size_t blank2 = rest.find(' ');
    if (blank2 == std::string::npos) return false;
    return abbreviates(rest.substr(0, blank2), "define", 2);
}

bool is_input_command(const std::string& text)
{
    return abbreviates(text.substr(0, text.find(' ')), "input", 3);
}

// ---- names of stored results and matrices ----

// A name written "L(inner)" for the letter L: the inner name (cut), else false.
bool inner_name(const std::string& text, char letter, std::string* inner)
{
    if (text.size() < 3 || text[0] != letter || text[1] != '(' || text.back() != ')') return false;
    *inner = text.substr(2, text.size() - 3).substr(0, AUTO_NAME_MAX);
    return true;
}

// What a stored-result name finds: RES_FOUND_* of the lookup, or for c() the
// CVALUE_* kind with its number or text.
struct result_ref {
    bool is_c;            // a c() value
    int found;            // RES_FOUND_* or CVALUE_* (0 when nothing)
    double number;        // a c() number
    const char* text;     // a c() text
};

result_ref lookup_result(const std::string& text)
{
    result_ref ref{false, 0, 0, nullptr};
    std::string inner;
    if (inner_name(text, 'c', &inner)) {
        ref.is_c = true;
        ref.found = cret_lookup(inner.c_str(), &ref.number, &ref.text);
    } else if (inner_name(text, 'e', &inner)) {
        ref.found = res_lookup_e(inner.c_str());
        // e(b) and e(V) are the current estimates' matrices.
        if (ref.found == RES_FOUND_NONE && mat_e_internal_name(inner.c_str()))
            ref.found = RES_FOUND_MATRIX;
    } else if (inner_name(text, 'r', &inner)) {
        ref.found = res_lookup_r(inner.c_str());
    } else if (inner_name(text, 's', &inner)) {
        ref.found = res_lookup_s(inner.c_str());
    } else {
        ref.found = res_lookup_level(text.substr(0, AUTO_NAME_MAX).c_str());
    }
    return ref;
}

// A matrix opened for reading; an estimation matrix reached through e(b) or
// e(V) is made as a temporary and dropped again when the view closes.
struct matrix_view {
    matrix_handle h{};
    int materialised = 0;
    std::string name;  // its name in its namespace
    int kind = 0;      // that namespace (values kind)
    bool ok = false;

    explicit matrix_view(const std::string& text)
    {
        std::string inner;
        char letter = 'm';
        if (inner_name(text, 'r', &inner)) letter = 'r';
        else if (inner_name(text, 'e', &inner)) letter = 'e';
        else inner = text.substr(0, AUTO_NAME_MAX);
        if (inner.empty()) return;
        std::string q = std::string(1, letter) + inner;
        if (mat_resolve_read(q.c_str(), &h, &materialised) != 0) return;
        ok = true;
        name = materialised ? "<mat1>" : inner;
        kind = materialised ? NK_MATRIX : mat_kind_of_letter(letter);
    }
    ~matrix_view()
    {
        if (materialised) mat_drop("<mat1>");
    }
};

uint32_t matrix_values(const av_value* a, av_value* out, bool as_variants)
{
    const std::string& ref = a[0].s;
    double count = -1;
    if (mat_fetch_dim(ref.c_str(), &count, 3) != 0) return AV_E_FAIL;
    av_doubles v((size_t)count);
    if (mat_fetch_values(ref.c_str(), v.data()) != 0) return AV_E_FAIL;
    if (!as_variants) {
        *out = av_array(AV_R8);
        out->r8 = std::move(v);
        return AV_S_OK;
    }
    *out = av_array(AV_VARIANT);
    out->items.reserve(v.size());
    for (double x : v) out->items.push_back(av_r8(x));
    return AV_S_OK;
}

uint32_t matrix_names(const av_value* a, av_value* out, int side, bool as_variants)
{
    matrix_view m(a[0].s);
    if (!m.ok) return AV_E_FAIL;
    int n = side == MAT_COLS ? m.h.cols : m.h.rows;
    *out = av_array(as_variants ? AV_VARIANT : AV_BSTR);
    char label[2 * MAT_LABEL_MAX + 4];
    for (int i = 0; i < n; i++) {
        mat_names_text(m.name.c_str(), m.kind, side, i, 2, label, (int)sizeof label);
        out->items.push_back(av_bstr(label));
    }
    return AV_S_OK;
}

uint32_t matrix_dim(const av_value* a, av_value* out, bool cols)
{
    const std::string& ref = a[0].s;
    double n = -1;
    const int rc = mat_fetch_dim(ref.c_str(), &n, cols ? 2 : 1);
    *out = av_i4(rc == 0 ? (int32_t)n : -1);
    return rc == 0 ? AV_S_OK : AV_E_FAIL;
}

// ---- variables ----

// The variables a client sees are those of the dataset without the
// estimation-sample marker "(e)", which the kernel keeps as a variable.
int nvars()
{
    return ds_nvars() - (var_esample_index() ? 1 : 0);
}

// The dataset's index of the client's variable i (1..K).
int var_at(int i)
{
    int e = var_esample_index();
    return e && i >= e ? i + 1 : i;
}

// The client's index of the variable of exactly that name, or 0.
int find_var(const std::string& name)
{
    int v = var_find_exact(name.c_str());
    int e = var_esample_index();
    if (!v || v == e) return 0;
    return e && v > e ? v - 1 : v;
}

// One variable's cells first..last (1-based) as an array of doubles or texts.
av_value variable_cells(int i, int64_t first, int64_t last, bool as_variants)
{
    dataset* ds = ds_current;
    int v = var_at(i);
    int type = ds->types[v - 1];
    int64_t count = last - first + 1;
    av_value out = av_array(as_variants ? AV_VARIANT : type <= ST_STR_MAX ? AV_BSTR : AV_R8);
    if (type <= ST_STR_MAX) {
        std::vector<char> buf((size_t)type + 1);
        out.items.reserve((size_t)count);
        for (int64_t i = first; i <= last; i++) out.items.push_back(av_bstr(ds_get_str(i, ds, buf.data(), v)));
        return out;
    }
    av_doubles cells;
    cells.swap(g_spare_cells);
    cells.resize((size_t)count);
    ds_get_num_block(first, count, ds, v, cells.data());
    if (!as_variants) {
        out.r8 = std::move(cells);
        return out;
    }
    out.items.reserve(cells.size());
    for (double x : cells) out.items.push_back(av_r8(x));
    return out;
}

uint32_t variable_data(int64_t v, int64_t first, int64_t last, av_value* out, bool as_variants)
{
    *out = av_value{};
    if (v < 1 || v > nvars() || first < 1 || last > ds_nobs() || first > last) return AV_E_INVALIDARG;
    try {
        *out = variable_cells((int)v, first, last, as_variants);
    } catch (const std::bad_alloc&) {
        *out = av_value{};
        return AV_E_OUTOFMEMORY;
    }
    return AV_S_OK;
}

uint32_t variables_data(int64_t v0, int64_t v1, int64_t first, int64_t last, av_value* out,
                        bool as_variants)
{
    *out = av_value{};
    if (v0 < 1 || v0 > v1 || v1 > nvars() || first < 1 || last > ds_nobs()) return AV_E_INVALIDARG;
    av_value all = av_array(AV_VARIANT);
    for (int64_t v = v0; v <= v1; v++) {
        av_value one;
        uint32_t hr = variable_data(v, first, last, &one, as_variants);
        // An element the inner read refuses (a start after the end) stays empty;
        // any other failure ends the method.
        if (hr == AV_E_INVALIDARG) one = av_value{};
        else if (hr != AV_S_OK) return hr;
        all.items.push_back(std::move(one));
    }
    *out = std::move(all);
    return AV_S_OK;
}

uint32_t variables_all(const av_value* a, av_value* out, bool as_variants)
{
    int64_t first = a[0].n == 0 ? 1 : a[0].n;
    int64_t last = a[1].n == 0 ? ds_nobs() : a[1].n;
    return variables_data(1, nvars(), first, last, out, as_variants);
}

// An array over all K variables of one text or number each.
template <class F>
uint32_t per_variable(av_value* out, uint16_t elem, bool as_variants, F value_of)
{
    *out = av_array(as_variants ? (uint16_t)AV_VARIANT : elem);
    int k = nvars();
    for (int v = 1; v <= k; v++) out->items.push_back(value_of(v));
    return AV_S_OK;
}

// The value of variable number n (1 to K); invalid argument past that.
template <class F>
uint32_t by_variable_number(const av_value& n, av_value* out, F value_of)
{
    if (n.n < 1 || n.n > nvars()) {
        *out = av_null();
        return AV_E_INVALIDARG;
    }
    *out = value_of((int)n.n);
    return AV_S_OK;
}

std::string var_label(int i)
{
    char buf[VAR_LABEL_MAX + 1];
    return var_label_get(var_at(i), buf);
}

av_value var_name_of(int i)
{
    return av_bstr(ds_current->names[var_at(i) - 1]);
}

av_value var_type_of(int i)
{
    return av_ui1(ds_current->types[var_at(i) - 1]);
}

av_value vallab_name_of(int i)
{
    return av_bstr(ds_current->vlnames[var_at(i) - 1]);
}

// The block of a value label for the methods that read its entries, or the
// failure code.
uint32_t vallab_open(const std::string& name, vlab_block** b)
{
    *b = name.empty() ? nullptr : vlab_find(name.c_str());
    if (!*b) return AV_E_INVALIDARG;
    if (!vlab_valid(*b)) return AV_E_FAIL;
    if ((*b)->n < 1 || (*b)->n > VLAB_MAX_ENTRIES) return AV_E_INVALIDARG;
    return AV_S_OK;
}

uint32_t vallab_entries(const av_value* a, av_value* out, bool texts, bool as_variants)
{
    *out = av_value{};
    vlab_block* b;
    uint32_t hr = vallab_open(name_of(a[0]), &b);
    if (hr != AV_S_OK) return hr;
    av_value arr = av_array(as_variants ? AV_VARIANT : texts ? AV_BSTR : AV_I4);
    arr.items.reserve((size_t)b->n);
    for (int i = 0; i < b->n; i++) {
        int32_t code;
        const char* text;
        vlab_entry(b, &code, &text, i);
        arr.items.push_back(texts ? av_bstr(text ? text : "") : av_i4(code));
    }
    *out = std::move(arr);
    return AV_S_OK;
}

}  // namespace

// ---- commands ----

uint32_t auto_do_command(const av_value* a, av_value* out)
{
    std::string text = trim(a[0].s);
    if (text.size() > AUTO_COMMAND_MAX) {
        *out = av_i4(AUTO_RC_TOO_LONG);
        return AV_E_INVALIDARG;
    }
    if (text.compare(0, 4, "exit") == 0) {
        *out = av_i4(0);
        return AV_S_OK;
    }
    if (is_program_define(text) || is_input_command(text)) {
        *out = av_i4(AUTO_RC_REFUSED);
        return AV_S_OK;
    }
    int rc = 0;
    // While a command runs nothing more can run now: the caller is told to retry.
    if (!kern_run_command_now(text.c_str(), &rc, 1)) {
        *out = av_i4(-1);
        return AV_RETRYLATER;
    }
    *out = av_i4(rc);
    return AV_S_OK;
}

uint32_t auto_do_command_async(const av_value* a, av_value* out)
{
    std::string text = trim(a[0].s);
    if (text.size() > AUTO_COMMAND_MAX) {
        *out = av_i4(AUTO_RC_TOO_LONG);
        return AV_E_INVALIDARG;
    }
    // One command is one line: a line break would make it two, and the
    // ring refuses such a line (retrying would not help).
    if (!gui_queue_line_ok(text.c_str())) {
        *out = av_i4(AUTO_RC_CONTROL);
        return AV_E_INVALIDARG;
    }
    // The line goes in whole, echoed like a typed one, or not at all.
    if (!gui_queue_push_line(text.c_str(), 0)) {
        *out = av_i4(-1);
        return AV_RETRYLATER;
    }
    *out = av_i4(0);
    return AV_S_OK;
}

// ---- macros, scalars and stored results ----

uint32_t auto_macro_value(const av_value* a, av_value* out)
{
    const char* v = macro_find(name_of(a[0]).c_str());
    *out = av_bstr(v ? v : "");
    return AV_S_OK;
}

uint32_t auto_scalar_type(const av_value* a, av_value* out)
{
    bool is_string = false;
    bool found = res_scalar_exists(name_of(a[0]).c_str(), &is_string);
    *out = av_i4(found ? (is_string ? 2 : 1) : 0);
    return AV_S_OK;
}

uint32_t auto_scalar_numeric(const av_value* a, av_value* out)
{
    double v = MISSING_DOT;
    int rc = res_scalar_get(0, name_of(a[0]).c_str(), &v);
    if (rc) v = MISSING_DOT;
    *out = av_r8(v);
    if (rc == 111 || rc == 109) return AV_E_INVALIDARG;
    return rc ? AV_E_FAIL : AV_S_OK;
}

uint32_t auto_scalar_string(const av_value* a, av_value* out)
{
    std::string name = name_of(a[0]);
    *out = av_null();
    int size = 0;
    if (!nobj_find(name.c_str(), NK_SCALAR, &size) || size == 0) return AV_E_INVALIDARG;
    std::vector<char> buf((size_t)size + 1, '\0');
    int rc = res_scalar_get_string(buf.data(), 0, name.c_str());
    if (rc) return rc == 111 || rc == 109 ? AV_E_INVALIDARG : AV_E_FAIL;
    *out = av_bstr(std::string(buf.data()));
    return AV_S_OK;
}

uint32_t auto_return_type(const av_value* a, av_value* out)
{
    result_ref r = lookup_result(a[0].s);
    int kind = 0;
    if (r.is_c) kind = r.found == CVALUE_NUMBER ? 1 : r.found == CVALUE_TEXT ? 2 : 0;
    else if (r.found == RES_FOUND_SCALAR) kind = 1;
    else if (r.found == RES_FOUND_MACRO) kind = 2;
    else if (r.found == RES_FOUND_MATRIX) kind = 3;
    *out = av_i4(kind);
    return AV_S_OK;
}

uint32_t auto_return_numeric(const av_value* a, av_value* out)
{
    result_ref r = lookup_result(a[0].s);
    double v = MISSING_DOT;
    if (r.is_c && r.found == CVALUE_NUMBER) v = r.number;
    else if (!r.is_c && r.found == RES_FOUND_SCALAR) v = res_found_as_number();
    *out = av_r8(v);
    return AV_S_OK;
}

uint32_t auto_return_string(const av_value* a, av_value* out)
{
    result_ref r = lookup_result(a[0].s);
    if (r.is_c) {
        if (r.found != CVALUE_TEXT) {
            *out = av_null();
            return AV_E_INVALIDARG;
        }
        std::string t = r.text ? r.text : "";
        if (t.size() > AUTO_CTEXT_MAX) t = t.substr(0, AUTO_CTEXT_KEEP) + "..";
        *out = av_bstr(t);
        return AV_S_OK;
    }
    switch (r.found) {
    case RES_FOUND_SCALAR: {
        char buf[RES_NUMBER_TEXT_BYTES];
        *out = av_bstr(res_number_text(res_found_as_number(), buf));
        return AV_S_OK;
    }
    case RES_FOUND_MACRO: {
        int cap = mem_macro_limit();
        char* buf = new (std::nothrow) char[(size_t)cap];
        if (!buf) {
            *out = av_null();
            return AV_E_OUTOFMEMORY;
        }
        res_found_as_text(buf, cap);
        *out = av_bstr(buf);
        delete[] buf;
        return AV_S_OK;
    }
    case RES_FOUND_MATRIX: *out = av_bstr("matrix"); return AV_S_OK;
    default: *out = av_bstr(""); return AV_S_OK;
    }
}

// ---- matrices ----

uint32_t auto_matrix_data(const av_value* a, av_value* out) { return matrix_values(a, out, false); }
uint32_t auto_matrix_data_v(const av_value* a, av_value* out) { return matrix_values(a, out, true); }
uint32_t auto_matrix_row_names(const av_value* a, av_value* out)
{
    return matrix_names(a, out, MAT_ROWS, false);
}
uint32_t auto_matrix_col_names(const av_value* a, av_value* out)
{
    return matrix_names(a, out, MAT_COLS, false);
}
uint32_t auto_matrix_row_names_v(const av_value* a, av_value* out)
{
    return matrix_names(a, out, MAT_ROWS, true);
}
uint32_t auto_matrix_col_names_v(const av_value* a, av_value* out)
{
    return matrix_names(a, out, MAT_COLS, true);
}
uint32_t auto_matrix_row_dim(const av_value* a, av_value* out) { return matrix_dim(a, out, false); }
uint32_t auto_matrix_col_dim(const av_value* a, av_value* out) { return matrix_dim(a, out, true); }

// ---- variable data ----

uint32_t auto_variable_data(const av_value* a, av_value* out)
{
    return variable_data(a[0].n, a[1].n, a[2].n, out, false);
}

uint32_t auto_variable_data_v(const av_value* a, av_value* out)
{
    return variable_data(a[0].n, a[1].n, a[2].n, out, true);
}

uint32_t auto_variable_data_name(const av_value* a, av_value* out)
{
    return variable_data(find_var(name_of(a[0])), a[1].n, a[2].n, out, false);
}

uint32_t auto_variable_data_name_v(const av_value* a, av_value* out)
{
    return variable_data(find_var(name_of(a[0])), a[1].n, a[2].n, out, true);
}

uint32_t auto_variables_data(const av_value* a, av_value* out)
{
    return variables_data(a[0].n, a[1].n, a[2].n, a[3].n, out, false);
}

uint32_t auto_variables_data_v(const av_value* a, av_value* out)
{
    return variables_data(a[0].n, a[1].n, a[2].n, a[3].n, out, true);
}

uint32_t auto_variables_all(const av_value* a, av_value* out) { return variables_all(a, out, false); }
uint32_t auto_variables_all_v(const av_value* a, av_value* out) { return variables_all(a, out, true); }

// ---- the variable tables ----

uint32_t auto_variable_index(const av_value* a, av_value* out)
{
    std::string name = name_of(a[0]);
    int v = var_index_or_error(name.c_str(), 0);
    if (v > 0) v = find_var(name);
    *out = av_i4(v);
    return AV_S_OK;
}

uint32_t auto_variable_label(const av_value* a, av_value* out)
{
    int v = find_var(name_of(a[0]));
    *out = v ? av_bstr(var_label(v)) : av_null();
    return AV_S_OK;
}

uint32_t auto_variable_labels(const av_value*, av_value* out)
{
    return per_variable(out, AV_BSTR, false, [](int v) { return av_bstr(var_label(v)); });
}

uint32_t auto_variable_labels_v(const av_value*, av_value* out)
{
    return per_variable(out, AV_BSTR, true, [](int v) { return av_bstr(var_label(v)); });
}

uint32_t auto_variable_name(const av_value* a, av_value* out)
{
    return by_variable_number(a[0], out, var_name_of);
}

uint32_t auto_variable_names(const av_value*, av_value* out)
{
    return per_variable(out, AV_BSTR, false, var_name_of);
}

uint32_t auto_variable_names_v(const av_value*, av_value* out)
{
    return per_variable(out, AV_BSTR, true, var_name_of);
}

uint32_t auto_variable_type(const av_value* a, av_value* out)
{
    int v = find_var(name_of(a[0]));
    *out = v ? var_type_of(v) : av_ui1(0);
    return AV_S_OK;
}

uint32_t auto_variable_types(const av_value*, av_value* out)
{
    return per_variable(out, AV_UI1, false, var_type_of);
}

uint32_t auto_variable_types_v(const av_value*, av_value* out)
{
    return per_variable(out, AV_UI1, true, var_type_of);
}

uint32_t auto_variable_vallab(const av_value* a, av_value* out)
{
    return by_variable_number(a[0], out, vallab_name_of);
}

uint32_t auto_variable_vallabs(const av_value*, av_value* out)
{
    return per_variable(out, AV_BSTR, false, vallab_name_of);
}

uint32_t auto_variable_vallabs_v(const av_value*, av_value* out)
{
    return per_variable(out, AV_BSTR, true, vallab_name_of);
}

// ---- value labels ----

uint32_t auto_vallab_count(const av_value* a, av_value* out)
{
    std::string name = name_of(a[0]);
    vlab_block* b = name.empty() ? nullptr : vlab_find(name.c_str());
    *out = av_i4(b && b->n <= VLAB_MAX_ENTRIES ? b->n : -1);
    return AV_S_OK;
}

uint32_t auto_vallab_for_value(const av_value* a, av_value* out)
{
    std::string name = name_of(a[0]);
    char buf[VLAB_LOOKUP_TEXT + 1];
    bool found = !name.empty() && vlab_has_value(name.c_str(), (double)a[1].n, buf, (int)sizeof buf);
    *out = found ? av_bstr(buf) : av_null();
    return AV_S_OK;
}

uint32_t auto_vallab_texts(const av_value* a, av_value* out)
{
    return vallab_entries(a, out, true, false);
}

uint32_t auto_vallab_texts_v(const av_value* a, av_value* out)
{
    return vallab_entries(a, out, true, true);
}

uint32_t auto_vallab_values(const av_value* a, av_value* out)
{
    return vallab_entries(a, out, false, false);
}

uint32_t auto_vallab_values_v(const av_value* a, av_value* out)
{
    return vallab_entries(a, out, false, true);
}

// ---- utilities ----

void auto_recycle(av_value* v)
{
    if (v->r8.capacity() > g_spare_cells.capacity()) g_spare_cells.swap(v->r8);
}

bool auto_interpreter_free()
{
    return gui_queue_empty() && !g_busy.busy && !g_busy.executing;
}

uint32_t auto_is_free(const av_value*, av_value* out)
{
    *out = av_i4(auto_interpreter_free() ? 1 : 0);
    return AV_S_OK;
}

uint32_t auto_is_free_event(const av_value*, av_value* out)
{
    // The main loop fires one OnFinish(1) for each request once the interpreter is free.
    auto_finish_pending++;
    *out = av_value{};
    return AV_S_OK;
}

uint32_t auto_is_missing(const av_value* a, av_value* out)
{
    // A NaN is not a missing value: the comparison is false for it.
    *out = av_bool(a[0].r >= MISSING_DOT);
    return AV_S_OK;
}

uint32_t auto_get_missing(const av_value*, av_value* out)
{
    *out = av_r8(MISSING_DOT);
    return AV_S_OK;
}

uint32_t auto_set_break(const av_value*, av_value* out)
{
    g_break.pending = 1;
    g_break.deferred = 1;
    *out = av_value{};
    return AV_S_OK;
}

uint32_t auto_show(const av_value* a, av_value* out)
{
    // 1 hides and 2 minimises the main window; anything else brings it back:
    // restored after a minimise, else shown. The console has no window.
    int mode = (int)a[0].n;
    int how = mode == 1 ? GUI_SHOW_HIDE : mode == 2 ? GUI_SHOW_MINIMISE
              : g_show_mode == 2 ? GUI_SHOW_RESTORE : GUI_SHOW_NORMAL;
    g_show_mode = mode == 1 || mode == 2 ? mode : 0;
    gui_show_main(how);
    *out = av_value{};
    return AV_S_OK;
}

uint32_t auto_error_code(const av_value*, av_value* out)
{
    *out = av_i4(expr_sys_rc);
    return AV_S_OK;
}
