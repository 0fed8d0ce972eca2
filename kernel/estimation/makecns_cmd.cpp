// The `_makecns` command: the constraint matrix "Cns" of the current
// estimates from automatic constraints for omitted coefficients (first),
// then the user's numbered constraints or a user matrix; the constraints
// applied go to r(clist), the number of automatic rows to r(k_autoCns) and
// e(k_autoCns).
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/constraint.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/hyp.h"
#include "kernel/fv/stripe.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/numlist_expand.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

const char kCnsName[] = "Cns";
const int kClistMax = 32;  // longest matrix name of a clist

struct makecns_opts {
    int cnsnotes = 1;       // notes for constraints that fail
    int displaycns = 0;     // list the constraints
    int fullcnsreport = 0;  // list the automatic ones too
    int r = 0;              // the listing goes to r()
    int nullok = 0;         // no estimates and no constraints are not an error
};

struct ns_guard {
    int saved;
    ns_guard() : saved(mat_cur_kind) { mat_cur_kind = NK_EST_RESULT; }
    ~ns_guard() { mat_cur_kind = saved; }
};

// Prints nothing while alive (constraints are applied silently).
struct quiet_guard {
    uint8_t saved;
    quiet_guard() : saved(out_threshold) { out_threshold = OUT_LEVEL_CAPTURE; }
    ~quiet_guard() { out_threshold = saved; }
};

// The coefficient stripe and the coefficient count: 301 after its message
// when there are no coefficients.
int setup(matrix_stripe** s, int* k)
{
    *s = stripe_find(STRIPE_EST, "colnames");
    ns_guard g;
    matrix_handle hb;
    if (!*s || !mat_lookup("_b", &hb) || hb.cols < 1) return rc_message(RC_NO_ESTIMATES);
    *k = hb.cols;
    return 0;
}

// One row per omitted coefficient, fixing it at 0; *count receives the rows.
int automatic_rows(int* count)
{
    *count = 0;
    matrix_stripe* s = nullptr;
    int k = 0;
    int rc = setup(&s, &k);
    if (rc) return rc;
    if (s->nomitted == 0 && s->nfterm == 0 && s->niterm == 0) return 0;
    std::vector<int> omitted;
    for (int i = 0; i < s->nel && i < k; i++)
        if (s->slots[i].el && s->slots[i].el->omitted) omitted.push_back(i);
    const int n = (int)omitted.size();
    if (n > 0) {
        if (n > g_set.matsize || k + 1 > g_set.matsize) return rc_message(RC_MATSIZE);
        std::vector<double> rows((size_t)n * (size_t)(k + 1), 0.0);
        for (int r = 0; r < n; r++) rows[(size_t)r * (k + 1) + (size_t)omitted[(size_t)r]] = 1;
        ns_guard g;
        if (!mat_store(kCnsName, MAT_FULL, rows.data(), k + 1, 0, 0, n - 1, k)) {
            mat_drop_kind(NK_EST_RESULT, kCnsName);
            return g_break.pending ? 1 : rc_message(RC_NO_MEMORY);
        }
    }
    res_drop_e_scalar("k_autoCns");
    rc = res_replace_e_scalar("k_autoCns", n, RES_HIDDEN);
    if (rc) {
        ns_guard g;
        mat_drop_kind(NK_EST_RESULT, kCnsName);
        return rc;
    }
    *count = n;
    return 0;
}

// A clist of the matrix form: one name-like word (letters, digits,
// underscores, backquotes and blanks, a letter or underscore first).
bool matrix_form(const std::string& clist)
{
    if (clist.empty() || clist.size() > (size_t)kClistMax) return false;
    const unsigned char c0 = (unsigned char)clist[0];
    if (!(std::isalpha(c0) || c0 == '_')) return false;
    for (unsigned char c : clist)
        if (std::ispunct(c) && c != '_' && c != '`') return false;
    return true;
}

int read_options(const char* text, makecns_opts* o)
{
    parse_ctx* ctx = &g_parse;
    int rc = parse_options_only(ctx, &g_tok, text);
    if (rc) return rc;
    o->cnsnotes = parse_opt_flag(&g_tok, ctx, "cnsnotes", 7, 1) != 0;
    o->displaycns = parse_opt_flag(&g_tok, ctx, "displaycns", 2, 0) == 1;
    o->fullcnsreport = parse_opt_flag(&g_tok, ctx, "fullcnsreport", 8, 0) == 1;
    o->r = parse_opt_flag(&g_tok, ctx, "r", 1, 0) == 1;
    if (o->r || o->displaycns || o->fullcnsreport)
        o->nullok = parse_opt_flag(&g_tok, ctx, "nullok", 4, 0) == 1;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (o->r || o->fullcnsreport) o->displaycns = 1;
    return 0;
}

// No estimates (or nothing to do) under nullok.
int null_result(const makecns_opts& o)
{
    res_clear_r();
    if (o.r) return res_set_r_scalar(0, "k_autoCns", RES_VISIBLE);
    return 0;
}

