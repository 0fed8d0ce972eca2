// Derived sersets: per-band weighted medians of y and x, and the natural
// cubic spline through the points of a serset.
#include "graphics/commands/serset_derive.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/commands/serset.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"

namespace {

constexpr double M = MISSING_DOT;

struct point {
    double y, x, w;
};

// Weighted median of the values v (in the given order) with weights w, half the total.
double weighted_median(const std::vector<double>& v, const std::vector<double>& w, double half)
{
    double c = 0;
    for (size_t i = 0; i < v.size(); i++) {
        if (c == half && i > 0) return (v[i - 1] * w[i - 1] + v[i] * w[i]) / (w[i - 1] + w[i]);
        if (c + w[i] > half) return v[i];
        c += w[i];
    }
    return v.empty() ? M : v.back();
}

// Starts the new serset of the two float variables: 0 or a code.
int start_result(const std::string& yname, const std::string& xname)
{
    ser_reset();
    ser_add_var(yname.c_str(), 254, "%9.0g");
    ser_add_var(xname.c_str(), 254, "%9.0g");
    return ser_new();
}

int add_pair(double y, double x)
{
    unsigned char* row = ser_append_row();
    if (!row) return ser_take_io_rc();
    ser_put(row, 0, std::isfinite(y) ? y : M);
    ser_put(row, 1, std::isfinite(x) ? x : M);
    return 0;
}

}  // namespace

int ser_create_xmedians(int y, int x, int w, const xmedian_opts& o)
{
    double lo = o.xmin < M ? o.xmin : ser_min(x);
    double hi = o.xmax < M ? o.xmax : ser_max(x);
    if (lo > hi) std::swap(lo, hi);
    std::string yname = ser_name(y), xname = ser_name(x);
    int64_t n = ser_nobs();
    std::vector<point> pts;
    pts.reserve((size_t)n);
    for (int64_t i = 0; i < n; i++) pts.push_back({ser_value(i, y), ser_value(i, x), w >= 0 ? ser_value(i, w) : 1});
    int rc = ser_take_io_rc();
    if (rc) return rc_message(rc);
    std::stable_sort(pts.begin(), pts.end(), [](const point& a, const point& b) {
        if (a.x != b.x) return a.x < b.x;
        return a.y < b.y;
    });
    bool produce = n > 0 && lo < M && hi < M && !(o.logx && lo <= 0);
    std::vector<point> take;
    if (produce) {
        if (o.logx) {
            lo = std::log(lo);
            hi = std::log(hi);
        }
        for (const point& p : pts) {
            point q = p;
            if (is_missing(q.x) || (o.logx && q.x <= 0)) continue;
            if (is_missing(q.y) || (o.logy && q.y <= 0)) continue;
            if (w >= 0 && (is_missing(q.w) || q.w <= 0)) continue;
            if (o.logx) q.x = std::log(q.x);
            if (o.logy) q.y = std::log(q.y);
            take.push_back(q);
        }
    }
    double scale = hi > lo ? o.bands / (hi - lo) : 0;
    double offset = 1 - lo * scale;
    std::vector<std::pair<double, double>> rows;
    size_t start = 0;
    int start_band = 0;
    auto emit = [&](size_t a, size_t b) {
        std::vector<point> run(take.begin() + (long)a, take.begin() + (long)b);
        double W = 0;
        for (const point& p : run) W += p.w;
        double half = 0.5 * W;
        std::vector<double> v, wt;
        for (const point& p : run) {
            v.push_back(p.x);
            wt.push_back(p.w);
        }
        double xm = weighted_median(v, wt, half);
        std::stable_sort(run.begin(), run.end(), [](const point& p, const point& q) { return p.y < q.y; });
        v.clear();
        wt.clear();
        for (const point& p : run) {
            v.push_back(p.y);
            wt.push_back(p.w);
        }
        rows.emplace_back(weighted_median(v, wt, half), xm);
    };
    for (size_t i = 0; i < take.size(); i++) {
        if ((i % 100) == 99 && (rc = poll_step())) return rc;
        int band = hi > lo ? (int)std::trunc(take[i].x * scale + offset) : 1;
        band = std::max(1, std::min(o.bands, band));
        if (i == 0) {
            start_band = band;
        } else if (band != start_band) {
            emit(start, i);
            start = i;
            start_band = band;
        }
    }
    if (!take.empty()) emit(start, take.size());
    if ((rc = start_result(yname, xname))) return rc;
    for (const auto& r : rows)
        if ((rc = add_pair(r.first, r.second))) break;
    return ser_finish_new(rc);
}

int ser_create_cspline(int y, int x, int n)
{
    std::string yname = ser_name(y), xname = ser_name(x);
    std::vector<double> xs, ys;
    for (int64_t i = 0; i < ser_nobs(); i++) {
        double xv = ser_value(i, x), yv = ser_value(i, y);
        if (!is_missing(xv) && !is_missing(yv)) {
            xs.push_back(xv);
            ys.push_back(yv);
        }
    }
    int rc = ser_take_io_rc();
    if (rc) return rc_message(rc);
    if ((rc = start_result(yname, xname))) return rc;
    size_t q = xs.size();
    if (q < 3) {
        for (size_t i = 0; i < q && !rc; i++) rc = add_pair(ys[i], xs[i]);
        return ser_finish_new(rc);
    }
    // Natural spline: second derivatives zero at both ends (tridiagonal solve).
    std::vector<double> h(q - 1), b(q), c(q, 0.0), d(q), l(q, 1.0), mu(q, 0.0), z(q, 0.0);
    for (size_t i = 0; i + 1 < q; i++) h[i] = xs[i + 1] - xs[i];
    for (size_t i = 1; i + 1 < q; i++) {
        double alpha = 3 / h[i] * (ys[i + 1] - ys[i]) - 3 / h[i - 1] * (ys[i] - ys[i - 1]);
        l[i] = 2 * (xs[i + 1] - xs[i - 1]) - h[i - 1] * mu[i - 1];
        mu[i] = h[i] / l[i];
        z[i] = (alpha - h[i - 1] * z[i - 1]) / l[i];
    }
    for (size_t j = q - 1; j-- > 0;) {
        c[j] = z[j] - mu[j] * c[j + 1];
        b[j] = (ys[j + 1] - ys[j]) / h[j] - h[j] * (c[j + 1] + 2 * c[j]) / 3;
        d[j] = (c[j + 1] - c[j]) / (3 * h[j]);
    }
    int64_t points = 0;
    for (size_t i = 0; i + 1 < q && !rc; i++) {
        rc = add_pair(ys[i], xs[i]);
        double s = h[i] / (n + 1);
        for (int k = 1; k <= n && !rc; k++) {
            if ((++points % 100) == 0 && (rc = poll_step())) break;
            double t = k * s;
            rc = add_pair(ys[i] + b[i] * t + c[i] * t * t + d[i] * t * t * t, xs[i] + t);
        }
    }
    if (!rc) rc = add_pair(ys[q - 1], xs[q - 1]);
    return ser_finish_new(rc);
}
