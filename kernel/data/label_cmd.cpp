// The label command. Value labels live in the value-label store; variable
// labels and value-label names in the variable table; the dataset label with
// the dataset. Label texts are one token: a quoted or compound-quoted string,
// or a single word without blanks. Long texts are read into a line-sized
// block of the scratch stack.

#include "kernel/data/label_cmd.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/changes.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/label_lang.h"
#include "kernel/data/vlab.h"
#include "kernel/base/convert.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/name_report.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/replace_file.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

enum {
    ECLASS_TAG = 20
};

// Separators of a text token: only blanks end an unquoted word.
const char kTextSeps[] = " ";

void text_class()
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
}

bool at_end(tok_state* ts)
{
    const char* t = tok_next(ts, TOK_SEP_CMD);
    if (t[0]) {
        tok_unget(ts);
        return false;
    }
    return true;
}

// "label <name> already defined" (110).
int already_defined(const char* name)
{
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_print_text("label ");
    out_print_text(name);
    out_print_text(" already defined");
    out_newline();
    return RC_ALREADY_DEFINED;
}

// "<noun> <name> not found" (111).
int label_not_found(const char* noun, const char* name)
{
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_print_text(noun);
    out_print_text(" ");
    return rc_not_found(name);
}

// The rest of the line under the standard syntax with only options (and,
// when using_elem is not refused, a using file) allowed.
int parse_rest(uint8_t using_elem)
{
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_REFUSED;
    g_parse.using_elem = using_elem;
    g_parse.options_elem = ELEM_OPTIONAL;
    return parse_command_line(&g_parse, &g_tok);
}

// A variable named by a unique abbreviation: its number, or minus a code
// after the message ("varname required" when no name is given).
int read_varname()
{
    const char* t = tok_next(&g_tok, TOK_SEP_CMD);
    if (!t[0] || path_is_reserved_word(t)) return -rc_required("varname");
    char name[TOK_MAX + 1];
    snprintf(name, sizeof name, "%s", t);
    return var_lookup_cur(!g_set.varabbrev, name, 1);
}

// A line-sized block of the scratch stack for the duration of a subcommand.
struct scratch_block {
    char* mark = mem_scratch_mark();
    char* buf = mem_scratch_take();
    ~scratch_block() { mem_scratch_release(mark); }
};

// Value-label names read from the line up to a reserved word (for save, the
// word "using" stays to be read). Each must be `_all` or an existing label.
struct name_list {
    bool all = false;                // `_all` was among the names
    std::vector<std::string> names;  // the others, in the order given
};

int read_label_names(name_list* out, bool upto_using)
{
    for (;;) {
        const char* w = tok_next(&g_tok, TOK_SEP_CMD);
        if (!w[0]) return 0;
        if (upto_using && strcmp(w, "using") == 0) {
            tok_unget(&g_tok);
            return 0;
        }
        if (path_is_reserved_word(w)) return rc_message(RC_SYNTAX);
        if (strcmp(w, "_all") == 0) {
            out->all = true;
            continue;
        }
        int rc = name_check(w, 1);
        if (rc) return rc;
        if (!vlab_find(w)) return label_not_found("value label", w);
        out->names.emplace_back(w);
    }
}

// Every value label in the store's order (most recently made first).
std::vector<std::string> all_label_names()
{
    std::vector<std::string> names;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, NK_VALUE_LABEL, nullptr); o;
         o = nobj_next(o, name, NK_VALUE_LABEL, nullptr))
        names.emplace_back(name);
    return names;
}

std::vector<std::string> chosen_labels(const name_list& list)
{
    return list.all || list.names.empty() ? all_label_names() : list.names;
}

// ---- variable, values, data ----

int sub_variable()
{
    int v = read_varname();
    if (v < 0) return -v;
    scratch_block s;
    if (!s.buf) return SCRATCH_NO_BLOCK;
    int rc = label_read_text(s.buf);
    if (rc) return rc;
    var_label_set(v, s.buf);
    return 0;
}

