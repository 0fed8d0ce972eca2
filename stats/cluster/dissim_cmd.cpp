// matrix dissimilarity: reads the command, selects the items and their
// attributes, checks the data and stores the (dis)similarity matrix with
// labelled rows and columns. The target matrix is replaced only when
// everything has succeeded.
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "stats/cluster/commands.h"
#include "stats/cluster/compare.h"
#include "stats/cluster/dissim.h"
#include "stats/cluster/measure.h"

namespace {

// Turns one command line into a labelled square matrix in a fixed sequence: target name and
// options first, then the sample, then a dense copy of the data for dissim_compute, then storage.
// Options are all read before parse_opts_unused runs, and data are touched only after the options
// have passed. The mode, observations or variables as items, decides which side of the data must
// be free of missing values, how the array is laid out and where the labels come from. Most steps
// return a nonzero code that ends the command at once.
enum {
    CONV_TEXT_BYTES = 64,  // dissim() / s2d() argument
    LABEL_MAX = 32,        // longest names() string kept as a label
    STR_BUF = 256          // one string cell
};

const char kTemp[] = "<mat1>";

// A dissim() or s2d() argument: oneminus exactly, or standard abbreviated to
// at least two letters. 0 absent, 1 valid (*conv set), -1 invalid, or
// RC_NO_WORK_SPACE.
int read_conversion(const char* opt, int min, int* conv)
{
    char text[CONV_TEXT_BYTES];
    if (!parse_opt_text(min, opt, &g_tok, &g_parse, text, sizeof text, 1)) return RC_NO_WORK_SPACE;
    // parse_opt_last is 0 when the option was not given; otherwise it is a 1-based position, hence
    // the - 1 when its mark is set.
    if (parse_opt_last == 0) return 0;
    // The option is judged here whatever its argument.
    g_parse.opt_marks[parse_opt_last - 1] |= OPT_TAKEN;
    const size_t len = std::strlen(text);
    // "st" and "standard" pass, while "s", "one" and an empty argument give -1.
    if (std::strcmp(text, "oneminus") == 0) *conv = DISSIM_CONV_ONEMINUS;
    else if (len >= 2 && len <= 8 && std::strncmp(text, "standard", len) == 0) *conv = DISSIM_CONV_STANDARD;
    else return -1;
    return 1;
}

// A Break during the scan also returns false, so the caller must test *rc before trusting the
// answer. With an empty sel the loop never runs and *rc keeps the value it had.
bool has_missing(int var, const std::vector<int64_t>& sel, int* rc)
{
    for (int64_t o : sel) {
        if ((*rc = poll_step())) return false;
        if (is_missing(ds_get_num(o, ds_current, var))) return true;
    }
    return false;
}

// The labels of the items: names() strings, obs# or the variable names.
std::vector<std::string> item_labels(bool obs_mode, int names_var, const std::vector<int64_t>& sel,
                                     const std::vector<int>& vars)
{
    std::vector<std::string> labels;
    if (!obs_mode) {
        for (int v : vars) labels.emplace_back(ds_current->names[v - 1]);
        return labels;
    }
    char buf[STR_BUF];
    // The number in a default label is the observation's place in the dataset, not in the sample:
    // if observations 3 and 7 are selected, the labels are obs3 and obs7.
    for (int64_t o : sel) {
        if (names_var) {
            ds_get_str(o, ds_current, buf, names_var);
            dissim_label_clean(buf);
            labels.emplace_back(buf);
        } else {
            labels.emplace_back("obs" + std::to_string(o));
        }
    }
    return labels;
}

// Builds the matrix under the temporary name and hands it to the target last, so a failure to
// create or label it leaves the target alone. Only the lower triangle is written, which is enough
// because dissim_compute returns a symmetric array.
int store_result(const char* target, const std::vector<double>& a, int n,
                 const std::vector<std::string>& labels)
{
    matrix_handle h;
    if (!mat_create(kTemp, n, n, MAT_PACKED, &h)) return RC_NO_MEMORY;
    for (int i = 0; i < n; i++)
        for (int j = 0; j <= i; j++) mat_put(&h, i, j, a[(size_t)i * n + j]);
    // These pointers borrow the strings in labels, which must stay unchanged until both sides have
    // been named.
    std::vector<const char*> terms;
    for (const std::string& s : labels) terms.push_back(s.c_str());
    for (int side : {MAT_ROWS, MAT_COLS})
        if (mat_names_set(kTemp, NK_MATRIX, side, n, nullptr, terms.data())) return RC_NO_MEMORY;
    mat_replace(target, kTemp);
    return 0;
}

}  // namespace

