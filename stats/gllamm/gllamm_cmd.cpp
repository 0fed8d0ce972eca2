// _gllamm_fl, _gllamm_ord and _gllamm_lnu: the option readers, the checks of
// the option sets, and the HG_ global macros through which the gllamm
// ado-code names its variables.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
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
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "stats/gllamm/commands.h"
#include "stats/gllamm/gllamm.h"

namespace {

constexpr int kWordsBytes = 1649;  // family() and link(): 1,648 characters
// The size covers the terminator too; vars_opt is the only reader of such lists.
constexpr int kListBytes = 2048;   // a list of up to 50 variable names

// Holds the matrix lookup kind at NK_MATRIX for the life of the object and puts the former kind
// back in the destructor. Each handler has many early returns, so a scope object restores the
// global on all of them. It stays in force through the engine call at the end of the handler as
// well.
struct user_matrices {
    int saved;
    user_matrices() : saved(mat_cur_kind) { mat_cur_kind = NK_MATRIX; }
    ~user_matrices() { mat_cur_kind = saved; }
};

// Prints the text as an error line and hands back rc, so that a check can report and leave in one
// return statement.
int error(const char* text, int rc)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
    return rc;
}

// "invalid y()" and the like, 198.
int missing_option(const char* name)
{
    char text[48];
    std::snprintf(text, sizeof text, "invalid %s()", name);
    return error(text, RC_SYNTAX);
}

// The engines reach this through kEnv. A macro that is undefined and one that is empty are treated
// alike. The lookup reports failure as a negative code, which is turned positive here because the
// engines return it as their own result. *var is written only on success.
int macro_var(const char* macro, int* var)
{
    const char* text = macro_find(macro);
    if (!text || !text[0]) {
        char msg[80];
        std::snprintf(msg, sizeof msg, "Global macro %s missing", macro);
        return error(msg, RC_SYNTAX);
    }
    const int v = var_lookup_cur(0, text, 1);
    if (v < 0) return -v;
    *var = v;
    return 0;
}

const gll_env kEnv = {macro_var};

// Fills in the grammar that parse_command_line follows, so it has to run before that call. Only
// the varlist differs between the commands: required for _gllamm_fl and _gllamm_ord, refused for
// _gllamm_lnu.
void set_up(parse_ctx* ctx, int varlist)
{
    ctx->varlist_elem = (uint8_t)varlist;
    ctx->existing_vars = 1;
    ctx->fv_elem = 3;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
}

// The variables of an option's argument (at most cap): how many; minus the
// lookup's code when a name does not resolve; 0 when absent.
int vars_opt(const char* name, int min, int32_t* out, int cap)
{
    // The buffer starts as zeros, so an option that leaves it untouched yields no words and the
    // result is 0.
    std::string text(kListBytes, '\0');
    parse_opt_text(min, name, &g_tok, &g_parse, text.data(), kListBytes, cap + 1);
    int n = 0;
    char* save = nullptr;
    for (char* w = strtok_r(text.data(), " ", &save); w; w = strtok_r(nullptr, " ", &save)) {
        // The limit passed to the option reader is one above cap, so a surplus name can be met
        // here. With cap 1 and a text of two names, the second word finds n equal to 1. The code
        // is negated to share the sign of a failed lookup, which lets callers test for both with n
        // < 0.
        if (n >= cap) return -rc_message(RC_TOO_MANY_VARS);
        const int v = var_lookup_cur(0, w, 1);
        if (v < 0) return v;
        out[n++] = v;
    }
    return n;
}

// One variable option: its index, 0 when absent, minus a code.
int var_opt(const char* name, int min)
{
    int32_t v = 0;
    const int n = vars_opt(name, min, &v, 1);
    // Zero can stand for absent because variable indices start at 1. The engines rely on the same
    // convention in their fields.
    return n < 0 ? n : (n ? v : 0);
}

