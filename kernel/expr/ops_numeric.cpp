// Numeric functions that the evaluator computes itself: sign and absolute
// value, mod(), reldif(), clip(), chop(), the list and range functions
// (recode(), irecode(), max(), min(), inlist(), inrange(), autocode(),
// group()), comb() and lnfactorial(). Their missing-value rules are part of
// the language: a missing argument gives "." unless the function is said to
// pass it through. Beside them, the text routines plural and prefix copy that
// the string functions call.
#include "kernel/expr/ops_numeric.h"

#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/expr/expr_int.h"

namespace {

constexpr double M = MISSING_DOT;
constexpr double LN_1E300 = 690.7755278982137;  // ln(1e300), the overflow guard of comb()
constexpr double NEAR_INTEGER = 1e-5;           // relative distance accepted as an integer
constexpr double GROUP_SHRINK = 1e-6;           // keeps the last observation in group n

// Source argument i (0 the first) of the call whose arguments end on top of
// the number stack.
double arg(const expr_vm* vm, int i)
{
    return vm->num[vm->nsp - 1 - i];
}

// Replaces the top k numbers by r.
void put(expr_vm* vm, int k, double r)
{
    vm->nsp -= k;
    vm->num[vm->nsp++] = r;
}

// The argument count that follows a variadic opcode.
int count_operand(const int16_t** pc)
{
    return *++*pc;
}

double sign(double x)
{
    if (is_missing(x)) return M;
    return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0;
}

double mod(double x, double y)
{
    if (is_missing(x) || is_missing(y) || y <= 0) return M;
    double r = x - y * std::floor(x / y);
    return r < 0 ? y + r : r;
}

double reldif(double x, double y)
{
    if (expr_extmiss() && x == y) return 0.0;
    if (is_missing(x) || is_missing(y)) return M;
    return std::fabs(x - y) / (std::fabs(y) + 1);
}

double clip(double x, double a, double b)
{
    if (x >= M) return x;
    bool has_a = a < M, has_b = b < M;
    if (!has_a && !has_b) return x;
    if (has_a && has_b && a > b) return M;
    if (has_a && x < a) x = a;
    if (has_b && x > b) x = b;
    return x;
}

double chop(double x, double tol)
{
    if (x >= M) return x;
    if (is_missing(tol) || tol < 0) return M;
    double r = mathf_round(x, 1);
    return std::fabs(r - x) < tol ? r : x;
}

// The cut points x1..xn of recode() and irecode() are source arguments 1..n;
// false when some x(i+1) < x(i).
bool nondecreasing(const expr_vm* vm, int n)
{
    for (int i = 1; i < n; i++)
        if (arg(vm, i + 1) < arg(vm, i)) return false;
    return true;
}

double recode(const expr_vm* vm, int n)
{
    double x = arg(vm, 0);
    if (x >= M) return x;
    if (!nondecreasing(vm, n)) return M;
    for (int i = 1; i <= n; i++)
        if (x <= arg(vm, i)) return arg(vm, i);
    return arg(vm, n);
}

double irecode(const expr_vm* vm, int n)
{
    double x = arg(vm, 0);
    if (is_missing(x)) return M;
    if (!nondecreasing(vm, n)) return M;
    int below = 0;
    while (below < n && arg(vm, below + 1) < x) below++;
    return below;
}

// max() (sign 1) or min() (sign -1) of the non-missing arguments; "." when none.
double extreme(const expr_vm* vm, int n, int sign)
{
    double best = M;
    bool found = false;
    for (int i = 0; i < n; i++) {
        double v = arg(vm, i);
        if (is_missing(v)) continue;
        if (!found || (sign > 0 ? v > best : v < best)) best = v;
        found = true;
    }
    return best;
}

double inlist(const expr_vm* vm, int n)
{
    double z = arg(vm, 0);
    for (int i = 1; i < n; i++)
        if (arg(vm, i) == z) return 1.0;
    return 0.0;
}

double inrange(double z, double a, double b)
{
    if (is_missing(z)) return 0.0;
    if (a < M && !(z >= a)) return 0.0;
    if (b < M && !(z <= b)) return 0.0;
    return 1.0;
}

double autocode(double x, double n, double xmin, double xmax)
{
    if (!(n > 0 && n < 1000)) return M;
    if (is_missing(xmin) || is_missing(xmax) || xmax <= xmin) return M;
    if (x >= M) return x;
    double step = (xmax - xmin) / n;
    int steps = (int)mathf_trunc(n) - 1;
    double h = xmin;
    for (int i = 0; i < steps; i++) {
        h += step;
        if (x <= h) return h;
    }
    return xmax;
}

// group(n) over the evaluation range [first, last] of the expression.
double group(const expr_vm* vm, double n)
{
    if (is_missing(n)) return M;
    int64_t first = vm->e->range_first, last = vm->e->range_last;
    if (first == last) return 1.0;
    if (n > 0 && last > first)
        return mathf_floor((n - GROUP_SHRINK) / (double)(last - first) * (double)(vm->obs - first) + 1);
    return M;
}

// Copies at most EXPR_STR_MAX characters of src to dst.
void copy_text(char* dst, const char* src)
{
    size_t n = strlen(src);
    if (n > EXPR_STR_MAX) n = EXPR_STR_MAX;
    memmove(dst, src, n);
    dst[n] = '\0';
}

// round(x) with unit 1 and the relative test that x is close enough to it.
bool near_integer(double x, double* rounded)
{
    double r = mathf_round(x, 1);
    *rounded = r;
    return std::fabs(r - x) / (r > 1 ? r : 1) < NEAR_INTEGER;
}

}  // namespace