int display(const makecns_opts& o)
{
    matrix_stripe* s = nullptr;
    int k = 0;
    int rc = setup(&s, &k);
    if (rc) return rc;
    int rows = 0, cols = 0;
    if (!cns_dims(&rows, &cols) || rows == 0) {
        if (o.r) {
            res_clear_r();
            return res_set_r_scalar(0, "k", RES_VISIBLE);
        }
        return 0;
    }
    hyp_request req{};
    if ((rc = cns_request_init(&req))) return rc;
    req.display = 1;
    const int ms = g_set.matsize;
    if (rows > ms || cols > ms) return rc_message(RC_MATSIZE);
    std::vector<double> work((size_t)ms * (size_t)ms);
    {
        ns_guard g;
        mat_get_work(kCnsName, work.data());
    }
    char flag = 0;
    return hyp_rows_display(work.data(), rows, &req, o.r ? &flag : nullptr, o.fullcnsreport);
}

}  // namespace

int est_cmd_makecns(int)
{
    // The options are read from the comma on in the command line itself.
    const char* start = g_tok.pos ? g_tok.pos : "";
    const char* comma_at = std::strchr(start, ',');
    const std::string line = start;
    const size_t comma = line.find(',');
    std::string clist = line.substr(0, comma);
    {
        const size_t a = clist.find_first_not_of(' ');
        clist = a == std::string::npos ? "" : clist.substr(a, clist.find_last_not_of(' ') - a + 1);
    }
    const bool have_clist = !clist.empty();
    makecns_opts o;
    int rc = read_options(comma_at ? comma_at : "", &o);
    if (rc) return rc;

    if (o.nullok && !stripe_find(STRIPE_EST, "colnames")) return null_result(o);
    if (have_clist) {
        ns_guard g;
        mat_drop_kind(NK_EST_RESULT, kCnsName);
    }
    int nauto = 0, rows = 0, cols = 0;
    if (!cns_dims(&rows, &cols)) {
        if (o.nullok && !have_clist) return null_result(o);
        if ((rc = automatic_rows(&nauto))) return rc;
    } else {
        const double a = res_e_scalar_value("k_autoCns");
        nauto = !is_missing(a) && a == std::floor(a) ? (int)a : 0;
    }

    std::string applied;
    if (have_clist) {
        const size_t sp = clist.find(' ');
        if (matrix_form(clist.substr(0, sp))) {
            if (sp != std::string::npos) {
                const std::string rest = clist.substr(clist.find_first_not_of(' ', sp));
                const std::string second = rest.substr(0, rest.find(' '));
                out_qmrkf("{err}'%s' found where constraint number expected\n", second.c_str());
                out_qmrkf("{err}constraint numbers and matrices may not be combined\n");
                return RC_INVALID_WORD;
            }
            {
                // The matrix's rows follow the automatic ones.
                quiet_guard q;
                rc = cns_install_matrix(clist.c_str(), 1);
            }
            if (rc == 1 || g_break.pending) return 1;
            if (rc && o.cnsnotes)
                out_qmrkf("{txt}(note: constraint matrix '%s' caused error {search r(%d)})\n", clist.c_str(), rc);
            if (!rc) applied = clist;
        } else {
            std::vector<int> numbers(CNS_LIST_MAX);
            int n = 0;
            tok_state tok;
            if ((rc = numlist_ints(clist.c_str(), numbers.data(), &tok, &n))) {
                ns_guard g;
                mat_drop_kind(NK_EST_RESULT, kCnsName);
                return rc;
            }
            for (int i = 0; i < n; i++) {
                const char* text = cns_text(numbers[(size_t)i]);
                // A number that names no constraint is passed over silently
                // and stays in the list; only a failing one is taken out.
                if (!text) {
                    if (numbers[(size_t)i] != 0) {
                        if (!applied.empty()) applied += ' ';
                        applied += std::to_string(numbers[(size_t)i]);
                    }
                    continue;
                }
                matrix_stripe* s = nullptr;
                int k = 0;
                if ((rc = setup(&s, &k))) return rc;
                const std::string copy = text;
                {
                    quiet_guard q;
                    rc = cns_add_one(copy.c_str());
                }
                if (rc == 1 || g_break.pending) return 1;
                if (rc) {
                    if (o.cnsnotes)
                        out_qmrkf("{txt}(note: constraint number %d caused error {search r(%d)})\n",
                                  numbers[(size_t)i], rc);
                    continue;
                }
                if (!applied.empty()) applied += ' ';
                applied += std::to_string(numbers[(size_t)i]);
            }
            if ((long)applied.size() >= (long)kern_line_length_for(g_set.maxvar)) return RC_LIMIT;
        }
    }
    if (o.displaycns && (rc = display(o))) return rc;
    if (!o.r) res_clear_r();
    if (!applied.empty() && (rc = res_set_r_macro("clist", applied.c_str(), RES_VISIBLE))) return rc;
    return res_set_r_scalar(nauto, "k_autoCns", RES_VISIBLE);
}
