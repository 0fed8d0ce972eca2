// _xtzv, _xtwhw, _xta2 and _xtzw: read the options and the instrument lists
// from the caller's local macros, run the panels and post the sums as
// matrices; the retired command words only ask for an update.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/xtabond/commands.h"
#include "stats/xtabond/xtabond.h"

namespace {

// One handler serves the four accumulator commands. It parses the line, builds a request from the
// options and from the macros they name, runs the panel loop and posts the sums under the names
// the caller gave. Checks of options and lists come before the run, so a mistake there costs no
// computation and touches no matrix. Three of the macros are parallel lists: the words at position
// k together describe instrument k. Names to be cleared are collected along the way and dropped by
// the outer handler.
enum { NAME_BYTES = 33, OPT_BYTES = 200 };

// A required one-word option; empty when absent (reported by the caller).
std::string word_opt(parse_ctx* ctx, const char* name, int min)
{
    char buf[OPT_BYTES];
    parse_opt_text(min, name, &g_tok, ctx, buf, OPT_BYTES, 1);
    return buf;
}

int required(const char* name)
{
    char msg[64];
    std::snprintf(msg, sizeof msg, "option %s() required\n", name);
    out_msg_class = OUT_ERROR;
    out_print_text(msg);
    return RC_SYNTAX;
}

// Splits at blanks only. Leading, trailing and repeated blanks yield no empty words, and a null
// text yields an empty list.
std::vector<std::string> words(const char* text)
{
    std::vector<std::string> out;
    const char* p = text ? text : "";
    while (*p) {
        while (*p == ' ') p++;
        if (!*p) break;
        const char* e = p;
        while (*e && *e != ' ') e++;
        out.emplace_back(p, (size_t)(e - p));
        p = e;
    }
    return out;
}

// The words of the local macro named by a macro option ("_" + word).
int macro_words(const std::string& word, std::vector<std::string>* out)
{
    const std::string name = "_" + word;
    // The underscore counts toward the 32 characters, so the word itself may have 31. An empty
    // word is refused here, which is why the caller tests the optional macros first.
    if (word.empty() || name.size() > 32 || name_check(name.c_str(), 1)) return RC_SYNTAX;
    *out = words(macro_find(name.c_str()));
    return 0;
}

// Variables of a list of names, exactly want of them.
int list_vars(const std::vector<std::string>& names, int want, const char* what, std::vector<int>* out)
{
    char msg[160];
    // The count comes from a separate option, so an empty macro is caught here whenever that count
    // is not 0.
    if ((int)names.size() != want) {
        std::snprintf(msg, sizeof msg, "%s holds %d words, %d declared", what, (int)names.size(), want);
        return xtab_internal(msg);
    }
    for (const std::string& n : names) {
        if (name_check(n.c_str(), 1)) return RC_SYNTAX;
        const int v = var_lookup_cur(!g_set.varabbrev, n.c_str(), 1);
        if (v < 0 || v > ds_nvars()) {
            std::snprintf(msg, sizeof msg, "%s: %s is not a variable", what, n.c_str());
            // A lookup that returns the negated syntax code is passed on as that code; the other
            // failures become an internal error that names the word.
            return v == -RC_SYNTAX ? RC_SYNTAX : xtab_internal(msg);
        }
        out->push_back(v);
    }
    return 0;
}

// Anything but exactly one variable is reported as a missing option. The storage type must equal
// one of those listed; a variable of another type is refused and not converted.
int typed_var(parse_ctx* ctx, const char* name, int min, const int* types, int ntypes, int* out)
{
    int32_t v[2] = {0, 0};
    if (parse_opt_newvar(&g_tok, ctx, name, min, v, 2) != 1) return required(name);
    const int t = ds_current->types[v[0] - 1];
    for (int i = 0; i < ntypes; i++)
        if (t == types[i]) {
            *out = v[0];
            return 0;
        }
    return rc_message(RC_TYPE_MISMATCH);
}

// The default 0 also marks an absent option, so a needed option typed as 0, such as lags(0), is
// reported as required too.
int int_opt(parse_ctx* ctx, const char* name, int min, int need, int* out)
{
    const int v = parse_opt_int(&g_tok, ctx, name, min, 0);
    if (need && v == 0) return required(name);
    *out = v;
    return 0;
}

// Replaces a matrix of that name and fills it row by row: with 3 columns, element (1, 2) comes
// from v[5]. v must hold at least rows * cols values.
int post(const std::string& name, int rows, int cols, const std::vector<double>& v)
{
    mat_cur_kind = NK_MATRIX;
    mat_drop(name.c_str());
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    if (mat_post_default_names(&h, name.c_str(), MAT_FULL, rows, cols)) return rc_message(RC_NO_MEMORY);
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) mat_put(&h, i, j, v[(size_t)i * cols + j]);
    return 0;
}

void drop(const std::string& name)
{
    if (name.empty()) return;
    mat_cur_kind = NK_MATRIX;
    mat_drop(name.c_str());
}