// The words of a text option into words (pointers into text).
int split_words(char* text, const char** words, int cap)
{
    // The text is cut in place and the words point into it, so the caller's buffer must outlive
    // every use of the array. Words after the first cap are not stored.
    int n = 0;
    char* save = nullptr;
    for (char* w = strtok_r(text, " ", &save); w && n < cap; w = strtok_r(nullptr, " ", &save)) words[n++] = w;
    return n;
}

// A nonnegative integer option: the value, -1 when absent or negative.
int count_opt(const char* name, int min, int dflt)
{
    double v = 0;
    // Anything but exactly one number gives dflt. Required options pass -1, which their caller
    // reports as invalid, while comp() passes 0 and so may be left out.
    if (parse_opt_numbers(&g_tok, &g_parse, name, min, &v, 1, 1) != 1) return dflt;
    // A fraction is cut towards zero, so 2.7 becomes 2.
    return v < 0 ? -1 : (int)v;
}

// A user matrix into a row-major copy; 111 after its message when absent.
int read_matrix(const char* name, std::vector<double>* a, int* rows, int* cols)
{
    matrix_handle h;
    const int rc = mat_name_check(name, &h);
    if (rc) return rc;
    *rows = h.rows;
    *cols = h.cols;
    // The extra element keeps the vector non-empty even for a matrix without entries, so data()
    // points at real storage.
    a->assign((size_t)h.rows * h.cols + 1, 0.0);
    mat_to_array(&h, a->data());
    return 0;
}

// Adds the scratch variable _delete as a double. The new variable is the last one, so its index is
// the variable count after the call.
int add_delete(int32_t* var)
{
    var_unchecked = 1;
    const int rc = var_add("_delete", ST_DOUBLE);
    // The flag is lowered before rc is looked at, so a failed add does not leave it raised for
    // later commands.
    var_unchecked = 0;
    if (rc) return rc;
    *var = ds_nvars();
    return 0;
}

// Whole words are compared, with case, so an abbreviated link or family name is not found here.
bool has_word(const char* const* words, int n, const char* w)
{
    for (int i = 0; i < n; i++)
        if (std::strcmp(words[i], w) == 0) return true;
    return false;
}

}  // namespace

