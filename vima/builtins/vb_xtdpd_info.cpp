// Dynamic-panel GMM kernels that describe the panels and build the matrix
// of lagged-level instruments: _xtdpd_getpinfoi(), _xtdpd_mkzlev_infoi(),
// _xtdpd_update_tinfoi() and _xtdpd_mkzi(). The estimator written in Vima
// sizes their matrices; each row range and block is still checked against
// its matrix before it is read or written (3200), so a layout that does not
// fit stops the kernel instead of reaching outside a matrix.
#include <climits>
#include <cstdint>

#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "kernel/output/output.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_xtdpd.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

// Panel-information columns (1-based).
enum {
    PI_FIRST = 1,     // first row of the panel in the data matrix
    PI_LAST = 2,      // last row
    PI_USE1 = 3,      // first usable row
    PI_TIME1 = 4,     // time of the first usable row
    PI_COUNT = 5,     // usable observations
    PI_POS1 = 6,      // first position in the stacked sample
    PI_POS2 = 7,      // last position
    PI_PERIODS = 8    // the usable time indices (plus one) from here on
};

// What _xtdpd_mkzi() prints when the data or the lag table do not match the
// periods of the panel information.
const char* const MKZ_DATA_FAULT = "Data structure violation\n";
const char* const MKZ_DATA_FAULT2 = "Contact Orvex technical support\n";
const char* const MKZ_NO_PERIOD = "{err}per_ab < tinfo_ti_1\n";

// The data rows first..last of panel i, checked against the data matrix.
int panel_rows(const value_object* pinfo, int64_t i, const value_object* data, int64_t* first, int64_t* last)
{
    *first = xtdpd_int(*xtdpd_at(pinfo, i, PI_FIRST));
    *last = xtdpd_int(*xtdpd_at(pinfo, i, PI_LAST));
    if (*last < *first) return 0;  // an empty panel reads nothing
    return xtdpd_fits(data, *first, *last, 1, data->cols) ? 0 : vm_set_error(VM_E_CONFORM);
}

// A numeric cell of the current dataset, missing outside the data.
double data_cell(int64_t obs, int var)
{
    dataset* ds = ds_current;
    if (!ds || obs < 1 || obs > ds->n || var < 1 || var > ds->k) return MISSING_DOT;
    if (ds->types[var - 1] <= ST_STR_MAX) return MISSING_DOT;
    return ds_get_num(obs, ds, var);
}

}  // namespace

void vb_xtdpd_getpinfoi(int nargs)
{
    vb_enter("_xtdpd_getpinfoi()");
    value_object* pinfo = vb_arg(nargs, 0);
    value_object* data = vb_arg(nargs, 1);
    value_object* times = vb_arg(nargs, 2);
    double vard;
    if (xtdpd_real_array(pinfo) || xtdpd_real_array(data) || xtdpd_real_array(times) ||
        xtdpd_real_scalar(vb_arg(nargs, 3), &vard))
        return;
    const int64_t np = pinfo->rows;
    if (pinfo->cols < PI_POS2 || data->cols < 4 || times->rows < np) return (void)vm_set_error(VM_E_CONFORM);
    const int64_t var = xtdpd_int(vard);
    dataset* ds = ds_current;
    int64_t total = 0;
    for (int64_t i = 1; i <= np; ++i) {
        if (vb_poll()) return;
        int64_t first, last;
        if (panel_rows(pinfo, i, data, &first, &last)) return;
        // The usable rows go into the panel's row of times: check it holds them.
        int64_t count = 0;
        for (int64_t r = first; r <= last; ++r) count += *xtdpd_at(data, r, 3) > 0;
        if (count > times->cols) return (void)vm_set_error(VM_E_CONFORM);
        count = 0;
        int64_t base = 0;
        bool have_base = false;
        for (int64_t r = first; r <= last; ++r) {
            if (!(*xtdpd_at(data, r, 3) > 0)) continue;
            if (!have_base) {
                *xtdpd_at(pinfo, i, PI_USE1) = (double)r;
                *xtdpd_at(pinfo, i, PI_TIME1) = *xtdpd_at(data, r, 2);
                base = xtdpd_int(*xtdpd_at(data, r, 2));
                have_base = true;
            }
            ++count;
            *xtdpd_at(times, i, count) = *xtdpd_at(data, r, 4) + 1;
        }
        *xtdpd_at(pinfo, i, PI_POS1) = (double)(total + 1);
        total += count;
        *xtdpd_at(pinfo, i, PI_POS2) = (double)total;
        *xtdpd_at(pinfo, i, PI_COUNT) = (double)count;
        // Each observation's time relative to its panel's first usable time;
        // a panel without usable rows measures from the largest int.
        const double from = have_base ? (double)base : (double)INT_MAX;
        if (ds && var >= 1 && var <= ds->k)
            for (int64_t r = first; r <= last; ++r)
                if (r >= 1 && r <= ds->n) ds_put_num(*xtdpd_at(data, r, 2) - from, r, ds, (int)var);
    }
    vb_return_void(nargs);
}