// The named results and scratch matrices of each command.
struct names {
    // r keeps the results in the order of the option tables, and the posting code relies on those
    // positions, for example r[1] for hzname in _xta2. The scratch names are only dropped, not
    // posted.
    std::string zi, r[3], scratch[3];
};

int read_names(parse_ctx* ctx, int kind, names* n)
{
    struct spec {
        const char* opt;
        int min;
        int result;  // 1 kept, 0 scratch
    };
    static const spec ZV[] = {{"zvname", 6, 1}};
    static const spec WHW[] = {{"zhname", 6, 1}, {"wwname", 6, 1}, {"hwname", 6, 0}, {"wtname", 6, 0}};
    static const spec A2[] = {{"a2name", 6, 1}, {"hzname", 6, 1}};
    static const spec ZW[] = {{"aname", 5, 1}, {"zwname", 6, 1}, {"zyname", 6, 1},
                              {"hzname", 6, 0}, {"hztname", 7, 0}, {"zitname", 5, 0}};
    const spec* list = kind == XTAB_ZV ? ZV : kind == XTAB_WHW ? WHW : kind == XTAB_A2 ? A2 : ZW;
    // These counts must be kept equal to the table lengths, because list is a bare pointer. A
    // table may hold at most three kept and three scratch names, the sizes of the arrays in names.
    const int count = kind == XTAB_ZV ? 1 : kind == XTAB_WHW ? 4 : kind == XTAB_A2 ? 2 : 6;
    int nr = 0, ns = 0;
    for (int i = 0; i < count; i++) {
        const std::string w = word_opt(ctx, list[i].opt, list[i].min);
        if (w.empty()) return required(list[i].opt);
        if (name_check(w.c_str(), 1)) return RC_SYNTAX;
        if (list[i].result) n->r[nr++] = w;
        else n->scratch[ns++] = w;
    }
    return 0;
}