// Reads the options into one gll_fl, checks that they fit together, and only then lets the engine
// write to the data. The first listed variable receives the log likelihood, the second the mean.
int gllamm_cmd_fl(int)
{
    parse_ctx* ctx = &g_parse;
    set_up(ctx, ELEM_REQUIRED);
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (ctx->nvars < 2) return rc_message(RC_TOO_FEW_VARS);
    if (ctx->nvars > 2) return rc_message(RC_TOO_MANY_VARS);
    user_matrices scope;
    // Value initialisation matters: an option that is not given leaves its index at 0 or its
    // pointer null, which is what the engine tests for.
    gll_fl r{};
    r.ctx = ctx;
    r.ll_var = ctx->vars[0];
    r.mu_var = ctx->vars[1];
    struct { const char* name; int min; int32_t* out; bool required; } vars[] = {
        {"y", 1, &r.y_var, true},      {"xb", 2, &r.xb_var, true}, {"zu", 2, &r.zu_var, true},
        {"denom", 3, &r.denom_var, false}, {"st", 2, &r.st_var, false}, {"fv", 2, &r.fv_var, false},
        {"lv", 2, &r.lv_var, false},
    };
    for (auto& o : vars) {
        const int v = var_opt(o.name, o.min);
        // var_opt returns failures as negative codes, and the command returns them as positive
        // ones.
        if (v < 0) return -v;
        if (!v && o.required) return missing_option(o.name);
        *o.out = v;
    }
    r.comp = count_opt("comp", 4, 0);
    if (r.comp < 0) r.comp = 0;
    // r.links and r.families will point into these two strings, so they must stay alive and
    // unchanged until gll_family_run has returned.
    std::string fam(kWordsBytes, '\0'), link(kWordsBytes, '\0');
    parse_opt_text(6, "family", &g_tok, ctx, fam.data(), kWordsBytes, GLL_WORDS_MAX);
    if (!fam[0]) return missing_option("family");
    parse_opt_text(4, "link", &g_tok, ctx, link.data(), kWordsBytes, GLL_WORDS_MAX);
    if (!link[0]) return missing_option("link");
    // No cluster() gives 0 variables, and the engine then takes the whole observation range as one
    // cluster.
    const int nc = vars_opt("cluster", 5, r.cluster, GLL_CLUSTER_MAX);
    if (nc < 0) return -nc;
    r.ncluster = nc;
    char oth[MAT_NAME_MAX + 1] = "";
    parse_opt_text(3, "oth", &g_tok, ctx, oth, sizeof oth, 1);
    // This has to follow the last option read, since it complains about whatever no reader has
    // taken.
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    r.nlinks = split_words(link.data(), r.links, GLL_WORDS_MAX);
    r.nfamilies = split_words(fam.data(), r.families, GLL_WORDS_MAX);
    // lv() selects the observations of each link word by comparing with oth(), so it cannot work
    // without the matrix. The reverse is allowed: oth() alone is read and checked, but the engine
    // does not use its values.
    if (r.lv_var && !oth[0]) return error("matrix oth() required when lv() specified", RC_SYNTAX);
    // These checks look only for words that need a further variable. An unknown link or family
    // word passes them and is refused by the engine when its turn comes.
    if (has_word(r.links, r.nlinks, "sprobit") && !r.st_var) return error("st() required with this link", RC_SYNTAX);
    if (has_word(r.families, r.nfamilies, "binom") && !r.denom_var)
        return error("denom() required with this family", RC_SYNTAX);
    if ((has_word(r.families, r.nfamilies, "gauss") || has_word(r.families, r.nfamilies, "gamma")) && !r.st_var)
        return error("st() required with this family", RC_SYNTAX);
    std::vector<double> othv;
    if (oth[0]) {
        int rows = 0, cols = 0;
        if ((rc = read_matrix(oth, &othv, &rows, &cols))) return rc;
        // The first row supplies one value per link word, so three links need at least three
        // columns. Further columns and rows are ignored.
        if (cols < r.nlinks) return error("dimension of matrix insufficient", RC_CONFORM);
        r.oth = othv.data();
    }
    // The scratch variable is needed only for composite terms. It is added after all the checks
    // above, so a command they refuse adds nothing to the dataset.
    if (r.comp > 0 && (rc = add_delete(&r.delete_var))) return rc;
    return gll_family_run(&r, &kEnv);
}

