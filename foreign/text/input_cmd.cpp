// The input command: the user types the values of one observation per line,
// read from the console or the running do-file, until a line "end". New
// variables on an empty dataset make observations; new variables on a
// dataset with observations are filled in turn; without new variables,
// observations are appended for every variable.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foreign/text/commands.h"
#include "foreign/text/txt_field.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/clist.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

// Separators of the values typed on one line; minus and plus stay in numbers.
const char kInputSeps[] = " \\\"'`~:;,<>/?!@|#$%^&*()=[]{}";

enum { MODE_APPEND = 0, MODE_NEW = 1, MODE_FILL = 2 };

bool is_string_var(int v)
{
    const int type = ds_current->types[v - 1];
    return type >= 1 && type <= ST_STR_MAX;
}

// The values of one typed line, separators dropped (a quoted value is kept
// with its marker).
std::vector<std::string> split_values(const char* line)
{
    std::vector<std::string> out;
    tok_state ts;
    tok_begin(&ts, line);
    for (const char* t = tok_next(&ts, kInputSeps); t[0]; t = tok_next(&ts, kInputSeps)) {
        if (t[0] != '"' && t[1] == '\0' && std::strchr(kInputSeps, t[0])) continue;
        out.emplace_back(t);
    }
    return out;
}

// The varlist as the parse is to read it. A list that names only existing
// variables (or nothing) is read as it stands (*any_new false). A list with
// new names beside existing ones creates the new ones in order: the line is
// given back without the existing names (and a storage type standing alone
// before one), which are not input. A name beside ":" or "-" stays, for the
// parse to judge. Empty when nothing needs leaving out.
std::string new_names_line(bool* any_new)
{
    tok_state scan;
    tok_save(&g_tok, &scan);
    std::vector<std::string> words;
    const char* rest = scan.pos;
    for (;;) {
        rest = scan.pos;
        const char* t = tok_next(&scan, PARSE_SEP_STD);
        if (!t[0] || parse_is_list_end(t)) break;
        words.emplace_back(t);
    }
    auto word = [&](size_t i) { return i < words.size() ? words[i] : std::string(); };
    auto linked = [](const std::string& w) { return w == ":" || w == "-"; };
    std::vector<bool> drop(words.size(), false);
    *any_new = false;
    for (size_t i = 0; i < words.size(); i++) {
        const std::string& w = words[i];
        if (var_type_code(w.c_str()) || w == "(" || w == ")" || linked(w)) continue;
        const std::string prev = i ? words[i - 1] : std::string();
        if (prev == ":") continue;  // a value label's name
        if (var_find_exact(w.c_str()) <= 0) {
            *any_new = true;
            continue;
        }
        if (linked(prev) || linked(word(i + 1))) continue;
        drop[i] = true;
        if (i && var_type_code(prev.c_str())) drop[i - 1] = true;
    }
    bool dropped = false;
    for (bool d : drop) dropped = dropped || d;
    if (!*any_new || !dropped) return std::string();
    std::string line;
    for (size_t i = 0; i < words.size(); i++)
        if (!drop[i]) line += words[i] + " ";
    return line + rest;
}

}  // namespace

namespace {

struct input_run {
    int mode;                // MODE_*
    int automatic;           // add unknown texts to value labels
    txt_vartab vt;           // the variables input, with their labels
    int64_t start_n;         // observations before the input
};

void print_prompt(int64_t i)
{
    const uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_printf("%3lld", (long long)i);
    out_msg_class = saved;
    out_flush_if_visible();
}

// Stores one typed line in observation i; false when a value could not be read.
bool store_line(input_run* run, const std::vector<std::string>& values, int64_t i)
{
    bool ok = true;
    for (int p = 0; p < run->vt.n; ++p) {
        const int v = run->vt.vars[p];
        std::string text = p < (int)values.size() ? values[(size_t)p] : std::string();
        if (is_string_var(v)) {
            ds_put_str(ds_current, i, v, text.c_str() + (text[0] == '"' ? 1 : 0));
            continue;
        }
        std::vector<char> buf(text.begin(), text.end());
        buf.push_back('\0');
        double x;
        if (txt_field_value(buf.data(), &run->vt, p, run->automatic, 0, &x) < 0) ok = false;
        ds_put_num(x, i, ds_current, v);
    }
    return ok;
}

// Asks for observations from first on; 0 at "end", else the code that ended
// the input. *stopped is the observation at which it stopped.
int input_loop(input_run* run, int64_t first, int64_t* stopped)
{
    dataset* ds = ds_current;
    std::vector<char> line((size_t)kern_line_len + 1);
    // Set while observation i was added by this loop: it stays added while
    // the same observation is asked for again after a refused line.
    bool added = false;
    for (int64_t i = first;; ) {
        *stopped = i;
        if (run->mode == MODE_FILL && i > ds->n) return 0;
        if (i > ds->n) {
            const int rc = ds_add_obs(ds, i - ds->n, 1);
            if (rc) return rc;
            added = true;
        }
        print_prompt(i);
        if (gui_read_line(line.data(), (int)line.size(), GUI_READ_FROM_FILE, 0)) {
            const uint8_t saved = out_msg_class;
            out_msg_class = OUT_TEXT;
            out_newline();
            out_msg_class = saved;
            if (added) ds_truncate_obs(ds, i - 1);
            return g_break.pending ? g_break.pending : rc_message(RC_END_OF_FILE);
        }
        const std::vector<std::string> values = split_values(line.data());
        if (!values.empty() && values[0] == "end") {
            if (added) ds_truncate_obs(ds, i - 1);
            return 0;
        }
        if (store_line(run, values, i)) {
            ++i;
            added = false;
        }
    }
}

}  // namespace