int matrix_dissimilarity()
{
    char target[MAT_NAME_MAX + 1];
    int rc = mat_parse_result_name(&g_tok, target);
    if (rc) return rc;
    if (std::strcmp(tok_next(&g_tok, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);
    if ((rc = poll_step())) return rc;

    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    if ((rc = parse_command_line(ctx, &g_tok))) return rc;
    mat_cur_kind = NK_MATRIX;

    const bool variables = parse_opt_flag(&g_tok, ctx, "variables", 3, 0) != 0;
    const bool observations = parse_opt_flag(&g_tok, ctx, "observations", 3, 0) != 0;
    if (variables && observations) return rc_message(RC_SYNTAX);
    // Observations are the items unless variables is given.
    const bool obs_mode = !variables;
    int32_t names_var = 0;
    // names() is read only when observations are the items; otherwise it is still untaken when
    // parse_opts_unused runs. The same holds for proportions beside allbinary.
    if (obs_mode && parse_opt_newvar(&g_tok, ctx, "names", 4, &names_var, 1) != 1) names_var = 0;
    const bool allbinary = parse_opt_flag(&g_tok, ctx, "allbinary", 4, 0) != 0;
    const bool proportions = !allbinary && parse_opt_flag(&g_tok, ctx, "proportions", 4, 0) != 0;

    int conv = DISSIM_CONV_NONE, conv2 = DISSIM_CONV_NONE;
    const int dis = read_conversion("dissim", 6, &conv);
    if (dis == RC_NO_WORK_SPACE) return dis;
    if (dis < 0) return clu_error("invalid dissim() argument", RC_SYNTAX);
    const int s2d = read_conversion("s2d", 3, &conv2);
    if (s2d == RC_NO_WORK_SPACE) return s2d;
    // An invalid s2d() is -1 and so counts as given: dissim(oneminus) with s2d(foo) gets this
    // message, not the one for an invalid s2d().
    if (dis && s2d) return clu_error("dissim() and s2d() may not be specified together", RC_SYNTAX);
    if (s2d < 0) return clu_error("invalid s2d() argument", RC_SYNTAX);
    if (s2d) conv = conv2;

    int code = 0;
    double larg = 0;
    bool is_dissim = false;
    if ((rc = cluster_measure_parse(&code, &larg, false, obs_mode, &is_dissim))) return rc;
    if (code == CLU_GOWER && allbinary) return clu_error("allbinary not allowed with Gower", RC_SYNTAX);
    if (code == CLU_GOWER && proportions) return clu_error("proportions not allowed with Gower", RC_SYNTAX);
    if (is_dissim) conv = DISSIM_CONV_NONE;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;

    if (names_var) {
        const int t = ds_current->types[names_var - 1];
        if (!(t >= 1 && t <= ST_STR_MAX)) return clu_error("only string variables allowed in name()", RC_DATA_NOT_TRUE);
        // With at most 32 characters per string, dissim_label_clean never has to shorten a label
        // and buf in item_labels has ample room.
        if (t > LABEL_MAX) return clu_error("strings too long in name() variable", RC_DATA_NOT_TRUE);
    }

    const int matsize = g_set.matsize;
    // A copy, so that variables can be dropped below without altering the parsed list.
    std::vector<int> vars(ctx->vars, ctx->vars + ctx->nvars);
    if (obs_mode && vars.empty()) return rc_message(RC_TOO_FEW_VARS);
    if (!obs_mode && vars.size() < 2) return rc_message(RC_TOO_FEW_VARS);
    // One less than matsize is the limit in both modes: a matsize of 100 allows 99 items. Here
    // variables count even if missing values remove them later.
    if (!obs_mode && (int)vars.size() > matsize - 1) return rc_message(RC_MATSIZE);

    std::vector<int64_t> sel;
    // Gower keeps incomplete observations because its computation skips absent attributes pair by
    // pair. With variables as items, the variables are dropped instead of the observations.
    if ((rc = clu_select(ctx, obs_mode && code != CLU_GOWER, &sel))) return rc;
    if (!obs_mode && code != CLU_GOWER) {
        // Variables with a missing value in the sample are left out, last first.
        for (int i = (int)vars.size() - 1; i >= 0; i--) {
            // Going downwards, an erase shifts only positions already checked.
            const bool miss = has_missing(vars[i], sel, &rc);
            if (rc) return rc;
            if (miss) vars.erase(vars.begin() + i);
        }
        if (vars.size() < 2) return rc_message(RC_TOO_FEW_VARS);
    }
    if (sel.empty()) {
        // The standard message alone would let the command succeed.
        rc_message(RC_NO_OBS);
        return RC_NO_OBS;
    }
    if (obs_mode && sel.size() < 2) return rc_message(RC_FEW_OBS);
    if (obs_mode && (int64_t)sel.size() + 1 > matsize) return rc_message(RC_MATSIZE);

    const int o = (int)sel.size(), k = (int)vars.size();
    // With 5 observations and 3 variables, n = 5 and p = 3 for observations as items, and n = 3
    // and p = 5 for variables.
    const int n = obs_mode ? o : k, p = obs_mode ? k : o;
    std::vector<double> x((size_t)n * p);
    for (int r = 0; r < o; r++) {
        if ((rc = poll_step())) return rc;
        for (int c = 0; c < k; c++) {
            const double v = ds_get_num(sel[r], ds_current, vars[c]);
            // Missing values do not get this far with proportions or allbinary: Gower refuses both
            // options, and the other measures have already dropped the incomplete observations or
            // variables.
            if (proportions && !(v >= 0 && v <= 1))
                return clu_error("values must be between 0 and 1 inclusive", RC_DATA_NOT_TRUE);
            if (allbinary && v != 0 && v != 1) return clu_error("values must be 0 or 1", RC_DATA_NOT_TRUE);
            // Each item's values lie side by side whichever way the data are read. For r = 1 and c
            // = 2 in the 5 by 3 case, the slot is 1 * 3 + 2 = 5 with observations as items and 2 *
            // 5 + 1 = 11 with variables.
            x[obs_mode ? (size_t)r * p + c : (size_t)c * p + r] = v;
        }
    }

    // The input only points into x, so x must outlive the call. An L exponent below 1 is refused
    // inside dissim_compute, before anything is stored.
    dissim_input in{x.data(), n, p, obs_mode, proportions, larg, conv};
    std::vector<double> a;
    if ((rc = dissim_compute(&in, code, &a))) return rc;
    if ((rc = store_result(target, a, n, item_labels(obs_mode, names_var, sel, vars)))) return rc;
    return poll_step();
}