// Collects the single output variable, the predictor list and three matrices, and proves the
// matrix sizes before gll_ordinal_run indexes into them.
int gllamm_cmd_ord(int)
{
    parse_ctx* ctx = &g_parse;
    set_up(ctx, ELEM_REQUIRED);
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (ctx->nvars < 1) return rc_message(RC_TOO_FEW_VARS);
    if (ctx->nvars > 1) return rc_message(RC_TOO_MANY_VARS);
    user_matrices scope;
    gll_ord r{};
    r.ctx = ctx;
    r.out_var = ctx->vars[0];
    int v;
    if ((v = var_opt("y", 1)) < 0) return -v;
    if (!v) return missing_option("y");
    r.y_var = v;
    // r.xb points at this array, whose first entry is the linear predictor and whose later entries
    // are cut points, so the order of the names in xb() carries meaning.
    int32_t xb[GLL_WORDS_MAX];
    const int nxb = vars_opt("xb", 2, xb, GLL_WORDS_MAX);
    if (nxb < 0) return -nxb;
    if (nxb == 0) return missing_option("xb");
    r.xb = xb;
    r.nxb = nxb;
    if ((v = var_opt("zu", 2)) < 0) return -v;
    if (!v) return missing_option("zu");
    r.zu_var = v;
    if ((v = var_opt("st", 2)) < 0) return -v;
    r.st_var = v;
    if ((v = var_opt("lv", 2)) < 0) return -v;
    r.lv_var = v;
    r.nlog = count_opt("nlog", 4, -1);
    if (r.nlog < 0) return missing_option("nlog");
    std::string link(kWordsBytes, '\0');
    parse_opt_text(4, "link", &g_tok, ctx, link.data(), kWordsBytes, GLL_WORDS_MAX);
    if (!link[0]) return missing_option("link");
    char olog[MAT_NAME_MAX + 1] = "", nresp[MAT_NAME_MAX + 1] = "", resp[MAT_NAME_MAX + 1] = "";
    parse_opt_text(4, "olog", &g_tok, ctx, olog, sizeof olog, 1);
    if (!olog[0]) return missing_option("olog");
    parse_opt_text(5, "nresp", &g_tok, ctx, nresp, sizeof nresp, 1);
    if (!nresp[0]) return missing_option("nresp");
    parse_opt_text(4, "resp", &g_tok, ctx, resp, sizeof resp, 1);
    if (!resp[0]) return missing_option("resp");
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    // These vectors own the copies that r.olog, r.nresp and r.resp point into during the run.
    std::vector<double> O, N, R;
    int orow, ocol, nrow, ncol, rrow, rcol;
    if ((rc = read_matrix(olog, &O, &orow, &ocol)) || (rc = read_matrix(nresp, &N, &nrow, &ncol)) ||
        (rc = read_matrix(resp, &R, &rrow, &rcol)))
        return rc;
    // olog and nresp are read along their first row, one column per response, and resp keeps one
    // column of category values per response.
    if (ocol < r.nlog) return error("dimension of olog matrix insufficient", RC_CONFORM);
    if (ncol < r.nlog) return error("dimension of nresp matrix insufficient", RC_CONFORM);
    if (rcol < r.nlog) return error("dimension of resp matrix insufficient", RC_CONFORM);
    // resp needs a row for each category of the largest response. With nresp holding 3 and 5, most
    // becomes 5 and a four-row resp is refused. Missing counts are passed over.
    int most = 0;
    for (int j = 0; j < r.nlog; j++) {
        const double d = N[(size_t)j];
        if (!is_missing(d) && (int)std::lround(d) > most) most = (int)std::lround(d);
    }
    if (rrow < most) return error("row dimension of resp matrix insufficient", RC_CONFORM);
    const char* words[GLL_WORDS_MAX];
    const int nw = split_words(link.data(), words, GLL_WORDS_MAX);
    std::vector<int> codes;
    static const char* const kOrdLinks[] = {"ologit", "oprobit", "ocll", "soprobit"};
    for (int w = 0; w < nw; w++) {
        int code = 0;
        // The code is the position in kOrdLinks plus one, so the order of that table must agree
        // with the codes documented for gll_ord::link.
        for (int c = 0; c < 4; c++)
            if (std::strcmp(words[w], kOrdLinks[c]) == 0) code = c + 1;
        if (!code) return error("invalid link", RC_SYNTAX);
        if (code == 4 && !r.st_var) return error("st() required with this link", RC_SYNTAX);
        codes.push_back(code);
    }
    // More links than responses are accepted; only the first nlog codes belong to a response.
    if (nw < r.nlog) return error("not enough links specified", RC_SYNTAX);
    // The linear predictor and every response's cut points (all columns).
    double need = 1;
    // A response with m categories has m - 1 cut points, and the linear predictor adds one. Counts
    // of 3 and 4 need 1 + 2 + 3 = 6 variables in xb().
    for (int j = 0; j < ncol; j++) need += std::lround(N[(size_t)j]) - 1;
    if (nxb < need) return error("not enough xbeta() variables", RC_SYNTAX);
    // The pointer is taken only now because push_back may move the storage while the codes are
    // being collected.
    r.link = codes.data();
    r.olog = O.data();
    r.nresp = N.data();
    r.resp = R.data();
    r.resp_cols = rcol;
    return gll_ordinal_run(&r);
}

