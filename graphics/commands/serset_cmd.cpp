// The `serset` command: makes sersets from the dataset, chooses the current
// one, lists, sorts, summarises and discards them, loads one back into the
// dataset, and derives median-band and cubic-spline sersets.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/commands/commands.h"
#include "graphics/commands/serset.h"
#include "graphics/commands/serset_derive.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/numlist.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_reload.h"
#include "kernel/data/summarize.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/tsop.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/files/tempnames.h"

namespace {

// The four OMIT_ codes are the values of create_plan::omit, and a plan holds one of them. SORT_MAX
// limits the keys of both create's sort() option and the sort subcommand.
enum { OMIT_ANY = 1, OMIT_ALL = 2, OMIT_DUP = 3, OMIT_NOTHING = 4, SORT_MAX = 10 };

// Returns its own message with the syntax code, so a subcommand that needs a current serset can
// end with this call before it has changed anything.
int no_serset()
{
    out_print_error("no serset in use\n");
    return RC_SYNTAX;
}

// The words of the line from here on: 0 when none, else 198.
int rest_empty()
{
    // The check consumes a word, so it belongs after a subcommand has read its own arguments.
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (w && *w) return rc_message(RC_SYNTAX);
    return 0;
}

// Finishes a command that may have hit a failure of the temporary files.
int io_result(int rc)
{
    // The pending code is taken even when rc is already set. Left in the store, it would be
    // reported by a later command that had no failure of its own. When both are set, rc wins and
    // no second message is printed.
    int io = ser_take_io_rc();
    if (rc) return rc;
    return io ? rc_message(io) : 0;
}

// ---- the words of the subcommands ----

bool abbrev(const char* w, const char* full, int min)
{
    // For example, with full "summarize" and min 2, "su" and "summ" match, while "s" is too short
    // and "sux" differs at the third letter. A word longer than full never matches, which keeps
    // "create_xmedians" from being taken for "create".
    size_t n = strlen(w);
    return n >= (size_t)min && n <= strlen(full) && strncmp(w, full, n) == 0;
}

// Accepts one optional sign followed by at least one digit; the empty word and a lone sign are
// refused. The length is not checked here, so callers limit it before they convert the word.
bool is_integer_word(const char* w)
{
    const char* p = w;
    if (*p == '-' || *p == '+') p++;
    if (!*p) return false;
    for (; *p; p++)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// ---- create ----

struct create_plan {
    // nvars is the length of vars, types and vals, which share one index j. The entries of vars
    // are 1-based dataset numbers, whereas j is also the 0-based serset field.
    int nvars;
    std::vector<int> vars;     // dataset variables holding the values
    std::vector<int> types;    // their storage types
    // Entries of string variables are never written by keep_obs and keep the missing value
    // cmd_create gave them, so ser_put_stored leaves their minima and maxima alone.
    std::vector<double> vals;  // the numeric values of the observation at hand
    int omit;                  // OMIT_*
    // Carries state from one observation to the next, so the omitdupmiss rule depends on keep_obs
    // seeing the observations in dataset order.
    bool last_allmiss;         // omitdupmiss: the last kept row had no value
};

// Reads the numeric values of obs into p.vals and tells whether the omit
// rule keeps the observation.
bool keep_obs(create_plan& p, int64_t obs)
{
    // Both counts cover numeric variables only; string variables have no part in the omit rules.
    int numeric = 0, missing = 0;
    for (int j = 0; j < p.nvars; j++) {
        int t = p.types[(size_t)j];
        if (t < 245) continue;
        numeric++;
        double x = ds_num_at(ds_cell_addr(ds_current, obs, p.vars[(size_t)j]), t);
        // The values are stored even when the observation is then refused. add_row_of relies on
        // this call having been made for the same observation just before it.
        p.vals[(size_t)j] = x;
        if (is_missing(x)) missing++;
    }
    bool allmiss = missing == numeric;
    switch (p.omit) {
    case OMIT_NOTHING: return true;
    case OMIT_ANY: return missing == 0;
    case OMIT_ALL: return !allmiss;
    default:
        // A run of observations with all values missing is reduced to its first. If observations
        // 3, 4 and 5 are all missing and 6 is not, then 3 is kept, 4 and 5 are refused, and 6
        // resets the flag so that a later run again keeps one row.
        if (allmiss) {
            if (p.last_allmiss) return false;
            p.last_allmiss = true;
            return true;
        }
        p.last_allmiss = false;
        return true;
    }
}

// Adds obs as a row; the cells are copied as stored (the serset's fields
// have the variables' types), p.vals holding their values.
int add_row_of(const create_plan& p, int64_t obs)
{
    unsigned char* row = ser_append_row();
    // Taking the pending code here hands it to ser_finish_new through rc, and that call prints the
    // message for an I/O failure and discards the serset.
    if (!row) return ser_take_io_rc();
    for (int j = 0; j < p.nvars; j++)
        ser_put_stored(row, j, ds_cell_addr(ds_current, obs, p.vars[(size_t)j]), p.vals[(size_t)j]);
    return 0;
}

// Orders observation numbers by the values of the sort variables.
void sort_obs_numbers(std::vector<int64_t>& obs, const std::vector<int>& keys)
{
    // Observations that tie on every key keep their dataset order because the sort is stable. Only
    // the numbers are moved; the dataset itself is not reordered.
    std::stable_sort(obs.begin(), obs.end(), [&](int64_t a, int64_t b) {
        for (int v : keys) {
            int t = ds_current->types[v - 1];
            if (t <= 244) {
                // String cells are compared over their full storage width t, as unsigned bytes;
                // the first key that differs decides.
                int c = memcmp(ds_cell_addr(ds_current, a, v), ds_cell_addr(ds_current, b, v), (size_t)t);
                if (c) return c < 0;
            } else {
                double x = ds_get_num(a, ds_current, v), y = ds_get_num(b, ds_current, v);
                if (x != y) return x < y;
            }
        }
        return false;
    });
}

// Works in two stages: the whole command line is checked first, then the serset is built row by
// row. The current serset is closed only at ser_reset, so a mistake in the options leaves it in
// place.
int cmd_create()
{
    res_clear_r();
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->existing_vars = 1;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->if_elem = ELEM_OPTIONAL;
    ctx->in_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    // This limit is what allows the result of ser_add_var to be ignored below: with at most 100
    // variables it cannot run out of room.
    if (ctx->nvars > SER_MAX_VARS) return rc_message(RC_TOO_MANY_VARS);
    int anymiss = parse_opt_flag(&g_tok, ctx, "omitanymiss", 8, 0) == 1;
    int allmiss = parse_opt_flag(&g_tok, ctx, "omitallmiss", 8, 0) == 1;
    int dupmiss = parse_opt_flag(&g_tok, ctx, "omitdupmiss", 8, 0) == 1;
    int nothing = parse_opt_flag(&g_tok, ctx, "omitnothing", 5, 0) == 1;
    int32_t sortvars[SORT_MAX + 1];
    int nsort = parse_opt_newvar(&g_tok, ctx, "sort", 4, sortvars, SORT_MAX);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    // Each flag is 0 or 1, so the sum counts the options given, and two or more of them conflict.
    if (anymiss + allmiss + dupmiss + nothing > 1) {
        out_msg_class = OUT_ERROR;
        out_print_qmrk("{p}may only specify one of options omitanymiss, omitallmiss, omitdupmiss, and "
                       "omitnothing{p_end}\n");
        return RC_SYNTAX;
    }
    create_plan plan;
    // With none of the four options given the rule is OMIT_DUP, the same as with omitdupmiss.
    plan.omit = anymiss ? OMIT_ANY : allmiss ? OMIT_ALL : nothing ? OMIT_NOTHING : OMIT_DUP;
    plan.nvars = ctx->nvars;
    std::vector<std::string> names;
    // The names are collected before tsop_make_vars runs, while types and formats are read through
    // ctx->vars afterwards. The order matters because the serset is to carry the names as they
    // stood before that call.
    for (int i = 0; i < ctx->nvars; i++) names.emplace_back(tsop_var_name(i));
    if (ctx->ts_nrecs > 0 && ((rc = tsop_load_settings()) || (rc = tsop_make_vars(ctx)))) return rc;
    ser_reset();
    for (int i = 0; i < ctx->nvars; i++) {
        int v = ctx->vars[i];
        plan.vars.push_back(v);
        ser_add_var(names[(size_t)i].c_str(), ds_current->types[v - 1], ds_current->formats[v - 1]);
    }
    // The header must be complete at this point, since ser_new stores it and rows can be appended
    // only to a current serset.
    if ((rc = ser_new())) return rc;

    plan.last_allmiss = false;
    // Every entry starts as missing, and those of string variables stay so.
    plan.vals.assign((size_t)plan.nvars, MISSING_DOT);
    for (int v : plan.vars) plan.types.push_back(ds_current->types[v - 1]);
    std::vector<int64_t> kept;
    // The range is cut to the observations that exist, so no cell beyond the end of the dataset is
    // addressed.
    int64_t last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    bool has_if = ctx->if_given;
    for (int64_t obs = ctx->first_obs; obs <= last && rc == 0; obs++) {
        // Polls on every hundredth observation of the range: with first_obs 1 that is at 100, 200
        // and so on. A nonzero code ends the loop, skips the sorting and reaches ser_finish_new,
        // which discards the partly filled serset.
        if (((obs - ctx->first_obs) % 100) == 99 && (rc = poll_step())) break;
        if (has_if && !parse_obs_if_ok(obs)) continue;
        if (!keep_obs(plan, obs)) continue;
        // With sort() only the observation number is remembered, because rows are appended in
        // their final order and that is known only after the last observation has been tested.
        if (nsort > 0) kept.push_back(obs);
        else rc = add_row_of(plan, obs);
    }
    if (!rc && nsort > 0) {
        std::vector<int> keys(sortvars, sortvars + nsort);
        sort_obs_numbers(kept, keys);
        for (int64_t obs : kept) {
            // Called again only to refill plan.vals, which by now holds the values of the last
            // observation tested. Its answer is ignored because the choice was made in dataset
            // order, and repeating the omitdupmiss rule in sorted order would give a different
            // one.
            keep_obs(plan, obs);
            if ((rc = add_row_of(plan, obs))) break;
        }
    }
    // Reached on success and on failure alike, so that a serset created by ser_new is either
    // finished or discarded.
    return ser_finish_new(rc);
}

// ---- set, drop, dir, dump ----

int cmd_set(const char* word)
{
    res_clear_r();
    if (!is_integer_word(word)) return rc_message(RC_SYNTAX);
    int rc = rest_empty();
    if (rc) return rc;
    // A word of up to nine characters is at most 999999999 and fits an int. A longer one becomes
    // -1, which ser_open refuses as out of range, so a huge number cannot wrap round to a valid
    // id.
    long id = strlen(word) > 9 ? -1 : strtol(word, nullptr, 10);
    if (ser_open((int)id)) {
        char msg[64];
        snprintf(msg, sizeof msg, "series %ld not found\n", id);
        out_print_error(msg);
        return RC_NOT_FOUND;
    }
    ser_post_results();
    return 0;
}

// Has three forms: no word discards the current serset, _all discards every one, and otherwise the
// word begins a list of ids.
int cmd_drop()
{
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (!w || !*w) {
        if (!g_ser.inuse) return no_serset();
        ser_discard_current();
        return 0;
    }
    if (strcmp(w, "_all") == 0) {
        int rc = rest_empty();
        if (rc) return rc;
        ser_clear_all();
        return 0;
    }
    // The word already read is the start of the number list, so it is put back for
    // numlist_ints_core to read.
    tok_unget(&g_tok);
    static int ids[SER_MAX_SETS];
    // The bounds admit ids 0 to 1999, and the array has one place for each slot of the store.
    int n = numlist_ints_core(&g_tok, ids, 1, SER_MAX_SETS, NUMLIST_LO_INCL | NUMLIST_HI_INCL, 0,
                              SER_MAX_SETS - 1, nullptr);
    if (n < 0) return rc_message(RC_SYNTAX);
    // The result is ignored, so an id whose slot is free, or that was already discarded earlier in
    // the list, is passed over without an error.
    for (int i = 0; i < n; i++) ser_discard(ids[i]);
    return rest_empty();
}

// Reads everything from the header in memory, so the serset to be listed must be current. The
// smaller indent for ids of 10 and above makes up for their extra digit.
void print_dir_entry(int id)
{
    out_qmrkf("\n%s{res}%d.  {txt}%d observation%s on %d variable%s", id < 10 ? "{p 2 6}" : "{p 1 6}",
              id, g_ser.h.N, g_ser.h.N == 1 ? "" : "s", g_ser.h.k, g_ser.h.k == 1 ? "" : "s");
    if (g_ser.h.k > 0) {
        out_print_qmrk("{break}");
        for (int j = 0; j < g_ser.h.k; j++) {
            std::string name = g_ser.h.name[j];
            out_print_text(name.c_str());
            out_print_qmrk("\n");
        }
    }
    out_print_qmrk("{p_end}\n");
}

// Opens each serset in turn to get at its header, which is why the current id is remembered first
// and restored at the end, also after a break.
int cmd_dir()
{
    int rc = rest_empty();
    if (rc) return rc;
    int was = ser_current_id();
    for (int id = 0; id < SER_MAX_SETS && rc == 0; id++) {
        if (g_ser.seq[id] == 0) continue;
        if ((rc = poll_step())) break;
        // A serset that cannot be opened has just been freed by ser_open, so the listing goes on
        // without it.
        if (ser_open(id)) continue;
        out_msg_class = OUT_TEXT;
        print_dir_entry(id);
    }
    ser_switch(was);
    return io_result(rc);
}

// Numbers are shown in a fixed format, not in the variable's own display format.
void dump_value(int64_t i, int j)
{
    int t = g_ser.h.type[j];
    if (t <= 244) {
        char buf[SER_STRING_MAX + 1];
        out_printf("  %s", ser_string(i, j, buf));
    } else {
        char num[FMT_RESULT_BYTES];
        fmt_number_to_buffer("%9.0g", ser_value(i, j), num);
        out_printf("  %s", num);
    }
}

// Prints the slot table first and stops there when no serset is current, since the header, offsets
// and rows describe the current one only.
int cmd_dump()
{
    out_msg_class = OUT_TEXT;
    out_print_text("\ntoc:\n");
    for (int id = 0; id < SER_MAX_SETS; id++)
        if (g_ser.seq[id]) out_printf("%d.  %d %d\n", id, g_ser.seq[id], g_ser.created[id]);
    out_printf("\nser_inuse = %d\n", g_ser.inuse);
    if (!g_ser.inuse) return 0;
    // A reference to the live header, valid throughout because the loops below read rows but do
    // not switch sersets.
    const serset_header& h = g_ser.h;
    out_printf("\nHeader:\nnv=%d  no=%d  dirty=%d\n", h.k, h.N, h.changed);
    for (int j = 0; j < h.k; j++) {
        char lo[FMT_RESULT_BYTES], hi[FMT_RESULT_BYTES];
        fmt_number_to_buffer("%9.0g", h.min[j], lo);
        fmt_number_to_buffer("%9.0g", h.max[j], hi);
        if (h.type[j] <= 244)
            out_printf("%02d.  |%s| type=str%d min=%s max=%s\n", j, h.name[j], h.type[j], lo, hi);
        else
            out_printf("%02d.  |%s| type=%c min=%s max=%s\n", j, h.name[j], h.type[j], lo, hi);
    }
    out_printf("\nStat:\ntocidx=%d fobs=%d lrecl=%d dirty=%d\n", g_ser.id, g_ser.fobs, g_ser.width,
               g_ser.window_changed);
    out_printf("fd=%d fn=|%s|\noffsets =", g_ser.fd, g_ser.fname);
    for (int j = 0; j < h.k; j++) out_printf(" %d", g_ser.offset[j]);
    out_print_text("\nData:\n");
    for (int64_t i = 0; i < h.N; i++) {
        int rc = poll_step();
        if (rc) return rc;
        out_printf("%3d.", (int)i);
        for (int j = 0; j < h.k; j++) dump_value(i, j);
        out_print_text("\n");
    }
    out_print_text("\n");
    // ser_value has no way to return a read failure, so one that occurred among the rows is picked
    // up from the store here.
    return io_result(0);
}

// ---- use ----

// The dataset name of serset variable j: operators' dots become "_" and a
// taken name gets the first free numeric suffix.
void use_name(const char* sname, char* out)
{
    char base[33];
    // Cuts the name to 32 characters; a serset name can have up to 53.
    snprintf(base, sizeof base, "%s", sname);
    // Names that begin with two underscores are replaced by a fresh temporary name instead of
    // being adapted.
    if (base[0] == '_' && base[1] == '_') {
        file_new_tempname(out);
        return;
    }
    for (char* p = base; *p; p++)
        if (*p == '.') *p = '_';
    snprintf(out, 33, "%s", base);
    for (int s = 1; var_find_exact(out); s++) {
        char suffix[16];
        // n is the length of the suffix, and the base is shortened to make room for it. A taken
        // name of 32 characters becomes its first 31 followed by 1, and with suffix 10 its first
        // 30 followed by 10, so the result stays within 32.
        int n = snprintf(suffix, sizeof suffix, "%d", s);
        snprintf(out, 33, "%.*s%s", 32 - n, base, suffix);
    }
}

// Builds the dataset in three steps, variables, observations, then cells. Once ds_reload_begin has
// succeeded, every way out passes through ds_reload_end, with the failure code or with 0.
int cmd_use()
{
    res_clear_r();
    tok_state ts;
    int rc = parse_options_only(&g_parse, &ts, g_tok.pos);
    if (rc) return rc;
    int clear = parse_opt_flag(&ts, &g_parse, "clear", 5, 0) == 1;
    if ((rc = parse_opts_unused(&ts, &g_parse))) return rc;
    if (!g_ser.inuse) return no_serset();
    // Without the clear option, unsaved changes in memory stop the load before anything has been
    // set aside.
    if (!clear && ds_change_counter > 0) return rc_message(RC_DATA_IN_MEMORY);
    // The data in memory are held aside and come back if the load fails.
    ds_reload held{};
    if ((rc = ds_reload_begin(&held, true))) return rc;
    int k0 = ds_current->k;
    for (int j = 0; j < g_ser.h.k; j++) {
        char name[40];
        // The name is chosen after the earlier variables were added, so two serset names that
        // become equal, such as a.b and a_b, end up as a_b and a_b1.
        use_name(g_ser.h.name[j], name);
        if ((rc = ds_add_var(ds_current, name, g_ser.h.type[j], g_ser.h.format[j]))) {
            ds_drop_vars_from(ds_current, k0, 1);
            return ds_reload_end(&held, rc);
        }
    }
    int64_t n = g_ser.h.N;
    if (n > 0 && (rc = ds_add_obs(ds_current, n, 0))) {
        ds_drop_vars_from(ds_current, k0, 1);
        return ds_reload_end(&held, rc);
    }
    for (int64_t i = 0; i < n; i++) {
        const unsigned char* row = ser_row(i);
        if (!row) {
            ds_clear(0);
            // Given a nonzero code, io_result clears the pending failure and prints nothing, so
            // the message comes once, from rc_message.
            return ds_reload_end(&held, io_result(RC_IO) ? rc_message(RC_IO) : RC_IO);
        }
        for (int j = 0; j < g_ser.h.k; j++)
            memcpy(ds_cell_addr(ds_current, i + 1, k0 + j + 1), row + g_ser.offset[j],
                   (size_t)ser_type_width(g_ser.h.type[j]));
    }
    ds_reload_end(&held, 0);
    ds_kept_vars = ds_current->k;
    ds_note_data_changed();  // the data loaded are saved nowhere
    std::string list;
    for (int v = 1; v <= ds_current->k; v++) {
        if (!list.empty()) list += ' ';
        // The names are read back from the dataset, so r(varnames) shows them as use_name changed
        // them.
        list += ds_current->names[v - 1];
    }
    if (!list.empty()) res_set_r_macro("varnames", list.c_str(), RES_VISIBLE);
    return 0;
}

// ---- sort and summarize ----

// Compares field j of two rows in the dataset's order (numbers ascending,
// then the missing values; strings by unsigned bytes).
int compare_field(const unsigned char* a, const unsigned char* b, int j)
{
    int t = g_ser.h.type[j];
    const unsigned char* pa = a + g_ser.offset[j];
    const unsigned char* pb = b + g_ser.offset[j];
    // The full field width is compared, so a difference in any byte of the field counts.
    if (t <= 244) return memcmp(pa, pb, (size_t)t);
    double x = ds_num_at(pa, t), y = ds_num_at(pb, t);
    return x < y ? -1 : x > y ? 1 : 0;
}

// Returns 0 with the index in out, or a positive code. A missing word gives 1 with no message
// printed, and cmd_summarize and read_two_vars turn that into the syntax error.
int read_serset_var(int* out)
{
    const char* w = tok_next(&g_tok, PARSE_SEP_WORD);
    if (!w || !*w) return 1;
    int j = ser_varnum(w);
    if (j < 0) return j == -1 ? 1 : -j;
    *out = j;
    return 0;
}

// Copies all rows into memory, sorts a list of row numbers and writes the rows back in that order.
// The copy is needed because the window may hold only part of the file and the rows are
// overwritten while others are still to be placed.
int cmd_sort()
{
    if (!g_ser.inuse) return no_serset();
    std::vector<int> keys;
    for (;;) {
        const char* w = tok_next(&g_tok, PARSE_SEP_WORD);
        if (!w || !*w) break;
        // Tested before the word is looked up, so an eleventh key is refused whatever it names.
        if (keys.size() == SORT_MAX) return rc_message(RC_TOO_MANY_VARS);
        int j = ser_varnum(w);
        if (j < 0) return j == -1 ? 1 : -j;
        keys.push_back(j);
    }
    int64_t n = g_ser.h.N, w = g_ser.width;
    if (n == 0) return 0;
    std::vector<unsigned char> rows((size_t)(n * w));
    for (int64_t i = 0; i < n; i++) {
        const unsigned char* row = ser_row(i);
        if (!row) return io_result(RC_IO) ? rc_message(RC_IO) : RC_IO;
        memcpy(&rows[(size_t)(i * w)], row, (size_t)w);
    }
    // order[i] will be the old number of the row that belongs at place i. Sorting these numbers
    // avoids moving whole rows during the sort.
    std::vector<int64_t> order((size_t)n);
    for (int64_t i = 0; i < n; i++) order[(size_t)i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int64_t a, int64_t b) {
        for (int j : keys) {
            int c = compare_field(&rows[(size_t)(a * w)], &rows[(size_t)(b * w)], j);
            if (c) return c < 0;
        }
        return false;
    });
    for (int64_t i = 0; i < n; i++) {
        unsigned char* row = ser_row(i);
        if (!row) return io_result(RC_IO) ? rc_message(RC_IO) : RC_IO;
        memcpy(row, &rows[(size_t)(order[(size_t)i] * w)], (size_t)w);
        // Set after each row, not once at the end: ser_row may move the window, and the mark is
        // what says that the rows held now are not yet written.
        g_ser.window_changed = 1;
    }
    // Only the window is written. Reordering rows changes neither the counts nor the minima and
    // maxima, so the header still holds.
    return io_result(ser_flush(false));
}

// Loads variable j into the dataset as a temporary variable and runs the
// dataset's summarize on it quietly, leaving its r() results; the dataset is
// put back as it was.
int summarize_loaded(int j, bool detail)
{
    // The old sizes and the change counter are noted so that the temporary variable and the added
    // observations can be taken away again at the end.
    int64_t n = g_ser.h.N, n0 = ds_nobs();
    int k0 = ds_current->k;
    int32_t changed = ds_change_counter;
    char name[TEMPNAME_LEN + 1];
    file_new_tempname(name);
    int t = g_ser.h.type[j];
    int rc = ds_add_var(ds_current, name, t, g_ser.h.format[j]);
    if (rc) return rc;
    // Observations are added only for the shortfall: with 50 in the dataset and 80 rows in the
    // serset, 30 are added, and with 80 or more none.
    if (n > n0 && (rc = ds_add_obs(ds_current, n - n0, 1))) {
        ds_drop_vars_from(ds_current, k0, 1);
        return rc;
    }
    int v = k0 + 1;
    for (int64_t i = 0; i < n && !rc; i++) {
        const unsigned char* row = ser_row(i);
        if (!row) {
            rc = ser_take_io_rc();
            rc_message(rc ? rc : RC_IO);
            break;
        }
        memcpy(ds_cell_addr(ds_current, i + 1, v), row + g_ser.offset[j], (size_t)ser_type_width(t));
    }
    if (!rc) {
        char line[80];
        // The range keeps observations beyond the serset's rows out of the results when the
        // dataset is the longer one. An empty serset has no valid range, so a condition that is
        // false everywhere is used instead.
        if (n > 0) snprintf(line, sizeof line, "%s in 1/%lld%s", name, (long long)n, detail ? ", detail" : "");
        else snprintf(line, sizeof line, "%s if 0%s", name, detail ? ", detail" : "");
        // ds_cmd_summarize reads its command from g_tok, so the tokenizer is pointed at the line
        // built here and restored afterwards. The output threshold is raised for the same stretch
        // to keep the table off the screen.
        tok_state saved = g_tok;
        uint8_t threshold = out_threshold;
        out_threshold = OUT_ERROR;
        tok_begin(&g_tok, line);
        rc = ds_cmd_summarize(0);
        out_threshold = threshold;
        g_tok = saved;
    }
    ds_drop_vars_from(ds_current, k0, 1);
    // Comes after the temporary variable is dropped and cuts the dataset back to its earlier
    // length.
    if (ds_nobs() > n0) ds_truncate_obs(ds_current, n0);
    ds_change_counter = changed;
    return rc;
}

int cmd_summarize()
{
    if (!g_ser.inuse) return no_serset();
    int j;
    int rc = read_serset_var(&j);
    if (rc) return rc == 1 ? rc_message(RC_SYNTAX) : rc;
    tok_state ts;
    if ((rc = parse_options_only(&g_parse, &ts, g_tok.pos))) return rc;
    int detail = parse_opt_flag(&ts, &g_parse, "detail", 1, 0) == 1;
    if ((rc = parse_opts_unused(&ts, &g_parse))) return rc;
    return summarize_loaded(j, detail != 0);
}

int cmd_reset_id()
{
    if (!g_ser.inuse) return no_serset();
    const char* w = tok_next(&g_tok, PARSE_SEP_WORD);
    if (!w || !is_integer_word(w)) return rc_message(RC_SYNTAX);
    // A word longer than nine characters becomes 99999, which lies above the highest id, 1999, and
    // so cannot name a slot.
    long id = strlen(w) > 9 ? 99999 : strtol(w, nullptr, 10);
    return ser_move_current((int)id);
}

// ---- derived sersets ----

int read_two_vars(int* y, int* x)
{
    // The second variable is read only if the first was found, so at most one message appears.
    int rc = read_serset_var(y);
    if (!rc) rc = read_serset_var(x);
    if (rc) return rc == 1 ? rc_message(RC_SYNTAX) : rc;
    return 0;
}

int cmd_xmedians()
{
    res_clear_r();
    if (!g_ser.inuse) return no_serset();
    // w stays -1 unless a third variable is named.
    int y, x, w = -1;
    int rc = read_two_vars(&y, &x);
    if (rc) return rc;
    const char* t = tok_next(&g_tok, PARSE_SEP_WORD);
    if (t && *t && strcmp(t, ",") != 0) {
        int j = ser_varnum(t);
        if (j < 0) return j == -1 ? 1 : -j;
        w = j;
    } else if (t && *t) {
        // The comma begins the options and must be put back, because parse_options_only starts
        // from the current position of g_tok.
        tok_unget(&g_tok);
    }
    tok_state ts;
    if ((rc = parse_options_only(&g_parse, &ts, g_tok.pos))) return rc;
    xmedian_opts o;
    o.logx = parse_opt_flag(&ts, &g_parse, "logx", 4, 0) == 1;
    o.logy = parse_opt_flag(&ts, &g_parse, "logy", 4, 0) == 1;
    // Both limits start as missing, which is what ser_create_xmedians receives when an option is
    // not given.
    o.xmin = o.xmax = MISSING_DOT;
    parse_opt_numbers(&ts, &g_parse, "xmin", 4, &o.xmin, 1, 1);
    parse_opt_numbers(&ts, &g_parse, "xmax", 4, &o.xmax, 1, 1);
    o.bands = parse_opt_int(&ts, &g_parse, "bands", 5, 200);
    if ((rc = parse_opts_unused(&ts, &g_parse))) return rc;
    if ((rc = parse_check_int_range(o.bands, "bands()", 200, 1))) return rc;
    return io_result(ser_create_xmedians(y, x, w, o));
}

int cmd_cspline()
{
    res_clear_r();
    if (!g_ser.inuse) return no_serset();
    int y, x;
    int rc = read_two_vars(&y, &x);
    if (rc) return rc;
    tok_state ts;
    if ((rc = parse_options_only(&g_parse, &ts, g_tok.pos))) return rc;
    int n = parse_opt_int(&ts, &g_parse, "n", 1, 5);
    if ((rc = parse_opts_unused(&ts, &g_parse))) return rc;
    if ((rc = parse_check_int_range(n, "n()", 300, 1))) return rc;
    // The limit is on the observations of the source serset and is tested before any new serset is
    // made.
    if (g_ser.h.N > 200) {
        out_print_error("too many knots\n");
        return RC_TOO_MANY_VALUES;
    }
    return io_result(ser_create_cspline(y, x, n));
}

}  // namespace