// ---- routines of the evaluator ----

double mathf_abs(double x)
{
    return x >= 0 ? x : -x;
}

double mathf_comb(double n, double k)
{
    if (is_missing(n) || is_missing(k)) return M;
    double rn, rk;
    if (!near_integer(n, &rn) || !near_integer(k, &rk) || rn < 0 || rk < 0) return M;
    if (rk > rn) return M;
    if (rn - rk < rk) rk = rn - rk;
    if (rn == 0 || rk == 0) return 1.0;
    if (rn > 1000) {
        double a = rn + 1;
        if (a * std::log(a) - (a - rk) * std::log(a - rk) - rk * std::log(rk) - 1 > LN_1E300)
            return M;
    }
    double r = 1;
    for (double i = 1; i <= rk; i++) r = r * (rn - rk + i) / i;
    r = mathf_round(r, 1);
    return is_missing(r) || std::isinf(r) ? M : r;
}

double mathf_lnfactorial(double n)
{
    if (is_missing(n)) return M;
    double r;
    if (!near_integer(n, &r) || r < 0) return M;
    if (r <= 1) return 0.0;
    if (r > 166) return mathf_lngamma(r + 1);
    double product = 1;
    for (int i = 2; i <= (int)r; i++) product *= i;
    return std::log(product);
}

void expr_plural(char* dest, double n, const char* word, const char* rule)
{
    char w[EXPR_STR_SLOT], s[EXPR_STR_SLOT];
    copy_text(w, word);
    copy_text(s, rule ? rule : "+s");
    if (n == 1 || n == -1) {
        copy_text(dest, w);
        return;
    }
    if (s[0] == '+') {
        size_t lw = strlen(w), room = EXPR_STR_MAX - lw;
        strncat(w, s + 1, room);
        copy_text(dest, w);
    } else if (s[0] == '-') {
        size_t lw = strlen(w), ls = strlen(s + 1);
        if (ls <= lw && strcmp(w + lw - ls, s + 1) == 0) w[lw - ls] = '\0';
        copy_text(dest, w);
    } else {
        copy_text(dest, s);
    }
}

// ---- the opcode family ----

static int ops_numeric(expr_vm* vm, int op, const int16_t** pc)
{
    switch (op) {
    case 19: put(vm, 1, is_missing(arg(vm, 0)) ? M : mathf_abs(arg(vm, 0))); break;
    case 63: put(vm, 1, sign(arg(vm, 0))); break;
    case 90: put(vm, 2, mod(arg(vm, 0), arg(vm, 1))); break;
    case 108: put(vm, 2, reldif(arg(vm, 0), arg(vm, 1))); break;
    case 198: put(vm, 3, clip(arg(vm, 0), arg(vm, 1), arg(vm, 2))); break;
    case 199: put(vm, 2, chop(arg(vm, 0), arg(vm, 1))); break;
    case 178: put(vm, 3, inrange(arg(vm, 0), arg(vm, 1), arg(vm, 2))); break;
    case 86: put(vm, 4, autocode(arg(vm, 0), arg(vm, 1), arg(vm, 2), arg(vm, 3))); break;
    case 73: put(vm, 1, group(vm, arg(vm, 0))); break;
    case 105: put(vm, 2, mathf_comb(arg(vm, 0), arg(vm, 1))); break;
    case 106: put(vm, 1, mathf_lnfactorial(arg(vm, 0))); break;
    case 78: {
        int n = count_operand(pc);
        put(vm, n, recode(vm, n - 1));
        break;
    }
    case 204: {
        int n = count_operand(pc);
        put(vm, n, irecode(vm, n - 1));
        break;
    }
    case 87: case 88: {
        int n = count_operand(pc);
        put(vm, n, extreme(vm, n, op == 87 ? 1 : -1));
        break;
    }
    case 180: {
        int n = count_operand(pc);
        put(vm, n, inlist(vm, n));
        break;
    }
    default: return EXPR_OP_UNKNOWN;
    }
    return EXPR_OP_DONE;
}

int expr_ops_numeric(expr_vm* vm, int op, const int16_t** pc)
{
    return ops_numeric(vm, op, pc);
}
