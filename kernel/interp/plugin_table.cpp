// The callback table that plugins see: one function per slot of
// plugin_api.h, each a thin bridge onto the output engine, the tokenizer,
// macros, scalars, the dataset and the math kernels. Entries report failures
// only through their results. The matrix entries are in plugin_matrix.cpp.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/mathf.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/lang/parse.h"
#include "kernel/interp/plugin.h"
#include "kernel/interp/plugin_int.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/tsop.h"
#include "kernel/output/name_report.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/system/scalars.h"
#include "kernel/system/settings/settings.h"

orvex_plugin_table plugin_table = {};
plugin_call_state g_plugin_call = {0, nullptr, 1, 0, 0};

namespace {

enum {
    STR_CELL_MAX = 244,      // longest text stored into a string cell
    UNIFORM_MULT = 69069,
    UNIFORM_SEED = 1001
};
constexpr double TWO_31 = 2147483648.0;

// The short separator set of next_token kind 2.
const char SEP_SHORT[] = " \"'`;,<>()=[]{}|";

uint32_t g_uniform_state = UNIFORM_SEED;

bool obs_ok(int i)
{
    return i >= 1 && i <= ds_nobs();
}

bool listed_ok(int j)
{
    return j >= 1 && j <= g_plugin_call.nvars;
}

int listed_var(int j)
{
    return g_plugin_call.vars[j - 1];
}

bool dataset_var_ok(int v)
{
    return v >= 1 && v <= ds_nvars();
}

// ---- output and input ----

void cb_print_markup(const char* text)
{
    out_print_qmrk(text);
}

void cb_print_plain(const char* text)
{
    out_print_text(text);
}

int cb_flush()
{
    out_flush_if_visible();
    return out_msg_class;
}

void cb_set_class(int cls)
{
    if (cls < OUT_RESULT || cls > OUT_COMMAND) return;
    out_msg_class = (uint8_t)cls;
    out_set_class_color();
}

int cb_read_line(char* buf, int max)
{
    if (!buf || max < 1) return 1;
    buf[0] = '\0';
    gui_read_line(buf, max, 0, 0);
    return buf[0] ? 0 : 1;
}

int cb_poll()
{
    poll_step();
    return g_break.pending;
}

int cb_poll_now()
{
    gui_poll_if_input();
    return g_break.pending;
}

char* cb_format_number(char* buf, const char* fmt, double x)
{
    if (!buf) return nullptr;
    return fmt_number_to_buffer(fmt, x, buf);
}

char* cb_format_grid(char* fmt, char* buf, double x, int* len)
{
    if (buf) {
        fmt_number_for_gui(x, fmt, nullptr, buf);
        if (len) *len = (int)std::strlen(buf);
    }
    return fmt;
}

char* cb_next_token(char* buf, int kind)
{
    const char* seps = kind == 1   ? TOK_SEP_CMD
                       : kind == 2 ? SEP_SHORT
                       : kind == 3 ? PARSE_SEP_WORD
                                   : nullptr;
    if (!seps) {
        buf[0] = '\0';
        return buf;
    }
    const char* tok = tok_next(&g_tok, seps);
    std::memcpy(buf, tok, std::strlen(tok) + 1);
    return buf;
}

// ---- macros and scalars ----

int cb_macro_save(const char* name, const char* value)
{
    if (name_check(name, 0)) return RC_SYNTAX;
    return macro_set(name, value ? value : "");
}

int cb_macro_use(const char* name, char* buf, int size)
{
    if (name_check(name, 0)) return RC_SYNTAX;
    if (buf && size > 0) macro_get_n(name, buf, size);
    return 0;
}

int cb_scalar_use(const char* name, double* out)
{
    if (name_check(name, 0)) return RC_SYNTAX;
    return res_scalar_get(0, name, out);
}

int cb_scalar_save_value(const char* name, double x)
{
    if (name_check(name, 0)) return RC_SYNTAX;
    return res_scalar_set(name, x);
}

int cb_scalar_save(const char* name, double* value)
{
    return cb_scalar_save_value(name, *value);
}

// ---- the dataset ----

double cb_raw_value(int v, int i)
{
    return ds_get_num(i, ds_current, v);
}

double cb_checked_value(int v, int i)
{
    if (!dataset_var_ok(v) || !obs_ok(i)) return MISSING_DOT;
    return ds_get_num(i, ds_current, v);
}

int cb_nobs()
{
    return (int)ds_nobs();
}

int cb_nvars()
{
    return ds_nvars();
}

int cb_is_missing(double x)
{
    return is_missing(x) ? 1 : 0;
}

// The listed index (1-based) of the variable a name finds, or 0 when the
// name finds no variable or the variable is not among those listed. With
// exact nonzero (or varabbrev off) the name must be exact.
int cb_var_lookup(const char* name, int exact)
{
    const int no_abbrev = exact || !g_set.varabbrev;
    int v = no_abbrev ? var_find_exact(name) : 0;
    if (!no_abbrev) {
        const int k = ds_nvars();
        for (int c = 1; c <= k; c++) {
            const char* vn = ds_current->names[c - 1];
            if (std::strcmp(vn, name) == 0) {
                v = c;
                break;
            }
            if (std::strncmp(vn, name, std::strlen(name)) == 0) {
                if (v) {
                    v = -1;  // ambiguous unless an exact name turns up
                    continue;
                }
                v = c;
            }
        }
    }
    if (v <= 0) return 0;
    for (int j = 1; j <= g_plugin_call.nvars; j++)
        if (listed_var(j) == v) return j;
    return 0;
}

int cb_is_string(int v)
{
    if (!dataset_var_ok(v)) return 0;
    const int t = ds_current->types[v - 1];
    return t >= 1 && t <= ST_STR_MAX ? 1 : 0;
}

char* cb_abbreviate(char* buf, double width)
{
    char* s = buf;
    while (*s == ' ') s++;
    size_t n = std::strlen(s);
    while (n > 0 && s[n - 1] == ' ') n--;
    std::memmove(buf, s, n);
    buf[n] = '\0';
    if (is_missing(width) || !buf[0]) return buf;
    const char* shown = tsop_abbrev_name(buf, (int)width);
    std::memmove(buf, shown, std::strlen(shown) + 1);
    return buf;
}

int cb_raw_store(int v, int i, double x)
{
    ds_put_num(x, i, ds_current, v);
    return 0;
}

int cb_store(int j, int i, double x)
{
    if (!listed_ok(j) || !obs_ok(i)) return RC_OUT_OF_RANGE;
    ds_put_num(x, i, ds_current, listed_var(j));
    return 0;
}

int cb_string_store(int j, int i, const char* text)
{
    // Unchecked by the interface; indexes outside the data are ignored here
    // so that nothing outside the data is ever written.
    if (!listed_ok(j) || !obs_ok(i)) return 0;
    const int v = listed_var(j);
    const int t = ds_current->types[v - 1];
    if (t < 1 || t > ST_STR_MAX) return 0;
    char cut[STR_CELL_MAX + 1];
    std::snprintf(cut, sizeof cut, "%s", text);
    ds_put_str(ds_current, i, v, cut);
    return 0;
}

int cb_if_passes(int i)
{
    if (!g_plugin_call.has_if) return 1;
    return parse_obs_if_ok_ctx(&g_parse, i);
}

int cb_first_obs()
{
    return (int)g_plugin_call.first_obs;
}

int cb_last_obs()
{
    return (int)g_plugin_call.last_obs;
}

int cb_nlisted()
{
    return g_plugin_call.nvars;
}

void cb_print_error(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
}

int cb_value(int j, int i, double* out)
{
    if (!listed_ok(j) || !obs_ok(i)) return RC_OUT_OF_RANGE;
    *out = ds_get_num(i, ds_current, listed_var(j));
    return 0;
}

int cb_value_unchecked(int j, int i, double* out)
{
    if (listed_ok(j) && obs_ok(i)) *out = ds_get_num(i, ds_current, listed_var(j));
    return 0;
}

int cb_string_value(int j, int i, char* buf)
{
    buf[0] = '\0';
    if (listed_ok(j) && obs_ok(i)) ds_get_str(i, ds_current, buf, listed_var(j));
    return 0;
}

// ---- math ----

double cb_round(double x, double unit)
{
    return mathf_round(x, unit);
}

double cb_sqrt(double x)
{
    return is_missing(x) ? MISSING_DOT : mathf_sqrt(x);
}

double cb_pow(double x, double y)
{
    return is_missing(x) || is_missing(y) ? MISSING_DOT : mathf_pow(x, y);
}

double cb_ln(double x)
{
    return is_missing(x) ? MISSING_DOT : mathf_ln(x);
}

double cb_exp(double x)
{
    return mathf_exp(x);
}

double cb_uniform()
{
    g_uniform_state = (uint32_t)(((uint64_t)g_uniform_state * UNIFORM_MULT) % (uint64_t)TWO_31);
    return g_uniform_state / TWO_31;
}

}  // namespace