// Compares the first word with the subcommands in turn. Some may be abbreviated (cr for create, su
// for summarize, reset for reset_id), the others must be written in full, and integers are tried
// only after all the names.
int ser_cmd_serset(int)
{
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    // The word is copied because the subcommands go on reading from the same tokenizer.
    std::string word = w ? w : "";
    const char* s = word.c_str();
    if (abbrev(s, "create", 2)) return cmd_create();
    if (word == "drop") return cmd_drop();
    if (word == "dump") return cmd_dump();
    if (word == "discard") {
        // Unlike drop, this only writes back and closes the current serset; its slot and file
        // remain, and it can be made current again by its id.
        ser_close();
        return io_result(0);
    }
    if (word == "dir") return cmd_dir();
    if (word == "use") return cmd_use();
    if (word == "sort") return cmd_sort();
    if (word == "clear") {
        int rc = rest_empty();
        if (rc) return rc;
        ser_clear_all();
        return 0;
    }
    if (abbrev(s, "summarize", 2)) return cmd_summarize();
    if (abbrev(s, "reset_id", 5)) return cmd_reset_id();
    if (word == "create_xmedians") return cmd_xmedians();
    if (word == "create_cspline") return cmd_cspline();
    // With no word at all the command reports on the current serset, and r(id) is -1 when there is
    // none.
    if (word.empty()) {
        res_clear_r();
        ser_post_results();
        return 0;
    }
    if (word == "set") {
        const char* id = tok_next(&g_tok, PARSE_SEP_WORD);
        std::string idw = id ? id : "";
        return cmd_set(idw.c_str());
    }
    if (is_integer_word(s)) return cmd_set(s);
    char msg[300];
    // The word is cut to 200 characters so that the whole message fits the buffer.
    snprintf(msg, sizeof msg, "serset subcommand %.200s not recognized\n", s);
    out_print_error(msg);
    return RC_UNRECOGNIZED;
}