void vb_xtdpd_mkzlev_infoi(int nargs)
{
    vb_enter("_xtdpd_mkzlev_infoi()");
    value_object* info = vb_arg(nargs, 0);
    value_object* data = vb_arg(nargs, 1);
    if (xtdpd_real_array(info) || xtdpd_real_array(data)) return;
    if (info->rows > 0 && (info->cols < 5 || data->cols < 3)) return (void)vm_set_error(VM_E_CONFORM);
    int64_t d = 1;
    for (int64_t i = 1; i <= info->rows; ++i) {
        if (vb_poll()) return;
        int64_t first, last;
        if (panel_rows(info, i, data, &first, &last)) return;
        int64_t count = 0;
        for (int64_t r = first; r <= last; ++r) count += *xtdpd_at(data, r, 3) == 1;
        *xtdpd_at(info, i, 3) = (double)d;
        *xtdpd_at(info, i, 4) = (double)(d + count - 1);
        *xtdpd_at(info, i, 5) = (double)count;
        d += count;
    }
    vb_return_void(nargs);
}

void vb_xtdpd_update_tinfoi(int nargs)
{
    vb_enter("_xtdpd_update_tinfoi()");
    value_object* pinfo = vb_arg(nargs, 0);
    value_object* lag = vb_arg(nargs, 6);
    double lo, hi, groupd, nrowsd;
    if (xtdpd_real_array(pinfo) || xtdpd_real_scalar(vb_arg(nargs, 1), &lo) ||
        xtdpd_real_scalar(vb_arg(nargs, 2), &hi) || xtdpd_real_scalar(vb_arg(nargs, 3), &groupd) ||
        xtdpd_real_scalar(vb_arg(nargs, 4), &nrowsd) || xtdpd_string_scalar(vb_arg(nargs, 5)) ||
        xtdpd_real_array(lag))
        return;
    const int var = vm_varindex(vm_str_text(vm_strings(vb_arg(nargs, 5))[0]), 0, 1);
    if (!var) return;
    const int64_t group = xtdpd_int(groupd), nrows = xtdpd_int(nrowsd);
    // The group's three columns in the first nrows rows and the totals row.
    if (group < 1 || nrows < 0 || !xtdpd_fits(lag, 1, nrows + 1, 1, 3 * group + 1) ||
        (pinfo->rows > 0 && pinfo->cols < PI_LAST))
        return (void)vm_set_error(VM_E_CONFORM);
    const int64_t cc = 3 * group - 1;  // the count column
    double sum = 0;
    for (int64_t k = 1; k <= nrows; ++k) {
        if (vb_poll()) return;
        const double p = *xtdpd_at(lag, k, 1);
        int64_t most = 0;
        for (int64_t i = 1; i <= pinfo->rows; ++i) {
            const int64_t first = xtdpd_int(*xtdpd_at(pinfo, i, PI_FIRST));
            const int64_t last = xtdpd_int(*xtdpd_at(pinfo, i, PI_LAST));
            int64_t n = 0;
            for (int64_t r = first; r <= last; ++r) {
                const double v = data_cell(r, var);
                n += !is_missing(v) && p - hi <= v && v <= p - lo;
            }
            if (n > most) most = n;
        }
        *xtdpd_at(lag, k, cc) = (double)most;
        *xtdpd_at(lag, k, cc + 1) = lo;
        *xtdpd_at(lag, k, cc + 2) = lo + (double)most - 1;
        sum += (double)most;
    }
    *xtdpd_at(lag, nrows + 1, cc) = sum;
    vb_return_void(nargs);
}