void fill_plugin_callbacks()
{
    orvex_plugin_table& t = plugin_table;
    t.print_markup = cb_print_markup;
    t.print_plain = cb_print_plain;
    t.flush = cb_flush;
    t.set_class = cb_set_class;
    t.read_line = cb_read_line;
    t.poll = cb_poll;
    t.poll_now = cb_poll_now;
    t.format_number = cb_format_number;
    t.format_grid = cb_format_grid;
    t.next_token = cb_next_token;
    t.macro_save = cb_macro_save;
    t.macro_use = cb_macro_use;
    t.scalar_use = cb_scalar_use;
    t.scalar_save = cb_scalar_save;
    plugin_fill_matrix_callbacks(&t);
    t.matsize = g_set.matsize;
    t.raw_value = cb_raw_value;
    t.checked_value = cb_checked_value;
    t.nobs = cb_nobs;
    t.nvars = cb_nvars;
    t.unset = nullptr;
    t.missing = MISSING_DOT;
    t.is_missing = cb_is_missing;
    t.var_lookup = cb_var_lookup;
    t.is_string = cb_is_string;
    t.abbreviate = cb_abbreviate;
    t.break_code = &g_break.pending;
    t.round = cb_round;
    t.sqrt = cb_sqrt;
    t.pow = cb_pow;
    t.ln = cb_ln;
    t.exp = cb_exp;
    t.uniform = cb_uniform;
    t.raw_store = cb_raw_store;
    t.store = cb_store;
    t.string_store = cb_string_store;
    t.if_passes = cb_if_passes;
    t.first_obs = cb_first_obs;
    t.last_obs = cb_last_obs;
    t.nlisted = cb_nlisted;
    t.print_error = cb_print_error;
    t.value = cb_value;
    t.value_unchecked = cb_value_unchecked;
    t.scalar_save_value = cb_scalar_save_value;
    t.string_value = cb_string_value;
}