int sub_values()
{
    int v = read_varname();
    if (v < 0) return -v;
    dataset* ds = ds_current;
    if (ds->types[v - 1] <= ST_STR_MAX) return rc_message(RC_LABEL_STRING);

    char label[TOK_MAX + 1];
    snprintf(label, sizeof label, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    bool named = label[0] && strcmp(label, ",") != 0;
    if (named) {
        int rc = name_check(label, 1);
        if (rc) return rc;
    }
    // Nothing, or a comma and at most one of the exact words "nofix" and "fix".
    bool fix = true;
    const char* t = named ? tok_next(&g_tok, TOK_SEP_CMD) : label;
    if (strcmp(t, ",") == 0) {
        t = tok_next(&g_tok, TOK_SEP_CMD);
        if (strcmp(t, "nofix") == 0) fix = false;
        else if (t[0] && strcmp(t, "fix") != 0) return rc_not_allowed(t);
        if (t[0] && !at_end(&g_tok)) return rc_message(RC_SYNTAX);
    } else if (t[0]) {
        return rc_message(RC_SYNTAX);
    }

    if (!named) {
        ds->vlnames[v - 1][0] = '\0';
        if (chg_listeners) chg_note(CHG_VALUE_LABELS, v, v, 0, 0, nullptr);
        return 0;
    }
    size_t len = strnlen(label, DS_NAME_BYTES - 1);  // a checked name fits
    memcpy(ds->vlnames[v - 1], label, len);
    ds->vlnames[v - 1][len] = '\0';
    if (fix) {
        if (vlab_block* b = vlab_find(label)) fmt_set_width(vlab_max_len(b), ds->formats[v - 1]);
    }
    if (chg_listeners) chg_note(CHG_VALUE_LABELS, v, v, 0, 0, label);
    return 0;
}

int sub_data()
{
    scratch_block s;
    if (!s.buf) return SCRATCH_NO_BLOCK;
    int rc = label_read_text(s.buf);
    if (rc) return rc;
    if (ds_current) snprintf(ds_current->label, DS_LABEL_BYTES, "%s", s.buf);
    chg_mark(CHG_DATA_LABEL);
    return 0;
}

// ---- dir, list, drop ----

int sub_dir()
{
    if (!at_end(&g_tok)) return rc_message(RC_SYNTAX);
    res_clear_r();
    scratch_block s;
    if (!s.buf) return SCRATCH_NO_BLOCK;
    // The names are collected in the work block, at most a command line's worth.
    char* names = s.buf;
    size_t used = 0;
    const size_t room = (size_t)kern_line_len;
    names[0] = '\0';
    for (const std::string& name : all_label_names()) {
        out_print_text(name.c_str());
        out_newline();
        if (g_break.pending) return RC_BREAK;
        size_t need = used + (used ? 1 : 0) + name.size();
        if (need < room) {
            if (used) names[used++] = ' ';
            memcpy(names + used, name.c_str(), name.size() + 1);
            used += name.size();
        }
    }
    if (used) res_set_r_macro("names", names, RES_VISIBLE);
    return 0;
}

int sub_list()
{
    res_clear_r();
    name_list list;
    int rc = read_label_names(&list, false);
    if (rc) return rc;
    vlab_block* last = nullptr;
    for (const std::string& name : chosen_labels(list)) {
        vlab_block* b = vlab_find(name.c_str());
        if (!b) continue;
        text_class();
        out_print_text(name.c_str());
        out_print_text(":");
        out_newline();
        out_msg_class = OUT_RESULT;
        rc = vlab_print_entries(b);
        if (rc) return rc;
        last = b;
    }
    if (last) {
        double lowest = 0, highest = 0;
        int n = 0;
        bool has_missing = false;
        vlab_range(last, &lowest, &n, &has_missing, &highest);
        res_set_r_scalar(lowest, "min", RES_VISIBLE);
        res_set_r_scalar(highest, "max", RES_VISIBLE);
        res_set_r_scalar(has_missing ? 1 : 0, "hasemiss", RES_VISIBLE);
        res_set_r_scalar(n, "k", RES_VISIBLE);
    }
    return 0;
}

int sub_drop()
{
    const int listed = parse_names_or_all(NK_VALUE_LABEL, 0, 0, "value label");
    if (listed > 0) return listed;
    if (listed == -1) {
        nobj_free_kind(NK_VALUE_LABEL);
        chg_mark_name(CHG_VALUE_LABELS, nullptr);
        return 0;
    }
    // The names were checked; they are read again to be dropped.
    for (const char* w = tok_next(&g_tok, TOK_SEP_CMD); w[0]; w = tok_next(&g_tok, TOK_SEP_CMD)) {
        nobj_free(vlab_find(w));
        chg_mark_name(CHG_VALUE_LABELS, w);
    }
    return 0;
}

// ---- define ----

// Where the options of a define line begin: the first comma outside quotes.
const char* find_options_comma(const char* p)
{
    while (*p) {
        if (p[0] == '`' && p[1] == '"') {
            int depth = 0;
            p = tok_skip_compound_quote(p, &depth);
        } else if (*p == '"') {
            p = tok_skip_quote(p, nullptr);
        } else if (*p == ',') {
            return p;
        } else {
            p++;
        }
    }
    return nullptr;
}

// One value-text pair of a define line. The text is read into buf; at the
// end of the pairs *end is set.
int read_pair(tok_state* ts, char* buf, double* x, char** text, bool* end)
{
    *end = false;
    const char* v = tok_next(ts, PARSE_SEP_WORD);
    if (!v[0]) {
        *end = true;
        return 0;
    }
    if (v[0] == '"' || str_to_double(v, x, 1)) return rc_message(RC_SYNTAX);
    int rc = vlab_check_value(1, *x);
    if (rc) return rc;
    tok_next_long(ts, buf, kTextSeps, 0);
    if (!buf[0]) return rc_message(RC_SYNTAX);
    *text = buf[0] == '"' ? buf + 1 : buf;
    return 0;
}

struct define_opts {
    bool add = false;      // new values may be added to an existing label
    bool modify = false;   // existing values may be relabelled or deleted
    bool replace = false;  // the label is made anew
    bool fix = true;       // widen the formats of the label's variables
};

// Applies the pairs to the label; 0 or the store's error (after its message).
int define_build(const char* name, tok_state* ts, char* buf)
{
    for (;;) {
        double x = 0;
        char* text = nullptr;
        bool end = false;
        int rc = read_pair(ts, buf, &x, &text, &end);
        if (rc) return rc;
        if (end) return 0;
        if (strlen(text) > LABEL_VALUE_TEXT_MAX) text[LABEL_VALUE_TEXT_MAX] = '\0';
        vlab_block* b = vlab_find(name);
        int r = vlab_find_value(b, nullptr, 0, x);
        bool deleted = false;
        if (r >= 0) {
            b = vlab_delete(b, r);
            if (!b) return vlab_last_error();
            deleted = true;
            r = vlab_find_value(b, nullptr, 0, x);
        }
        if (text[0] || !deleted) {
            if (!vlab_insert(b, -r - 1, text, x)) return vlab_last_error();
        }
    }
}

int define_run(char* buf)
{
    const char* rest = g_tok.pos ? g_tok.pos : "";
    const char* comma = find_options_comma(rest);
    std::string pairs = comma ? std::string(rest, (size_t)(comma - rest)) : std::string(rest);
    define_opts o;
    if (comma) {
        g_tok.pos = comma;
        g_tok.pushed = 0;
        int rc = parse_rest(ELEM_REFUSED);
        if (rc) return rc;
        o.add = parse_opt_flag(&g_tok, &g_parse, "add", 1, 0);
        o.modify = parse_opt_flag(&g_tok, &g_parse, "modify", 6, 0);
        o.replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0);
        o.fix = parse_opt_flag(&g_tok, &g_parse, "fix", 3, 1);
        rc = parse_opts_unused(&g_tok, &g_parse);
        if (rc) return rc;
    }
    if (o.modify) o.add = true;
    if (o.replace && o.add) {
        out_print_error("option replace may not be combined with option add or option modify\n");
        return RC_SYNTAX;
    }

    tok_state ts;
    tok_begin(&ts, pairs.c_str());
    char name[TOK_MAX + 1];
    snprintf(name, sizeof name, "%s", tok_next(&ts, TOK_SEP_CMD));
    if (!name[0]) return rc_message(RC_SYNTAX);
    int rc = name_check(name, 1);
    if (rc) return rc;
    vlab_block* existing = vlab_find(name);
    if (existing && !o.add && !o.replace) return already_defined(name);

    // Validation: nothing changes unless every pair is sound.
    tok_state first;
    tok_save(&ts, &first);
    for (;;) {
        double x = 0;
        char* text = nullptr;
        bool end = false;
        rc = read_pair(&ts, buf, &x, &text, &end);
        if (rc) return rc;
        if (end) break;
        if (text[0] && existing && !o.modify && !o.replace &&
            vlab_find_value(existing, nullptr, 0, x) >= 0)
            return rc_message(RC_MODIFY_LABEL_MSG);
    }

    if (o.replace) nobj_free(vlab_find(name));
    bool is_new = false;
    if (!vlab_find(name)) {
        if (!vlab_new_block(name, 0, 0)) return vlab_last_error();
        is_new = true;
    }
    tok_restore(&ts, &first);
    rc = define_build(name, &ts, buf);
    if (rc) {
        if (is_new) nobj_free(vlab_find(name));
        else if (o.fix) vlab_widen_formats(name);
        return rc;
    }
    if (o.fix) vlab_widen_formats(name);
    return 0;
}

