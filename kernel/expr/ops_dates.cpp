// Function opcodes of the date, clock, period and business-calendar family:
// each pops its arguments, calls the date routine and pushes the result in
// place of the deepest argument. The date parsers take their text and mask
// from the string stack; the business-calendar functions pop the calendar
// name from it.
#include <cstdint>

#include "kernel/base/missing.h"
#include "kernel/expr/expr_int.h"
#include "kernel/output/cellfmt.h"
#include "kernel/output/clock.h"
#include "kernel/output/dates.h"

namespace {

constexpr double M = MISSING_DOT;
constexpr double MS_PER_DAY = 86400000.0;

// Replaces the top k numbers by r (arguments are laid last first, so the
// deepest of them is the last source argument).
void put(expr_vm* vm, int k, double r)
{
    vm->nsp -= k;
    vm->num[vm->nsp++] = r;
}

// Source argument i (0 the first) of a k-argument call on the number stack.
double arg(const expr_vm* vm, int i)
{
    return vm->num[vm->nsp - 1 - i];
}

// day(), month() and year(): one part of the split day, "." when it fails.
double mdy_part(double d, int which)
{
    int part[3];
    if (date_to_mdy(d, &part[0], &part[1], &part[2])) return M;
    int v = part[which];
    return v == DATE_INT_MISSING ? M : (double)v;
}

// yw() and yh(): w + P·(y − 1960) − 1 for a year 1000..9999 and period 1..P.
double year_period(double y, double p, int per_year)
{
    if (!(y >= 1000 && y <= 9999 && p >= 1 && p <= per_year)) return M;
    return p + per_year * (y - 1960) - 1;
}

// cofd(): the midnight starting day d in milliseconds; "." outside the calendar.
double cofd(double d)
{
    if (!(d >= DATE_FIRST_DAY && d <= DATE_LAST_DAY)) return M;
    return d * MS_PER_DAY;
}

// The date parsers: text and mask popped from the string stack (the text on
// top), the top year from the number stack when with_top.
double parse(expr_vm* vm, int op, bool with_top)
{
    const char* text = vm->str[vm->ssp - 1];
    const char* mask = vm->str[vm->ssp - 2];
    double top = with_top ? arg(vm, 0) : M;
    double r;
    switch (op) {
    case 26: case 142: r = date_parse_daily(text, mask, top); break;
    case 308: case 309: r = date_parse_clock(text, 'd', mask, top); break;
    case 304: case 305: r = date_parse_clock(text, 'c', mask, top); break;
    case 306: case 307: r = date_parse_clock(text, 'C', mask, top); break;
    default: {
        static const char UNITS[] = {'y', 'h', 'q', 'm', 'w'};
        r = date_parse_period(text, UNITS[(op - 160) / 2], mask, top);
        break;
    }
    }
    vm->ssp -= 2;
    return r;
}

// Routines of one number.
double (*unary(int op))(double)
{
    switch (op) {
    case 94: return date_dow;
    case 147: return date_dofh;
    case 148: return date_dofq;
    case 149: return date_dofm;
    case 150: return date_dofw;
    case 152: return date_hofd;
    case 153: return date_qofd;
    case 154: return date_mofd;
    case 155: return date_wofd;
    case 156: return date_halfyear;
    case 157: return date_quarter;
    case 158: return date_week;
    case 159: return date_doy;
    case 302: return date_Cofc;
    case 303: return date_cofC;
    case 310: return date_hours;
    case 311: return date_minutes;
    case 312: return date_seconds;
    case 328: return date_msofhours;
    case 329: return date_msofminutes;
    case 330: return date_msofseconds;
    default: return nullptr;
    }
}

// Routines of one number and a clock unit.
double clock_part(int op, double x)
{
    switch (op) {
    case 313: return date_hh(x, 'c');
    case 314: return date_mm(x, 'c');
    case 315: return date_ss(x, 'c');
    case 316: return date_hh(x, 'C');
    case 317: return date_mm(x, 'C');
    case 318: return date_ss(x, 'C');
    case 319: return date_dofc(x, 'c');
    default: return date_dofc(x, 'C');  // 320
    }
}

}  // namespace

static int ops_dates(expr_vm* vm, int op, const int16_t** pc)
{
    (void)pc;  // no opcode of this family carries operand words
    if (double (*f)(double) = unary(op)) {
        put(vm, 1, f(arg(vm, 0)));
        return EXPR_OP_DONE;
    }
    switch (op) {
    case 93: put(vm, 3, date_mdy(arg(vm, 0), arg(vm, 1), arg(vm, 2))); break;
    case 95: put(vm, 1, mdy_part(arg(vm, 0), 1)); break;
    case 96: put(vm, 1, mdy_part(arg(vm, 0), 0)); break;
    case 97: put(vm, 1, mdy_part(arg(vm, 0), 2)); break;
    case 146: put(vm, 1, date_mdy(1, 1, arg(vm, 0))); break;
    case 151: put(vm, 1, arg(vm, 0) >= M ? M : arg(vm, 0)); break;
    case 170: put(vm, 2, year_period(arg(vm, 0), arg(vm, 1), 52)); break;
    case 173: put(vm, 2, year_period(arg(vm, 0), arg(vm, 1), 2)); break;
    case 171: put(vm, 2, date_yx(arg(vm, 0), arg(vm, 1), 'm')); break;
    case 172: put(vm, 2, date_yx(arg(vm, 0), arg(vm, 1), 'q')); break;
    case 321: put(vm, 1, cofd(arg(vm, 0))); break;
    case 322: put(vm, 1, date_Cofd('C', arg(vm, 0))); break;

    case 313: case 314: case 315: case 316: case 317: case 318: case 319: case 320:
        put(vm, 1, clock_part(op, arg(vm, 0)));
        break;

    case 26: case 308: case 304: case 306:
    case 160: case 162: case 164: case 166: case 168:
        vm->num[vm->nsp++] = parse(vm, op, false);
        break;
    case 142: case 309: case 305: case 307:
    case 161: case 163: case 165: case 167: case 169:
        put(vm, 1, parse(vm, op, true));
        break;

    case 324:
        put(vm, 4, date_dhms(arg(vm, 0), arg(vm, 1), arg(vm, 2), arg(vm, 3)));
        break;
    case 325:
        put(vm, 4, date_Cdhms(arg(vm, 0), arg(vm, 1), arg(vm, 2), arg(vm, 3)));
        break;
    case 326: case 327: {
        double day = date_mdy(arg(vm, 0), arg(vm, 1), arg(vm, 2));
        double h = arg(vm, 3), m = arg(vm, 4), s = arg(vm, 5);
        put(vm, 6, op == 326 ? date_dhms(day, h, m, s) : date_Cdhms(day, h, m, s));
        break;
    }
    case 331: put(vm, 3, date_dhms(0, arg(vm, 0), arg(vm, 1), arg(vm, 2))); break;
    case 332: put(vm, 3, date_Cdhms(0, arg(vm, 0), arg(vm, 1), arg(vm, 2))); break;

    // The calendar name (a bare name or a %tb format) is popped; the number
    // stays in place and is replaced by the result.
    case 374: put(vm, 1, bcal_dofb(arg(vm, 0), vm->str[--vm->ssp])); break;
    case 375: put(vm, 1, bcal_bofd(arg(vm, 0), vm->str[--vm->ssp])); break;

    default: return EXPR_OP_UNKNOWN;
    }
    return EXPR_OP_DONE;
}

int expr_ops_dates(expr_vm* vm, int op, const int16_t** pc)
{
    return ops_dates(vm, op, pc);
}