void vb_xtdpd_mkzi(int nargs)
{
    vb_enter("_xtdpd_mkzi()");
    value_object* data = vb_arg(nargs, 2);
    value_object* pinfo = vb_arg(nargs, 3);
    value_object* lag = vb_arg(nargs, 4);
    value_object* Z = vb_arg(nargs, 6);
    double spare, ncols, ngd;
    if (xtdpd_real_scalar(vb_arg(nargs, 0), &spare) || xtdpd_real_scalar(vb_arg(nargs, 1), &ncols) ||
        xtdpd_real_array(data) || xtdpd_real_array(pinfo) || xtdpd_real_array(lag) ||
        xtdpd_real_scalar(vb_arg(nargs, 5), &ngd) || xtdpd_real_array(Z))
        return;
    const int64_t ng = xtdpd_int(ngd);
    const int64_t np = pinfo->rows;
    const int64_t nper = lag->rows - 1;  // period rows before the totals row
    if (ng < 0 || (ng > 0 && (data->cols < 3 + ng || lag->rows < 1 || lag->cols < 3 * ng + 1)) ||
        (np > 0 && pinfo->cols < PI_POS2))
        return (void)vm_set_error(VM_E_CONFORM);
    const double* data0 = vm_reals(data);
    int64_t r = 1;  // output row of the panel's first usable period
    for (int64_t i = 1; i <= np; ++i) {
        if (vb_poll()) return;
        const int64_t first = xtdpd_int(*xtdpd_at(pinfo, i, PI_FIRST));
        const int64_t T = xtdpd_int(*xtdpd_at(pinfo, i, PI_COUNT));
        if (T <= 0) continue;
        if (!xtdpd_fits(pinfo, i, i, PI_PERIODS, PI_PERIODS + T - 1)) return (void)vm_set_error(VM_E_CONFORM);
        int64_t base = 0;  // the group's first column less one
        for (int64_t j = 1; j <= ng; ++j) {
            int64_t col = base + 1;
            int64_t skipped = 0;
            int64_t a = 0, b = 0;  // the lag range last found for the panel's group
            for (int64_t q = 0; q < T; ++q) {
                const double t = *xtdpd_at(pinfo, i, PI_PERIODS + q) - 1;
                // The data row holding period t.
                int64_t dr = first + q;
                while (dr >= 1 && dr <= data->rows && *xtdpd_at(data, dr, 3) < t) ++dr;
                if (dr < 1 || dr > data->rows) return (void)vm_set_error(VM_E_CONFORM);
                if (*xtdpd_at(data, dr, 3) > t) {
                    out_print_error(MKZ_DATA_FAULT);
                    out_print_error(MKZ_DATA_FAULT2);
                    return (void)vm_set_error(VM_E_ASSERT);
                }
                // The period's row of the lag table: earlier periods' blocks are
                // passed over, each moving the column on by its count.
                int64_t k = q + 1 + skipped;
                bool found = false;
                for (; k <= nper; ++k) {
                    const double p = *xtdpd_at(lag, k, 1);
                    if (p < t) {
                        col += xtdpd_int(*xtdpd_at(lag, k, 3 * j - 1));
                        ++skipped;
                        continue;
                    }
                    if (p == t) found = true;
                    break;
                }
                int64_t width;
                if (found) {
                    a = xtdpd_int(*xtdpd_at(lag, k, 3 * j));
                    b = xtdpd_int(*xtdpd_at(lag, k, 3 * j + 1));
                    width = xtdpd_int(*xtdpd_at(lag, k, 3 * j - 1));
                } else {
                    out_print_qmrk(MKZ_NO_PERIOD);
                    width = 0;
                }
                const int64_t zr = r + q;
                if (b >= a && !xtdpd_fits(Z, zr, zr, col, col + (b - a))) return (void)vm_set_error(VM_E_CONFORM);
                const double id = data0[(dr - 1) * data->cols];
                for (int64_t L = b; L >= a; --L) {
                    const int64_t sr = dr - L;
                    double x = 0;
                    if (sr >= 1 && sr <= data->rows && *xtdpd_at(data, sr, 1) == id) {
                        const double y = *xtdpd_at(data, sr, 3 + j);
                        if (!is_missing(y)) x = y;
                    }
                    *xtdpd_at(Z, zr, col + (b - L)) = x;
                }
                col += width;
            }
            base += xtdpd_int(*xtdpd_at(lag, lag->rows, 3 * j - 1));
        }
        r += T;
    }
    vb_return_void(nargs);
}