int txt_cmd_input(int)
{
    dataset* ds = ds_current;
    if (parse_has_clear_opt(&g_tok) && (ds->k > 0 || ds->n > 0)) ds_clear(0);
    // The estimation-sample marker takes no typed values: it goes last, so
    // that the variables input are the ones before it.
    const int esample = var_esample_index();
    if (esample && esample != ds->k) var_move(esample, ds->k, nullptr, 0);
    const int k0 = ds->k;
    const int typed_k = esample ? ds->k - 1 : ds->k;
    bool any_new = false;
    // the line read while the command runs, when existing names are left out
    static std::string new_names;
    new_names = new_names_line(&any_new);
    if (!new_names.empty()) tok_begin(&g_tok, new_names.c_str());
    const bool existing = !any_new;

    parse_ctx* ctx = &g_parse;
    ctx->existing_vars = existing ? 1 : 0;
    ctx->varlist_elem = existing ? ELEM_OPTIONAL : ELEM_REQUIRED;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int label = parse_opt_flag(&g_tok, ctx, "label", 1, 0);
    const int automatic = parse_opt_flag(&g_tok, ctx, "automatic", 1, 0);
    parse_opt_flag(&g_tok, ctx, "clear", 5, 0);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    if (ctx->nvars > g_set.maxvar) return rc_message(RC_TOO_MANY_VARS);

    input_run run{};
    run.automatic = automatic;
    run.start_n = ds->n;
    std::vector<int32_t> vars;
    const bool created = ds->k > k0;
    if (!created) {
        if (typed_k == 0) return rc_message(RC_NOTHING_TO_INPUT);
        for (int v = 1; v <= typed_k; ++v) vars.push_back(v);
        run.mode = MODE_APPEND;
    } else {
        for (int v = k0 + 1; v <= ds->k; ++v) vars.push_back(v);
        run.mode = (ds->n == 0 && k0 == 0) ? MODE_NEW : MODE_FILL;
        ds_note_data_changed();
    }
    run.vt = txt_vartab{vars.data(), (int)vars.size(), nullptr};
    if (label || automatic) {
        rc = txt_labels_build(&run.vt);
        if (rc) return rc;
    }
    ctx->nvars = (int)vars.size();
    for (size_t j = 0; j < vars.size(); ++j) ctx->vars[j] = vars[j];
    rc = clist_header(ctx, 1);
    if (rc) {
        txt_labels_free(&run.vt);
        return rc;
    }

    int64_t stopped = 0;
    const int64_t first = run.mode == MODE_FILL ? 1 : ds->n + 1;
    rc = input_loop(&run, first, &stopped);
    txt_labels_free(&run.vt);

    if (run.mode == MODE_APPEND) {
        if (ds->n != run.start_n) {
            ds_note_data_changed();
            if (ds->sortlist) ds->sortlist[0] = 0;
            if (esample)
                for (int64_t i = run.start_n + 1; i <= ds->n; ++i) ds_put_num(0.0, i, ds, ds->k);
        }
        if (automatic) txt_widen_label_formats();
    } else if (run.mode == MODE_NEW) {
        if (ds->n == 0) {
            ds_change_counter = 0;
        } else {
            ds_kept_vars = ds->k;
            if (automatic) txt_widen_label_formats();
        }
        if (ds->sortlist) ds->sortlist[0] = 0;
    } else {
        for (int64_t i = stopped; i <= ds->n; ++i)
            for (int32_t v : vars) {
                if (is_string_var(v)) ds_put_str(ds, i, v, "");
                else ds_put_num(MISSING_DOT, i, ds, v);
            }
        ds_kept_vars = ds->k;
        if (automatic) txt_widen_label_formats();
    }
    return rc;
}
