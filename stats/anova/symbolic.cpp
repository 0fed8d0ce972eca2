// The symbolic form of a test after anova: for every design column, the
// combination of the hypothesis rows r1, r2, ... (r0 the constant's) that
// the test of the named terms would use, or the estimable-function basis
// when no term is named.
#include "stats/anova/anova.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr double kZero = 1e-5;      // coefficients below this do not appear
constexpr double kIntMax = 32000;   // largest magnitude read as an integer
constexpr int kLabelPad = 14;       // column of the expression

// One coefficient of a column: sign, magnitude, code (0 zero, n > 0 the
// integer n or 1/n, -1 general) and the reciprocal flag.
struct sym_coef {
    char sign;
    double mag;
    int code;
    bool recip;
};

bool as_integer(double a, int* n)
{
    if (!(a < kIntMax)) return false;
    *n = (int)(a + 0.5);
    return std::fabs(a - *n) < kZero;
}

sym_coef classify(double v)
{
    sym_coef c{v < 0 ? '-' : '+', std::fabs(v), -1, false};
    int n = 0;
    if (c.mag < kZero) {
        c.code = 0;
    } else if (as_integer(c.mag, &n)) {
        // The integer itself, so that 0.99999999 and 1 group as one magnitude.
        c.code = n;
        c.mag = n;
    } else if (c.mag < 1 && as_integer(1 / c.mag, &n)) {
        c.code = n;
        c.recip = true;
        c.mag = 1.0 / n;
    }
    return c;
}

// The expression of one column from its coefficients over the rows.
std::string expression(const std::vector<sym_coef>& co, const std::vector<int>& symbol)
{
    const int r = (int)co.size();
    std::vector<bool> printed((size_t)r, false);
    std::string out;
    bool first_group = true;
    char buf[FMT_RESULT_BYTES];
    for (int j = 0; j < r; j++) {
        if (co[(size_t)j].code == 0 || printed[(size_t)j]) continue;
        const sym_coef& f = co[(size_t)j];
        std::vector<int> group{j};
        printed[(size_t)j] = true;
        if (!(f.code == 1 && f.sign == '+')) {
            for (int l = j + 1; l < r; l++) {
                if (co[(size_t)l].code == 0) continue;
                if (co[(size_t)l].mag != f.mag) break;
                group.push_back(l);
                printed[(size_t)l] = true;
            }
        }
        if (first_group) out += f.sign == '-' ? "-" : " ";
        else out += std::string(" ") + f.sign + " ";
        first_group = false;
        if (f.code != 1) {
            if (f.recip) out += "1/" + std::to_string(f.code);
            else if (f.code > 0) out += std::to_string(f.code);
            else out += fmt_number_to_buffer("%8.0g", f.mag, buf);
            out += " ";
        }
        const bool many = group.size() > 1;
        if (many) out += "(";
        out += "r" + std::to_string(symbol[(size_t)j]);
        for (size_t g = 1; g < group.size(); g++) {
            char s = co[(size_t)group[g]].sign;
            if (f.sign == '-') s = s == '-' ? '+' : '-';
            out += s;
            out += "r" + std::to_string(symbol[(size_t)group[g]]);
        }
        if (many) out += ")";
    }
    return out.empty() ? "0" : out;
}

}  // namespace

std::string anova_symbolic_expression(const std::vector<double>& coefs, const std::vector<int>& symbols)
{
    std::vector<sym_coef> co(coefs.size());
    for (size_t j = 0; j < coefs.size(); j++) co[j] = classify(coefs[j]);
    return expression(co, symbols);
}

int anova_symbolic(const anova_design* d, const term_set* t)
{
    const int ms = g_set.matsize;
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    struct restore {
        int k;
        ~restore() { mat_cur_kind = k; }
    } restore_kind{saved};
    std::vector<double> W((size_t)ms * ms);
    std::vector<int> rows((size_t)ms + 1);
    const bool terms = t && t->nterms > 0;
    int r = 0;
    if (terms) {
        int rc = term_hypothesis(design_ref_of(d), t, &r, rows.data(), W.data());
        if (rc) return rc;
    }
    // The estimable-function generator: "L" of version-10 fits (constant
    // first), "H" of current ones (constant last).
    const bool v10 = d->form == FORM_ANOVA10;
    const char* gen = v10 ? "L" : "H";
    matrix_handle h, m;
    if (!mat_lookup(gen, &h)) return rc_message(RC_NO_ESTIMATES);
    const int k = h.cols;
    const char* src = terms ? hypothesis_name(d->form) : gen;
    std::vector<double> M;
    if (mat_lookup(src, &m)) {
        if (m.rows > ms || m.cols > ms) return rc_message(RC_MATSIZE);
        M.assign((size_t)m.rows * m.cols, 0.0);
        mat_to_array(&m, M.data());
        if (!terms) r = m.rows;
    } else {
        r = 0;
    }
    const int cols = terms ? (r > 0 ? m.cols : k) : k;
    if (!terms)
        for (int i = 0; i < r; i++) rows[(size_t)i] = i;
    std::vector<int> symbol((size_t)r);
    for (int i = 0; i < r; i++)
        symbol[(size_t)i] = v10 ? rows[(size_t)i] + (d->constant ? 0 : 1)
                                : d->constant && rows[(size_t)i] == k - 1 ? 0 : rows[(size_t)i] + 1;
    std::vector<double> coefs((size_t)r);
    for (int i = 0; i < k; i++) {
        std::string lines[3];
        anova_column_label_lines(i, d, lines);
        out_msg_class = OUT_TEXT;
        std::string last = lines[0];
        out_print_text(lines[0].c_str());
        for (int l = 1; l < 3; l++)
            if (!lines[l].empty()) {
                out_print_text("\n");
                out_print_text(lines[l].c_str());
                last = lines[l];
            }
        if ((int)last.size() < kLabelPad) out_print_text(std::string((size_t)(kLabelPad - (int)last.size()), ' ').c_str());
        else out_print_text(("\n" + std::string(kLabelPad, ' ')).c_str());
        for (int j = 0; j < r; j++) coefs[(size_t)j] = i < cols ? M[(size_t)j * cols + i] : 0.0;
        out_msg_class = OUT_RESULT;
        out_print_text((anova_symbolic_expression(coefs, symbol) + "\n").c_str());
        if (g_break.pending) return RC_BREAK;
    }
    out_msg_class = OUT_TEXT;
    return g_break.pending;
}