int run(int kind, std::vector<std::string>* made)
{
    parse_ctx* ctx = &g_parse;
    // Requiring a varlist is what allows vars[0] to be read after the parse.
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->existing_vars = 1;
    ctx->fv_elem = 3;
    ctx->ts_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    xtab_req q;
    q.kind = kind;
    q.vec = ctx->vars[0];
    q.res1 = 0;
    names n;
    n.zi = word_opt(ctx, "zimat", 5);
    if (n.zi.empty()) return required("zimat");
    if (name_check(n.zi.c_str(), 1)) return RC_SYNTAX;
    std::string mac[6];
    const struct { const char* opt; int min; int need; } macs[] = {
        {"zivars", 6, 1}, {"timac", 5, 1}, {"lvmac", 5, 1}, {"indmac", 6, 0}, {"instmac", 7, 0}, {"wvmac", 5, 1}};
    // Only the two kinds with W variables read the sixth option. For the others it stays untaken
    // and is left to the check for unused options.
    const int nmac = kind == XTAB_WHW || kind == XTAB_ZW ? 6 : 5;
    for (int i = 0; i < nmac; i++) {
        mac[i] = word_opt(ctx, macs[i].opt, macs[i].min);
        if (macs[i].need && mac[i].empty()) return required(macs[i].opt);
    }
    static const int BYTE_T[] = {ST_BYTE}, LONG_T[] = {ST_LONG}, TIME_T[] = {ST_LONG, ST_DOUBLE};
    int tvar = 0;
    if ((rc = typed_var(ctx, "touse", 5, BYTE_T, 1, &q.touse))) return rc;
    if ((rc = typed_var(ctx, "ivar", 4, LONG_T, 1, &q.ivar))) return rc;
    if ((rc = typed_var(ctx, "tvar", 4, TIME_T, 2, &tvar))) return rc;
    int zwords = 0, indwords = 0, instwords = 0, wwords = 0;
    if ((rc = int_opt(ctx, "imax", 4, 1, &q.imax)) || (rc = int_opt(ctx, "tmin", 4, 1, &q.tmin)) ||
        (rc = int_opt(ctx, "tmax", 4, 1, &q.tmax)) || (rc = int_opt(ctx, "lags", 4, 1, &q.lags)) ||
        (rc = int_opt(ctx, "zwords", 6, 1, &zwords)) || (rc = int_opt(ctx, "indwords", 8, 0, &indwords)) ||
        (rc = int_opt(ctx, "instwords", 9, 0, &instwords)))
        return rc;
    if ((kind == XTAB_WHW || kind == XTAB_ZW) && (rc = int_opt(ctx, "wwords", 6, 1, &wwords))) return rc;
    if (kind == XTAB_WHW) {
        int32_t v[2] = {0, 0};
        // One variable, or none for the one-step form; a longer list is
        // left unread and reported as incorrectly specified.
        const int nres = parse_opt_newvar(&g_tok, ctx, "res1", 4, v, 2);
        if (nres == 1) q.res1 = v[0];
        else if (nres > 1) ctx->opt_marks[parse_opt_last - 1] &= (uint8_t)~OPT_TAKEN;
    }
    if ((rc = read_names(ctx, kind, &n))) return rc;
    // This has to follow the last option read, since an option not yet taken would count as
    // unused.
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    // The instrument lists from the caller's macros.
    std::vector<std::string> zi, ti, lv, ind, inst, wv;
    if ((rc = macro_words(mac[0], &zi)) || (rc = macro_words(mac[1], &ti)) || (rc = macro_words(mac[2], &lv)))
        return rc;
    if (!mac[3].empty() && (rc = macro_words(mac[3], &ind))) return rc;
    if (!mac[4].empty() && (rc = macro_words(mac[4], &inst))) return rc;
    if ((rc = list_vars(zi, zwords, "zivars", &q.zvar))) return rc;
    // Period and lag of instrument k stand at the same position in their lists. Too few words are
    // caught inside the loop, too many after it.
    for (size_t k = 0; k < zi.size(); k++) {
        if (k >= ti.size()) return xtab_internal("zimacros do match");
        if (k >= lv.size()) return xtab_internal("lvmac of wrong size");
        char* e1;
        char* e2;
        const long t = std::strtol(ti[k].c_str(), &e1, 10), l = std::strtol(lv[k].c_str(), &e2, 10);
        // strtol stops at the first character it cannot use, so 3 passes while 3x leaves the x and
        // is refused. Empty words cannot get here, because words() makes none.
        if (*e1 || *e2) return xtab_internal("lags is not a number");
        q.zt.push_back((int)t);
        q.zl.push_back((int)l);
    }
    if (ti.size() > zi.size() || lv.size() > zi.size()) return xtab_internal("timac() or lvmac() holds more words than zivars()");
    if ((rc = list_vars(ind, indwords, "indmac", &q.ind)) || (rc = list_vars(inst, instwords, "instmac", &q.inst)))
        return rc;
    const int L = xtab_L(&q);
    // The results have L rows or columns, so the size is tested before the run: with matsize 400,
    // 401 instruments stop here.
    if (L > g_set.matsize) {
        rc_message(RC_MATSIZE);
        char msg[80];
        out_msg_class = OUT_ERROR;
        std::snprintf(msg, sizeof msg, "matsize must be at least %d\n", L);
        out_print_text(msg);
        std::snprintf(msg, sizeof msg, "(you have %d instruments)\n", L);
        out_print_text(msg);
        out_flush_if_visible();
        return RC_MATSIZE;
    }
    if (kind == XTAB_WHW || kind == XTAB_ZW) {
        if ((rc = macro_words(mac[5], &wv)) || (rc = list_vars(wv, wwords, "wvmac", &q.w))) return rc;
    }
    if (kind == XTAB_WHW) res_clear_r();
    // The scratch names are the command's: any matrix of those names goes.
    made->push_back(n.zi);
    // The list is filled only after the checks, so a command refused earlier drops nothing. From
    // here on the names are dropped even when the run fails.
    for (const std::string& s : n.scratch) made->push_back(s);
    xtab_out out;
    rc = xtab_run(&q, &out);
    const int nw = (int)q.w.size();
    if (rc) {
        if (kind == XTAB_A2) post(n.r[1], 1, L, out.hz);
        return rc;
    }
    switch (kind) {
    case XTAB_ZV: return post(n.r[0], L, 1, out.zv);
    case XTAB_WHW:
        if ((rc = post(n.r[0], L, 1, out.zh)) || (rc = post(n.r[1], 1, nw, out.ww))) return rc;
        // The scalar comes last, so it is not set when one of the matrices could not be posted.
        return res_set_r_scalar(out.wHw, "wHw", RES_VISIBLE);
    case XTAB_A2:
        if ((rc = post(n.r[0], L, L, out.A2))) return rc;
        return post(n.r[1], 1, L, out.hz);
    default:
        // The positions stand for aname, zwname and zyname. A failed post ends the chain without
        // withdrawing the matrices posted before it.
        if ((rc = post(n.r[0], L, L, out.A)) || (rc = post(n.r[1], L, nw, out.zw))) return rc;
        return post(n.r[2], L, 1, out.zy);
    }
}

}  // namespace

// Dropping waits until run() has ended and covers success and failure alike; the code from run()
// is returned unchanged.
int xtab_cmd_accum(int kind)
{
    std::vector<std::string> made;
    const int rc = run(kind, &made);
    for (const std::string& s : made) drop(s);
    return rc;
}

// The argument is ignored and the rest of the command line is not parsed; the message is followed
// by code 499.
int xtab_cmd_retired(int)
{
    out_msg_class = OUT_ERROR;
    out_print_text("you are using an outdated version of xtabond\n");
    out_print_text("    to update your ado-files, type -update ado- at the Orvex prompt.\n");
    return 499;
}