int sub_define()
{
    scratch_block s;
    if (!s.buf) return SCRATCH_NO_BLOCK;
    return define_run(s.buf);
}

// ---- copy, save ----

int sub_copy()
{
    char from[TOK_MAX + 1], to[TOK_MAX + 1];
    snprintf(from, sizeof from, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    int rc = name_check(from, 1);
    if (rc) return rc;
    snprintf(to, sizeof to, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    rc = name_check(to, 1);
    if (rc) return rc;
    rc = parse_rest(ELEM_REFUSED);
    if (rc) return rc;
    int replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0);
    int eclass = parse_opt_flag(&g_tok, &g_parse, "eclass", 6, 0);
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;

    if (!vlab_find(from)) return label_not_found("label", from);
    const int kind = eclass ? NK_EST_VALUE_LABEL : NK_VALUE_LABEL;
    if (void* target = nobj_find_quiet(to, kind)) {
        if (!replace) return already_defined(to);
        // A label copied onto itself stays as it is.
        if (kind == NK_VALUE_LABEL && strcmp(from, to) == 0) return 0;
        nobj_free(target);
    }
    void* copy = nobj_copy(kind, from, NK_VALUE_LABEL, to, 0);
    if (!copy) return RC_NO_MEMORY;
    if (eclass) nobj_head(copy)->tag1 = ECLASS_TAG;
    chg_mark_name(CHG_VALUE_LABELS, to);
    return 0;
}

// The using name made absolute, with ".do" added when it has no extension;
// false when it does not fit.
bool do_file_name(const char* given, char* out)
{
    if (snprintf(out, FILE_NAME_BYTES, "%s", given) >= FILE_NAME_BYTES) return false;
    if (!path_is_url(out)) path_absolute(out);
    char ext[FILE_NAME_BYTES];
    path_extension(out, ext, (int)strlen(out) + 1);
    if (ext[0]) return true;
    size_t n = strlen(out);
    if (n + 3 >= FILE_NAME_BYTES) return false;
    memcpy(out + n, ".do", 4);
    return true;
}

int sub_save()
{
    name_list list;
    int rc = read_label_names(&list, true);
    if (rc) return rc;
    rc = parse_rest(ELEM_REQUIRED);
    if (rc) return rc;
    int replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0);
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;

    char path[FILE_NAME_BYTES];
    if (!do_file_name(g_parse.using_name, path)) return file_msg_rc(g_parse.using_name, 603);
    replace_file rf;
    if ((rc = file_replace_open(&rf, path, replace))) return rc;
    for (const std::string& name : chosen_labels(list)) {
        vlab_block* b = vlab_find(name.c_str());
        if (b && (rc = vlab_write_defines(rf.fd, b)) != 0) break;
    }
    if (rc) {
        file_replace_abort(&rf);
        return rc;
    }
    if ((rc = file_replace_commit(&rf))) return rc;
    text_class();
    out_print_text("file ");
    out_print_text(path);
    out_print_text(" saved\n");
    return 0;
}

}  // namespace

