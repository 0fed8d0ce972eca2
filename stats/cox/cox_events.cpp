// The Cox event list: every sample observation has an entry record and an
// exit record, sorted so that one forward walk sees each risk set in turn.
#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "stats/cox/cox.h"

void cox_model_clear(cox_model* m)
{
    *m = cox_model{};
    m->ties = COX_BRESLOW;
    m->theta = 0;
}

namespace {

int event_code(const cox_model* m, int32_t rec)
{
    if (rec > 0) return COX_EV_ENTRY;
    return m->dead[(size_t)(-rec - 1)] ? COX_EV_FAIL : COX_EV_CENSOR;
}

double event_time(const cox_model* m, int32_t rec)
{
    if (rec < 0) return m->t[(size_t)(-rec - 1)];
    return m->t0.empty() ? 0.0 : m->t0[(size_t)(rec - 1)];
}

}  // namespace

void cox_events_build(cox_model* m)
{
    const int n = m->n;
    m->events.resize((size_t)2 * n);
    for (int i = 0; i < n; i++) {
        m->events[(size_t)i] = i + 1;
        m->events[(size_t)(n + i)] = -(i + 1);
    }
    // Within a stratum: time, then failures before entries before
    // censorings, then observation number, so the order is unique.
    auto less = [m](int32_t a, int32_t b) {
        const int oa = std::abs(a), ob = std::abs(b);
        if (!m->stratum.empty()) {
            const int32_t sa = m->stratum[(size_t)oa - 1], sb = m->stratum[(size_t)ob - 1];
            if (sa != sb) return sa < sb;
        }
        const double ta = event_time(m, a), tb = event_time(m, b);
        if (ta != tb) return ta < tb;
        const int ca = event_code(m, a), cb = event_code(m, b);
        if (ca != cb) return ca < cb;
        return oa < ob;
    };
    const bool all = !m->t0.empty() || !m->stratum.empty();
    auto first = all ? m->events.begin() : m->events.begin() + n;
    std::sort(first, m->events.end(), less);
}

int cox_implied_entry(cox_model* m, const std::vector<int64_t>& key)
{
    const int n = m->n;
    std::vector<int32_t> ord((size_t)n);
    std::iota(ord.begin(), ord.end(), 0);
    std::sort(ord.begin(), ord.end(), [&](int32_t a, int32_t b) {
        if (key[(size_t)a] != key[(size_t)b]) return key[(size_t)a] < key[(size_t)b];
        if (m->t[(size_t)a] != m->t[(size_t)b]) return m->t[(size_t)a] < m->t[(size_t)b];
        return a < b;
    });
    m->t0.assign((size_t)n, 0.0);
    int bad = -1;
    for (int r = 0; r < n; r++) {
        const int32_t i = ord[(size_t)r];
        if (r > 0 && key[(size_t)ord[(size_t)r - 1]] == key[(size_t)i])
            m->t0[(size_t)i] = m->t[(size_t)ord[(size_t)r - 1]];
        if (!(m->t[(size_t)i] > m->t0[(size_t)i]) && bad < 0) bad = i;
    }
    return bad;
}
