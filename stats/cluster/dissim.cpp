// Pairwise (dis)similarity matrices: binary coefficients, continuous
// distances and similarities, and Gower's mixed dissimilarity.
#include "stats/cluster/dissim.h"

#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "stats/cluster/compare.h"
#include "stats/cluster/measure.h"

namespace {

enum { RC_BAD_CODE = 9384 };  // internal: a measure code outside 1-24

const char kMsgLArg[] = "L() argument must be >= 1";

inline const double* item(const dissim_input* in, int i) { return in->x + (size_t)i * in->p; }

// Binary coefficients. In the binary reading the diagonal is 1 (Russell's is
// computed); in the proportions reading every diagonal element is computed.
int fill_binary(const dissim_input* in, int code, double* a)
{
    const int n = in->n;
    const bool diag = in->proportions || code == CLU_RUSSELL;
    for (int i = 0; i < n; i++) {
        if (!diag) a[(size_t)i * n + i] = 1;
        for (int j = diag ? i : i + 1; j < n; j++) {
            if (int rc = poll_step()) return rc;
            a[(size_t)i * n + j] = clu_row_measure(code, item(in, i), item(in, j), in->p,
                                                   in->proportions, in->proportions, 0);
        }
    }
    return 0;
}

// Correlation between items: means as sums of x/p, then the centred sums of
// squares and cross products; angular: the raw ones.
int fill_cosine(const dissim_input* in, bool centre, double* a)
{
    const int n = in->n, p = in->p;
    std::vector<double> mean((size_t)n, 0.0), ss((size_t)n, 0.0);
    for (int i = 0; i < n; i++) {
        const double* x = item(in, i);
        if (centre)
            for (int t = 0; t < p; t++) mean[i] += x[t] / p;
        for (int t = 0; t < p; t++) ss[i] += (x[t] - mean[i]) * (x[t] - mean[i]);
    }
    for (int i = 0; i < n; i++) {
        a[(size_t)i * n + i] = 1;
        const double* x = item(in, i);
        for (int j = i + 1; j < n; j++) {
            if (int rc = poll_step()) return rc;
            const double* y = item(in, j);
            double c = 0;
            for (int t = 0; t < p; t++) c += (x[t] - mean[i]) * (y[t] - mean[j]);
            double v;
            if (ss[i] == 0 && ss[j] == 0) v = 1;
            else if (ss[i] * ss[j] == 0) v = 0;
            else v = c / std::sqrt(ss[i] * ss[j]);
            a[(size_t)i * n + j] = v;
        }
    }
    return 0;
}

// Distances: 0 on the diagonal, the measure above it.
int fill_distance(const dissim_input* in, int code, double* a)
{
    if ((code == CLU_LROOT || code == CLU_LPOWER) && in->larg < 1) return clu_error(kMsgLArg, RC_SYNTAX);
    const int n = in->n;
    for (int i = 0; i < n; i++) {
        a[(size_t)i * n + i] = 0;
        for (int j = i + 1; j < n; j++) {
            if (int rc = poll_step()) return rc;
            a[(size_t)i * n + j] = clu_row_measure(code, item(in, i), item(in, j), in->p, false,
                                                   false, in->larg);
        }
    }
    return 0;
}

// Gower: the mean over the attributes present in both items of a per-attribute
// dissimilarity: 0/1 disagreement for binary data, |x - y| / range for other
// data (a zero range adds nothing but counts). Ranges are per attribute over
// the items. With observations as items an attribute (a variable) is binary
// when its present values are all 0 or 1; with variables as items a pair uses
// the binary rule when both variables are binary.
int fill_gower(const dissim_input* in, double* a)
{
    const int n = in->n, p = in->p;
    const int nflags = in->obs_items ? p : n;
    std::vector<unsigned char> binary((size_t)nflags + 1, 1);
    for (int f = 0; f < nflags; f++) {
        const int count = in->obs_items ? n : p;
        for (int k = 0; k < count; k++) {
            const double v = in->obs_items ? in->x[(size_t)k * p + f] : in->x[(size_t)f * p + k];
            if (!is_missing(v) && v != 0 && v != 1) {
                binary[f] = 0;
                break;
            }
        }
    }
    std::vector<double> range((size_t)p + 1, MISSING_DOT);
    for (int t = 0; t < p; t++) {
        if (in->obs_items && binary[t]) continue;
        double hi = -HUGE_VAL, lo = MISSING_DOT;
        for (int i = 0; i < n; i++) {
            const double v = in->x[(size_t)i * p + t];
            if (is_missing(v)) continue;
            if (v > hi) hi = v;
            if (v < lo) lo = v;
            range[t] = hi - lo;
        }
    }
    for (int i = 0; i < n; i++) {
        a[(size_t)i * n + i] = 0;
        const double* x = item(in, i);
        for (int j = i + 1; j < n; j++) {
            const double* y = item(in, j);
            const bool pair_binary = !in->obs_items && binary[i] && binary[j];
            double sum = 0, count = 0;
            for (int t = 0; t < p; t++) {
                if (int rc = poll_step_inner()) return rc;
                if (is_missing(x[t]) || is_missing(y[t])) continue;
                count += 1;
                if (in->obs_items ? binary[t] : pair_binary) {
                    if ((x[t] == 0 && y[t] == 1) || (x[t] != 0 && y[t] == 0)) sum += 1;
                } else if (range[t] != 0) {
                    sum += std::fabs(x[t] - y[t]) / range[t];
                }
            }
            a[(size_t)i * n + j] = count == 0 ? MISSING_DOT : sum / count;
        }
    }
    return 0;
}

}  // namespace

int dissim_compute(const dissim_input* in, int code, std::vector<double>* out)
{
    const int n = in->n;
    out->assign((size_t)n * n, 0.0);
    double* a = out->data();
    int rc;
    if (clu_is_binary(code)) rc = fill_binary(in, code, a);
    else if (code == CLU_CORRELATION || code == CLU_ANGLE) rc = fill_cosine(in, code == CLU_CORRELATION, a);
    else if (code == CLU_GOWER) rc = fill_gower(in, a);
    else if (code >= CLU_LROOT && code <= CLU_CANBERRA) rc = fill_distance(in, code, a);
    else return RC_BAD_CODE;
    if (rc) return rc;
    if (clu_is_similarity(code) && in->conv == DISSIM_CONV_ONEMINUS) {
        for (int i = 0; i < n; i++)
            for (int j = i; j < n; j++) a[(size_t)i * n + j] = 1 - a[(size_t)i * n + j];
    } else if (clu_is_similarity(code) && in->conv == DISSIM_CONV_STANDARD) {
        for (int i = 0; i < n; i++)
            for (int j = i + 1; j < n; j++) {
                const double t = a[(size_t)i * n + i] + a[(size_t)j * n + j] - 2 * a[(size_t)i * n + j];
                a[(size_t)i * n + j] = t < 0 ? MISSING_DOT : std::sqrt(t);
            }
        for (int i = 0; i < n; i++) a[(size_t)i * n + i] = 0;
    }
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++) a[(size_t)j * n + i] = a[(size_t)i * n + j];
    return poll_step();
}

void dissim_label_clean(char* text)
{
    if (std::strlen(text) > 32) text[32] = '\0';
    for (char* c = text; *c; c++) {
        if (*c == ' ') *c = '_';
        else if (*c == '.') *c = ',';
        else if (*c == ':') *c = ';';
    }
}