// Takes no varlist; everything arrives through options, HG_ macros and matrices. Every option is
// required, and -1 serves as the mark of an absent number because 0 is a legal value.
int gllamm_cmd_lnu(int)
{
    parse_ctx* ctx = &g_parse;
    set_up(ctx, ELEM_REFUSED);
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    user_matrices scope;
    gll_lnu r{};
    r.ctx = ctx;
    r.level = count_opt("levno", 5, -1);
    if (r.level < 0) return missing_option("levno");
    struct { const char* name; int min; int32_t* out; } vars[] = {
        {"lintlv", 6, &r.lintlv},   {"lintprv", 7, &r.lintprv}, {"lprodlv", 7, &r.lprodlv},
        {"lfaclv", 6, &r.lfaclv},   {"lfacprv", 7, &r.lfacprv}, {"extra", 5, &r.extra},
    };
    for (auto& o : vars) {
        const int v = var_opt(o.name, o.min);
        if (v < 0) return -v;
        if (!v) return missing_option(o.name);
        *o.out = v;
    }
    char lnf[MAT_NAME_MAX + 1] = "";
    parse_opt_text(3, "lnf", &g_tok, ctx, lnf, sizeof lnf, 1);
    if (!lnf[0]) return missing_option("lnf");
    r.lnf = lnf;
    int n = vars_opt("prvsort", 7, r.prvsort, GLL_SORT_MAX);
    if (n < 0) return -n;
    if (!n) return missing_option("prvsort");
    r.nprvsort = n;
    n = vars_opt("sortlst", 7, r.sortlst, GLL_SORT_MAX);
    if (n < 0) return -n;
    if (!n) return missing_option("sortlst");
    r.nsortlst = n;
    r.first = count_opt("first", 5, -1);
    if (r.first < 0) return missing_option("first");
    r.what = count_opt("what", 4, -1);
    if (r.what < 0) return missing_option("what");
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    // HG_tprf is consulted for the posterior moments alone. For other values of what() the field
    // stays 0 from the initialisation, and text that does not start with an integer also counts as
    // 0.
    if (r.what == 1) {
        const char* t = macro_find("HG_tprf");
        if (!t) return error("HG_tprf macro missing", RC_SYNTAX);
        if (std::sscanf(t, "%d", &r.tprf) != 1) r.tprf = 0;
    }
    const char* ad = macro_find("HG_adapt");
    if (!ad) return error("HG_adapt macro missing", RC_SYNTAX);
    char* end = nullptr;
    const long adapt = std::strtol(ad, &end, 10);
    // The whole text must be one integer: an empty macro fails the first test and "1x" the second.
    // Any nonzero number then becomes 1.
    if (end == ad || *end) return error("error in HG_adapt macro", RC_SYNTAX);
    r.adapt = adapt != 0;
    // Only the presence of the three matrices is tested. The handles are dropped, and an absent
    // matrix ends the command before the scratch variable is added.
    for (const char* m : {"M_nrfc", "M_ip", "M_nip"}) {
        matrix_handle h;
        if ((rc = mat_name_check(m, &h))) return rc;
    }
    if ((rc = add_delete(&r.delete_var))) return rc;
    // The text must equal one of the three names exactly. The engine gets the matching GLL_RULE_
    // code, not the text.
    const char* rule = macro_find("HG_lzpr");
    if (!rule) return error("HG_lzpr macro missing", RC_SYNTAX);
    if (std::strcmp(rule, "lzprobf") == 0) {
        r.rule = GLL_RULE_F;
    } else if (std::strcmp(rule, "lzprobg") == 0) {
        r.rule = GLL_RULE_G;
    } else if (std::strcmp(rule, "lzprobm") == 0) {
        r.rule = GLL_RULE_M;
    } else {
        // The rule is looked up when the point's weight is due (after the
        // level fold), as the program of that name would be.
        r.rule = 0;
    }
    if (r.rule == 0) {
        char msg[96];
        std::snprintf(msg, sizeof msg, "program %s not found", rule);
        return error(msg, RC_SYNTAX);
    }
    return gll_level_run(&r, &kEnv);
}
