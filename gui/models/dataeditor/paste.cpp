// Paste into the dataset from clipboard text or from the program's own block.
// Both sources share the checks, the targets (existing and new variables,
// existing and new observations) and the writing of one value with the
// promotions `replace` would make.
#include "gui/models/dataeditor/paste.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "foreign/text/insheet.h"
#include "gui/models/dataeditor/clip_binary.h"
#include "gui/models/dataeditor/de_prefs.h"
#include "kernel/base/changes.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "kernel/data/generate.h"
#include "kernel/data/vartab.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "platform/process.h"

namespace {

const char kMsgSelection[] =
    "You cannot paste into a selection. Please click on the top left cell of the area to which "
    "you wish to paste.";
const char kMsgTooManyVars[] =
    "You are attempting to paste too many variables. See \"help memory\" for details.";
const char kMsgMismatchAsk[] =
    "You are attempting to paste into mismatched data types.\n\nWhen there are mismatches Orvex "
    "will:\n\n        convert numeric strings to numbers\n        convert numbers to strings "
    "using display formats\n        ignore non-numeric strings\n\nDo you want to continue?";
const char kMsgGapVar[] =
    "An error occurred while creating a new variable. The paste operation has been aborted.";
const char kMsgNewVar[] =
    "Insufficient memory for creating a new variable. The paste operation has been aborted.";
const char kMsgNoObs[] =
    "Insufficient memory to add more observations. The paste operation has been aborted.";
const char kMsgInvalid[] = "The Clipboard data is not valid. The paste operation has been aborted.";
const char kMsgMismatchDone[] =
    "You attempted to paste one or more string values into numeric variables.  The contents of "
    "these cells, if any, are unchanged.\n\nSee Results for details.";
const char kMsgNaming[] =
    "There was a problem naming one or more variables.\n\nSee Results for details.";
const char kWarningTitle[] = "Warning Message";

void pst_error_box(const char* text) { gui_message_box_ask(text, nullptr, GUI_BTN_OK, GUI_ICON_ERROR); }

void pst_print(int cls, const std::string& text)
{
    const uint8_t saved = out_msg_class;
    out_msg_class = (uint8_t)cls;
    out_print_text(text.c_str());
    out_msg_class = saved;
}

std::string pst_format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string pst_format(const char* fmt, ...)
{
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// One paste in progress.
struct pst_run {
    paste_target* t;
    std::vector<int> target;     // variable of each clipboard column
    std::vector<uint8_t> fresh;  // the column's variable was created by this paste
    std::vector<int64_t> obs;    // observation of each clipboard row
    std::vector<int64_t> lo, hi, count;  // per column: observations written and cells counted
    bool mismatch = false;       // a text could not go into a numeric variable
    bool naming = false;         // a name could not be given
};

// A new variable "var#" (the first free number after K) of a storage type,
// every observation missing or empty, kept past the end of the next command.
int pst_new_var(int type, int* out)
{
    dataset* ds = ds_current;
    char name[40];
    for (int k = ds->k + 1;; k++) {
        snprintf(name, sizeof name, "var%d", k);
        if (!var_find_exact(name)) break;
    }
    const int rc = var_add(name, type);
    if (rc) return rc;
    const int v = ds->k;
    if (type <= ST_STR_MAX) {
        char zero[ST_STR_MAX + 1] = {0};
        for (int64_t i = 1; i <= ds->n; i++) ds_put_str_raw(i, v, ds, zero);
    } else {
        for (int64_t i = 1; i <= ds->n; i++) ds_put_num(MISSING_DOT, i, ds, v);
    }
    ds_note_vars_added(ds->k);
    *out = v;
    return 0;
}

// The common checks and preparations: room for the variables, the types'
// question, the gap variables, the targets, the report line and the
// observations. PASTE_DONE when the values may be written.
int pst_prepare(pst_run* run, int v, int64_t n, const std::vector<uint8_t>& src_string,
                const std::vector<int>& new_types)
{
    paste_target* t = run->t;
    dataset* ds = ds_current;
    const int new_vars = std::max(0, t->col + v - t->nvars);
    if (ds->k + new_vars > g_set.maxvar) {
        pst_error_box(kMsgTooManyVars);
        return PASTE_NOTHING;
    }
    bool mismatch = false;
    for (int c = 0; c < v; c++) {
        const int pos = t->col + c;
        if (pos < t->nvars && (ds->types[t->vars[pos] - 1] <= ST_STR_MAX) != (src_string[c] != 0))
            mismatch = true;
    }
    if (mismatch && gui_message_box_ask(kMsgMismatchAsk, nullptr, GUI_BTN_YES | GUI_BTN_NO,
                                        GUI_ICON_QUESTION) != GUI_ID_YES)
        return PASTE_NOTHING;
    for (int gap = t->nvars; gap < t->col; gap++) {
        int var;
        if (pst_new_var(ST_BYTE, &var)) {
            pst_error_box(kMsgGapVar);
            return PASTE_ABORTED;
        }
    }
    run->target.assign((size_t)v, 0);
    run->fresh.assign((size_t)v, 0);
    for (int c = 0; c < v; c++) {
        const int pos = t->col + c;
        if (pos < t->nvars) {
            run->target[c] = t->vars[pos];
            continue;
        }
        if (pst_new_var(new_types[c], &run->target[c])) {
            pst_error_box(kMsgNewVar);
            return PASTE_ABORTED;
        }
        run->fresh[c] = 1;
    }
    pst_print(OUT_TEXT, pst_format("*(%d %s, %lld %s pasted into data editor)\n", v,
                                   v == 1 ? "variable" : "variables", (long long)n,
                                   n == 1 ? "observation" : "observations"));

    // Rows map to the shown observations, and beyond them to new ones after N.
    const int64_t n0 = ds->n;
    const int64_t shown = t->rowmap ? (int64_t)t->rowmap->size() : -1;
    run->obs.resize((size_t)n);
    int64_t need = n0;
    for (int64_t r = 0; r < n; r++) {
        const int64_t row = t->row + r;
        int64_t o;
        if (!t->rowmap) o = row + 1;
        else if (row < shown) o = (*t->rowmap)[(size_t)row];
        else o = n0 + (row - shown) + 1;
        run->obs[(size_t)r] = o;
        need = std::max(need, o);
    }
    if (need > n0) {
        if (ds_add_obs(ds, need - n0, 1)) {
            pst_error_box(kMsgNoObs);
            pst_print(OUT_ERROR, "Clipboard paste aborted due to insufficient memory\n");
            gui_queue_push_byte('\r');
            return PASTE_ABORTED;
        }
        if (t->rowmap)
            for (int64_t o = n0 + 1; o <= need; o++) t->rowmap->push_back(o);
    }
    run->lo.assign((size_t)v, INT64_MAX);
    run->hi.assign((size_t)v, 0);
    run->count.assign((size_t)v, 0);
    return PASTE_DONE;
}

void pst_count(pst_run* run, int c, int64_t obs)
{
    run->lo[c] = std::min(run->lo[c], obs);
    run->hi[c] = std::max(run->hi[c], obs);
    run->count[c]++;
}

// A number into a numeric variable, promoted first as `replace` would.
void pst_put_number(pst_run* run, int c, int64_t obs, double x)
{
    dataset* ds = ds_current;
    const int var = run->target[c];
    const int type = ds->types[var - 1];
    if (!is_missing(x)) {
        int want = var_type_needed(type, x);
        if (want == ST_FLOAT && g_set.type == ST_DOUBLE) want = ST_DOUBLE;
        if (want != type) var_recast(want, var, ds->n);  // kept as it is when that fails
    }
    ds_put_num(x, obs, ds, var);
    pst_count(run, c, obs);
}

// Text into a string variable, widened to hold it (at most str244).
void pst_put_string(pst_run* run, int c, int64_t obs, const char* text, int len)
{
    dataset* ds = ds_current;
    const int var = run->target[c];
    if (len > ds->types[var - 1]) var_recast(std::min(len, (int)ST_STR_MAX), var, ds->n);
    const int w = ds->types[var - 1];
    char cell[ST_STR_MAX + 1] = {0};
    memcpy(cell, text, (size_t)std::min(len, w));
    ds_put_str_raw(obs, var, ds, cell);
    pst_count(run, c, obs);
}

void pst_type_mismatch(pst_run* run, int c, int64_t obs)
{
    pst_print(OUT_TEXT, pst_format("(data not changed due to type mismatch; variable: %s, obs: %lld)\n",
                                   ds_current->names[run->target[c] - 1], (long long)obs));
    run->mismatch = true;
}

// A cell of text into its target: numbers into numeric variables, text into
// string variables, non-numeric text refused by numeric ones.
void pst_put_text(pst_run* run, int c, int64_t obs, char* cell, bool strip)
{
    const bool string_target = ds_current->types[run->target[c] - 1] <= ST_STR_MAX;
    double x;
    int len;
    const bool number = clip_table_classify(strip, cell, &x, &len);
    if (string_target) pst_put_string(run, c, obs, cell, len);
    else if (number) pst_put_number(run, c, obs, x);
    else pst_type_mismatch(run, c, obs);
}

// True when the text holds one line (line ends only after it).
bool pst_one_line(const char* text, int32_t size)
{
    int32_t i = 0;
    while (i < size && text[i] != '\r' && text[i] != '\n') i++;
    while (i < size && (text[i] == '\r' || text[i] == '\n')) i++;
    return i == size;
}

bool pst_name_taken(const char* name) { return var_find_exact(name) != 0; }

// The warnings, the change marks of the written cells, their delivery and the
// carriage return that wakes the interpreter.
void pst_finish(pst_run* run)
{
    for (size_t c = 0; c < run->target.size(); c++) {
        if (!run->count[c]) continue;
        ds_note_cells_changed(run->target[c], run->lo[c], run->hi[c]);
        // Every written cell counts once in the changed mark.
        for (int64_t k = 1; k < run->count[c]; k++)
            if (++ds_change_counter >= 32767) ds_change_counter = 1;
    }
    if (run->mismatch) gui_message_box_ask(kMsgMismatchDone, kWarningTitle, GUI_BTN_OK, GUI_ICON_WARNING);
    if (run->naming) gui_message_box_ask(kMsgNaming, kWarningTitle, GUI_BTN_OK, GUI_ICON_WARNING);
    chg_flush();
    gui_queue_push_byte('\r');
}

// The names row of a text paste: each column's cell names (and labels) its
// target when it makes a valid name nobody else has.
void pst_apply_names(pst_run* run, clip_table* r)
{
    r->op->rewind(r);
    for (size_t c = 0; c < run->target.size(); c++) {
        char cell[CLIP_CELL_MAX + 1];
        r->op->read_cell(r, cell);
        const int var = run->target[c];
        std::string label = cell;
        while (!label.empty() && label.front() == '"') label.erase(0, 1);
        while (!label.empty() && label.back() == '"') label.pop_back();
        if (label.size() > VAR_LABEL_MAX) label.resize(VAR_LABEL_MAX);
        char made[CLIP_CELL_MAX + 1];
        memcpy(made, cell, sizeof made);
        txt_make_varname(made, 0);
        const char* present = ds_current->names[var - 1];
        if (!r->op->is_valid_name(made)) {
            pst_print(OUT_TEXT, pst_format("(invalid name \"%s\"; naming new variable \"%s\")\n", cell, present));
            run->naming = true;
            continue;
        }
        if (strcmp(made, present) == 0) continue;
        if (pst_name_taken(made)) {
            pst_print(OUT_TEXT,
                      pst_format("(variable named \"%s\" already exists; using name \"%s\")\n", made, present));
            run->naming = true;
            continue;
        }
        if (var_rename(var, made)) {
            run->naming = true;
            continue;
        }
        if (label != made) var_label_set(var, label.c_str());
    }
}

// The next name of the suffix rule: "_NN" raised by one, else "_01" added
// (the stem cut so that the name stays within 32 characters); empty when
// the suffixes are used up.
std::string pst_next_suffix(const std::string& name)
{
    const size_t n = name.size();
    if (n >= 3 && name[n - 3] == '_' && isdigit((unsigned char)name[n - 2]) &&
        isdigit((unsigned char)name[n - 1])) {
        const int k = (name[n - 2] - '0') * 10 + (name[n - 1] - '0');
        if (k >= 99) return "";
        return name.substr(0, n - 2) + pst_format("%02d", k + 1);
    }
    return name.substr(0, std::min(n, (size_t)29)) + "_01";
}

// The attributes a block's header gives a variable this paste created.
void pst_apply_header(pst_run* run, int c, const clip_bin_var& h, bool same_process)
{
    dataset* ds = ds_current;
    const int var = run->target[c];
    if (h.label[0]) var_label_set(var, h.label);
    const bool string_var = ds->types[var - 1] <= ST_STR_MAX;
    if (h.format[0] && fmt_parse(h.format, string_var ? FMT_MODE_STRING : FMT_MODE_NUMERIC, nullptr) == 0) {
        snprintf(ds->formats[var - 1], DS_FMT_BYTES, "%s", h.format);
        chg_mark_vars(CHG_VAR_FORMAT, var, var);
    }
    // Value labels exist only in the program that copied.
    if (same_process && h.vlname[0] && !string_var) {
        snprintf(ds->vlnames[var - 1], DS_NAME_BYTES, "%s", h.vlname);
        chg_mark_name(CHG_VALUE_LABELS, h.vlname);
    }
    if (!h.name[0]) return;
    char name[CLIPB_NAME_BYTES];
    snprintf(name, sizeof name, "%s", h.name);
    if (!clip_table_valid_name(name)) {
        run->naming = true;
        return;
    }
    if (strcmp(name, ds->names[var - 1]) == 0) return;
    std::string want = name;
    while (pst_name_taken(want.c_str())) {
        want = pst_next_suffix(want);
        if (want.empty()) {
            pst_print(OUT_TEXT, pst_format("(variable named \"%s\" already exists; using name \"%s\")\n",
                                           name, ds->names[var - 1]));
            run->naming = true;
            return;
        }
    }
    if (var_rename(var, want.c_str())) run->naming = true;
}

}  // namespace

paste_options paste_default_options(bool names)
{
    paste_options o{};
    o.names = names ? 1 : 0;
    o.delim = clip_delim{'\t', 0, 1, 0};
    return o;
}

int paste_text(paste_target* t, const char* text, int32_t size, const paste_options* opts)
{
    if (!ds_current) return PASTE_NOTHING;
    clip_table* r = clip_table_create(text, size);
    if (!r) return PASTE_NOTHING;
    struct closer {
        clip_table* r;
        ~closer() { r->op->destroy(r); }
    } close{r};
    const paste_options o = opts ? *opts : paste_default_options(false);
    r->op->set_delimiter(r, o.delim);
    r->op->set_quotes_group(r, o.quotes != 0);
    r->op->set_strip_quotes(r, o.strip != 0);
    int rc = r->op->analyse(r);
    if (rc == CLIP_INVALID) pst_error_box(kMsgInvalid);
    if (rc) return PASTE_NOTHING;
    bool names = o.names != 0;
    // One cell is a typed value: entered at once, without the names question.
    const bool one_cell = !opts && t->enter_value && r->op->column_count(r) == 1 && pst_one_line(text, size);
    if (!opts && t->ask_first_row && !one_cell && r->op->first_row_can_be_names(r)) {
        const int answer = t->ask_first_row(t->context);
        if (answer < 0) return PASTE_NOTHING;
        names = answer == 1;
    }
    rc = r->op->set_first_row_is_names(r, names);
    if (rc == CLIP_INVALID) pst_error_box(kMsgInvalid);
    if (rc) return PASTE_NOTHING;

    const int v = r->op->column_count(r);
    const int64_t n = r->op->row_count(r);
    if (v == 0) return PASTE_NOTHING;
    if (one_cell && v == 1 && n == 1 && !names) {
        char cell[CLIP_CELL_MAX + 1];
        r->op->read_cell(r, cell);
        t->enter_value(t->context, cell);
        return PASTE_ENTERED;
    }
    std::vector<uint8_t> src_string((size_t)v);
    std::vector<int> new_types((size_t)v);
    for (int c = 0; c < v; c++) {
        src_string[c] = r->op->column_is_text(r, c) ? 1 : 0;
        new_types[c] = src_string[c] ? 1 : ST_BYTE;
    }
    pst_run run;
    run.t = t;
    rc = pst_prepare(&run, v, n, src_string, new_types);
    if (rc) return rc;
    char cell[CLIP_CELL_MAX + 1];
    for (int64_t i = 0; i < n; i++) {
        const int64_t obs = run.obs[(size_t)i];
        for (int c = 0; c < v; c++) {
            r->op->read_cell(r, cell);
            pst_put_text(&run, c, obs, cell, o.strip != 0);
        }
    }
    if (names) pst_apply_names(&run, r);
    pst_finish(&run);
    return PASTE_DONE;
}

int paste_binary(paste_target* t, const uint8_t* block, size_t size)
{
    if (!ds_current) return PASTE_NOTHING;
    clip_bin_view bv;
    if (!clip_binary_decode(block, size, &bv)) {
        pst_error_box(kMsgInvalid);
        return PASTE_NOTHING;
    }
    if (bv.v == 0 || bv.n == 0) return PASTE_NOTHING;
    const int v = bv.v;
    std::vector<uint8_t> src_string((size_t)v);
    std::vector<int> new_types((size_t)v);
    for (int c = 0; c < v; c++) {
        src_string[c] = bv.vars[c].type <= ST_STR_MAX ? 1 : 0;
        new_types[c] = ds_type_from_old(bv.vars[c].type);
    }
    pst_run run;
    run.t = t;
    int rc = pst_prepare(&run, v, bv.n, src_string, new_types);
    if (rc) return rc;
    dataset* ds = ds_current;
    char cell[512];  // a string cell zero-filled for classifying
    char num[FMT_RESULT_BYTES];
    for (int c = 0; c < v; c++) {
        const clip_bin_var& h = bv.vars[c];
        const uint8_t* p = h.cells;
        for (int i = 0; i < bv.n; i++, p += h.width) {
            const int64_t obs = run.obs[(size_t)i];
            const bool string_target = ds->types[run.target[c] - 1] <= ST_STR_MAX;
            if (h.type > ST_STR_MAX) {
                const double x = ds_num_at(p, h.type);
                if (!string_target) {
                    pst_put_number(&run, c, obs, x);
                    continue;
                }
                // A number into a string variable: its display text.
                const char* fmt = h.format[0] && fmt_parse(h.format, FMT_MODE_NUMERIC, nullptr) == 0
                                      ? h.format : "%9.0g";
                fmt_number_to_buffer(fmt, x, num);
                const char* a = num;
                while (*a == ' ') a++;
                int len = (int)strlen(a);
                while (len > 0 && a[len - 1] == ' ') len--;
                pst_put_string(&run, c, obs, a, len);
                continue;
            }
            memset(cell, 0, sizeof cell);
            memcpy(cell, p, (size_t)h.width);
            // The source width decides a widening, as the bytes are copied whole.
            if (string_target) pst_put_string(&run, c, obs, cell, h.width);
            else pst_put_text(&run, c, obs, cell, false);
        }
    }
    const bool same_process = bv.pid == plat_process_id();
    for (int c = 0; c < v; c++)
        if (run.fresh[c]) pst_apply_header(&run, c, bv.vars[c], same_process);
    pst_finish(&run);
    return PASTE_DONE;
}

int paste_clipboard_contents(paste_target* t, const paste_clipboard* clip, bool edit_mode)
{
    if (t->selection) {
        pst_error_box(kMsgSelection);
        return PASTE_NOTHING;
    }
    if (t->filtered && gui_de_ask_paste_filtered(t->owner) != GUI_ID_YES) return PASTE_NOTHING;
    if (!edit_mode) return PASTE_NOTHING;
    if (clip->binary) return paste_binary(t, clip->binary, clip->binary_size);
    if (clip->text) return paste_text(t, clip->text, clip->text_size, nullptr);
    return PASTE_NOTHING;
}
