// Date and time built-ins of Vima: the string parsers date() (both forms),
// clock(), Clock(), yearly() ... weekly(), the component builders dhms(),
// Cdhms(), hms(), Chms(), mdyhms(), Cmdyhms(), and the business-calendar
// conversions bofd() and dofb(). The calendar arithmetic is the kernel's
// date services; this side handles arguments, r-conformability and views.
#include <algorithm>
#include <cmath>
#include <string>

#include "kernel/base/missing.h"
#include "kernel/output/bcal.h"
#include "kernel/output/clock.h"
#include "kernel/output/dates.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"

namespace {

enum { E_NONREAL = 3253, E_NONSTRING = 3254 };
constexpr double FIRST_DAY = -679350, LAST_DAY = 2936549;
constexpr int32_t NO_BUSINESS_DATE = 2936550;

// What a string parser makes of its text.
enum date_unit { DU_DAILY_OLD, DU_DAILY, DU_CLOCK, DU_CLOCK_C, DU_PERIOD };

// The result dimensions over the arguments by r-conformability: 0, or 3200
// in the error slot.
int conform_dims(int nargs, int* rows, int* cols)
{
    int r = 0, c = 0;
    for (int a = 0; a < nargs; ++a) {
        r = std::max(r, vb_arg(nargs, a)->rows);
        c = std::max(c, vb_arg(nargs, a)->cols);
    }
    for (int a = 0; a < nargs; ++a)
        if (!vm_rconformable(vb_arg(nargs, a), r, c)) return vm_set_error(VM_E_CONFORM);
    *rows = r;
    *cols = c;
    return 0;
}

inline double real_at(value_object* v, int i, int j)
{
    int64_t k = vm_conform_step(v, i, j);
    return vm_is_view(v) ? vm_view_get_linear(v, k) : vm_reals(v)[k];
}

inline const char* string_at(value_object* v, int i, int j, char* buf)
{
    int64_t k = vm_conform_step(v, i, j);
    if (vm_is_view(v)) return vm_view_sget_linear(v, k, buf);
    return vm_str_text(vm_strings(v)[k]);
}

void date_from_string(const char* tbname, int nargs, date_unit unit, char letter)
{
    vb_enter(tbname);
    value_object *s = vb_arg(nargs, 0), *mask = vb_arg(nargs, 1);
    value_object* top = nargs > 2 ? vb_arg(nargs, 2) : nullptr;
    if (vb_need_value(s) || vb_need_value(mask) || (top && vb_need_value(top))) return;
    if (s->eltype != VM_STRING || mask->eltype != VM_STRING) return (void)vm_set_error(E_NONSTRING);
    if (top) {
        if (top->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
        if (vm_is_view(top) && vm_view_refresh(top) != 0) return;
    }
    int r, c;
    if (conform_dims(nargs, &r, &c)) return;
    value_object* m = vm_new_matrix(VM_REAL, r, c);
    if (!m) return;
    char sbuf[VM_CELL_BUF + 3], mbuf[VM_CELL_BUF + 3];
    for (int i = 0; i < r; ++i) {
        if (vb_poll()) {
            vm_release(m);
            return;
        }
        for (int j = 0; j < c; ++j) {
            std::string text = string_at(s, i, j, sbuf);
            std::string mk = string_at(mask, i, j, mbuf);
            double ty = top ? real_at(top, i, j) : MISSING_DOT;
            double v;
            switch (unit) {
            case DU_DAILY_OLD: v = date_parse_daily(text.c_str(), mk.c_str(), ty); break;
            case DU_DAILY: v = date_parse_clock(text.c_str(), 'd', mk.c_str(), ty); break;
            case DU_CLOCK: v = date_parse_clock(text.c_str(), 'c', mk.c_str(), ty); break;
            case DU_CLOCK_C: v = date_parse_clock(text.c_str(), 'C', mk.c_str(), ty); break;
            default: v = date_parse_period(text.c_str(), letter, mk.c_str(), ty); break;
            }
            vm_reals(m)[(int64_t)i * c + j] = v;
        }
    }
    vb_return(nargs, m);
}

// The element functions of the component builders; a[] holds the
// arguments' numbers for one result position.
double el_dhms(const double* a) { return date_dhms(a[0], a[1], a[2], a[3]); }
double el_Cdhms(const double* a) { return date_Cdhms(a[0], a[1], a[2], a[3]); }
double el_hms(const double* a) { return date_dhms(0, a[0], a[1], a[2]); }
double el_Chms(const double* a) { return date_Cdhms(0, a[0], a[1], a[2]); }
double el_mdyhms(const double* a) { return date_dhms(date_mdy(a[0], a[1], a[2]), a[3], a[4], a[5]); }
double el_Cmdyhms(const double* a) { return date_Cdhms(date_mdy(a[0], a[1], a[2]), a[3], a[4], a[5]); }

void date_from_parts(const char* tbname, int nargs, double (*fn)(const double*), bool refresh)
{
    vb_enter(tbname);
    for (int a = 0; a < nargs; ++a) {
        value_object* v = vb_arg(nargs, a);
        if (vb_need_value(v)) return;
        if (v->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    }
    int r, c;
    if (conform_dims(nargs, &r, &c)) return;
    if (refresh)
        for (int a = 0; a < nargs; ++a) {
            value_object* v = vb_arg(nargs, a);
            if (vm_is_view(v) && vm_view_refresh(v) != 0) return;
        }
    value_object* m = vm_new_matrix(VM_REAL, r, c);
    if (!m) return;
    double parts[6];
    for (int i = 0; i < r; ++i) {
        if (vb_poll()) {
            vm_release(m);
            return;
        }
        for (int j = 0; j < c; ++j) {
            for (int a = 0; a < nargs; ++a) parts[a] = real_at(vb_arg(nargs, a), i, j);
            vm_reals(m)[(int64_t)i * c + j] = fn(parts);
        }
    }
    vb_return(nargs, m);
}

void bcal_convert(const char* tbname, int nargs, bool to_business)
{
    vb_enter(tbname);
    value_object* cal = vb_arg(nargs, to_business ? 0 : 1);
    value_object* dates = vb_arg(nargs, to_business ? 1 : 0);
    if (vb_need_value(cal) || vb_need_value(dates)) return;
    if (cal->eltype != VM_STRING) return (void)vm_set_error(E_NONSTRING);
    if (dates->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (cal->rows != 1 || cal->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    char buf[VM_CELL_BUF + 3];
    std::string name = vm_is_view(cal) ? vm_view_sget(cal, 0, 0, buf) : vm_str_text(vm_strings(cal)[0]);
    const business_calendar* bc = bcal_find(name.c_str());
    value_object* m = vm_new_matrix(VM_REAL, dates->rows, dates->cols);
    if (!m) return;
    for (int64_t k = 0, n = (int64_t)dates->rows * dates->cols; k < n; ++k) {
        double x = vm_is_view(dates) ? vm_view_get_linear(dates, k) : vm_reals(dates)[k];
        double v = MISSING_DOT;
        if (bc && x > FIRST_DAY && x < LAST_DAY) {
            auto d = (int32_t)std::trunc(x);
            int32_t out = to_business ? bcal_cdate_to_bdate(d, bc) : bcal_bdate_to_cdate(bc, d);
            if (out != NO_BUSINESS_DATE) v = out;
        }
        vm_reals(m)[k] = v;
    }
    vb_return(nargs, m);
}

}  // namespace

void vb_date(int nargs) { date_from_string("date()", nargs, DU_DAILY, 0); }
void vb_date_old(int nargs) { date_from_string("date()", nargs, DU_DAILY_OLD, 0); }
void vb_clock(int nargs) { date_from_string("clock()", nargs, DU_CLOCK, 0); }
void vb_Clock(int nargs) { date_from_string("Clock()", nargs, DU_CLOCK_C, 0); }
void vb_yearly(int nargs) { date_from_string("yearly()", nargs, DU_PERIOD, 'y'); }
void vb_halfyearly(int nargs) { date_from_string("halfyearly()", nargs, DU_PERIOD, 'h'); }
void vb_quarterly(int nargs) { date_from_string("quarterly()", nargs, DU_PERIOD, 'q'); }
void vb_monthly(int nargs) { date_from_string("monthly()", nargs, DU_PERIOD, 'm'); }
void vb_weekly(int nargs) { date_from_string("weekly()", nargs, DU_PERIOD, 'w'); }
void vb_dhms(int nargs) { date_from_parts("dhms()", nargs, el_dhms, true); }
void vb_Cdhms(int nargs) { date_from_parts("Cdhms()", nargs, el_Cdhms, true); }
void vb_hms(int nargs) { date_from_parts("hms()", nargs, el_hms, false); }
void vb_Chms(int nargs) { date_from_parts("Chms()", nargs, el_Chms, false); }
void vb_mdyhms(int nargs) { date_from_parts("mdyhms()", nargs, el_mdyhms, false); }
void vb_Cmdyhms(int nargs) { date_from_parts("Cmdyhms()", nargs, el_Cmdyhms, false); }
void vb_bofd(int nargs) { bcal_convert("bofd()", nargs, true); }
void vb_dofb(int nargs) { bcal_convert("dofb()", nargs, false); }