void vlab_widen_formats(const char* name)
{
    dataset* ds = ds_current;
    vlab_block* b = vlab_find(name);
    if (!ds || !b) return;
    const int width = vlab_max_len(b);
    for (int v = 1; v <= ds->k; v++)
        if (strcmp(ds->vlnames[v - 1], name) == 0) fmt_set_width(width, ds->formats[v - 1]);
}

int label_read_text(char* dest)
{
    tok_next_long(&g_tok, dest, kTextSeps, 0);
    if (dest[0] == '"') memmove(dest, dest + 1, strlen(dest));
    if (!at_end(&g_tok)) return rc_message(RC_SYNTAX);
    if (strlen(dest) > LABEL_TEXT_MAX) {
        dest[LABEL_TEXT_MAX] = '\0';
        text_class();
        out_printf("note: label truncated to %d characters\n", (int)LABEL_TEXT_MAX);
    }
    return 0;
}

int ds_cmd_label(int arg)
{
    (void)arg;
    static const struct {
        const char* name;  // subcommand word
        int min;           // minimum abbreviation
        int (*run)();      // its handler
    } subs[] = {
        {"variable", 3, sub_variable}, {"values", 3, sub_values}, {"data", 2, sub_data},
        {"dir", 2, sub_dir},           {"list", 1, sub_list},     {"drop", 4, sub_drop},
        {"define", 2, sub_define},     {"copy", 4, sub_copy},     {"save", 4, sub_save},
        {"language", 4, lang_cmd},
    };
    char word[TOK_MAX + 1];
    snprintf(word, sizeof word, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (word[0]) {
        for (const auto& s : subs)
            if (name_abbrev_match(word, s.name, s.min)) return s.run();
    }
    return rc_message(RC_SYNTAX);
}
