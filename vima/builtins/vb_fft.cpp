// The fast Fourier transform and Gaussian quadrature nodes of Vima: _fft()
// and _invfft() transform a complex vector in place by a radix-2 transform
// (positive exponent forward), with twiddle factors from a recurrence; _gauss_legendre_nodes(),
// _gauss_laguerre_nodes() and _gauss_hermite_nodes() return the nodes and
// weights of n-point rules from the math library.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/run_parts.h"
#include "kernel/expr/mathf.h"
#include "platform/sysinfo.h"
#include "stats/fft/fft.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"

namespace {

enum { E_NONCOMPLEX = 3252, E_NONREAL = 3253, E_NO_CONVERGENCE = 3360 };
constexpr double NODES_MIN = 2, NODES_MAX = 128;

constexpr double TWO_PI = 6.283185307179586476925286766559;

typedef double quad_d __attribute__((vector_size(32)));

enum {
    FFT_BLOCK = 1 << 14,      // elements whose first stages are done while they stay in the cache
    FFT_PARTS_MIN = 1 << 15,  // lengths from which the work is shared between threads
    FFT_THREADS = 4,          // threads at most
    FFT_TILE_RUN = 1 << 20    // elements of the permutation between two polls for Break
};

// The butterflies of count positions of one block: its first half p and
// second half q (half elements apart) with the stage's twiddles of the same
// positions. Four elements at a time when count is a multiple of four,
// each lane doing the same operations in the same order as one element
// alone, so the values do not depend on the width.
__attribute__((target_clones("avx2", "default")))
void butterflies(double* re, double* im, int64_t half, int64_t count, const double* twr, const double* twi)
{
    double *pr = re, *pi = im, *qr = re + half, *qi = im + half;
    int64_t k = 0;
    if (count % 4 == 0)
        for (; k < count; k += 4) {
            quad_d cr, ci, xr, xi, yr, yi;
            std::memcpy(&cr, twr + k, sizeof cr);
            std::memcpy(&ci, twi + k, sizeof ci);
            std::memcpy(&xr, pr + k, sizeof xr);
            std::memcpy(&xi, pi + k, sizeof xi);
            std::memcpy(&yr, qr + k, sizeof yr);
            std::memcpy(&yi, qi + k, sizeof yi);
            const quad_d tr = cr * yr - ci * yi;
            const quad_d ti = cr * yi + ci * yr;
            const quad_d ur = xr - tr, ui = xi - ti, vr = xr + tr, vi = xi + ti;
            std::memcpy(qr + k, &ur, sizeof ur);
            std::memcpy(qi + k, &ui, sizeof ui);
            std::memcpy(pr + k, &vr, sizeof vr);
            std::memcpy(pi + k, &vi, sizeof vi);
        }
    for (; k < count; ++k) {
        double cr = twr[k], ci = twi[k];
        double tr = cr * qr[k] - ci * qi[k];
        double ti = cr * qi[k] + ci * qr[k];
        qr[k] = pr[k] - tr;
        qi[k] = pi[k] - ti;
        pr[k] += tr;
        pi[k] += ti;
    }
}

// The twiddle factors of the stage of blocks of f elements (f / 2 of them),
// from a recurrence.
void stage_twiddles(int64_t f, int sign, double* twr, double* twi)
{
    double theta = sign * TWO_PI / (double)f;
    double s = std::sin(0.5 * theta);
    double a = -2.0 * s * s, b = std::sin(theta);
    double wr = 1.0, wi = 0.0;
    int64_t half = f >> 1;
    for (int64_t k = 0; k < half; ++k) {
        twr[k] = wr;
        twi[k] = wi;
        double t = wr;
        wr = wr + (wr * a - wi * b);
        wi = wi + (wi * a + t * b);
    }
}

// The radix-2 transform of re and im (n a power of two) after the
// bit-reversal permutation: the butterflies of block sizes 2, 4, ..., n,
// each with the twiddles of its stage. The stages of blocks up to
// FFT_BLOCK elements are done a block at a time while it stays in the
// cache, their twiddles kept apart (stage f's at [f / 2, f) of lr and li);
// the larger stages one at a time, over all blocks. With parts threads the
// blocks, or the positions of a block when there are fewer blocks than
// threads, are shared: every butterfly is done as on one thread, in the
// same stage order, so the values are the same. False on Break (polled
// between stages), the vector then left part-way.
bool radix2_stages(double* re, double* im, int64_t n, int sign, int parts, double* lr, double* li, double* twr,
                   double* twi)
{
    const int64_t low = std::min<int64_t>(n, FFT_BLOCK);
    for (int64_t f = 2; f <= low; f <<= 1) stage_twiddles(f, sign, lr + f / 2, li + f / 2);
    const int64_t blocks = n / low;
    run_parts(parts, [&](int p) {
        for (int64_t b = blocks * p / parts; b < blocks * (p + 1) / parts; b++)
            for (int64_t f = 2; f <= low; f <<= 1)
                for (int64_t blk = b * low; blk < (b + 1) * low; blk += f)
                    butterflies(re + blk, im + blk, f / 2, f / 2, lr + f / 2, li + f / 2);
    });
    if (vb_poll()) return false;
    for (int64_t f = 2 * low; f <= n; f <<= 1) {
        stage_twiddles(f, sign, twr, twi);
        const int64_t half = f / 2, nb = n / f;
        run_parts(parts, [&](int p) {
            if (nb >= parts) {
                for (int64_t b = nb * p / parts; b < nb * (p + 1) / parts; b++)
                    butterflies(re + b * f, im + b * f, half, half, twr, twi);
                return;
            }
            // Fewer blocks than threads: each takes a run of every block's
            // positions (a multiple of four long but for the last).
            const int64_t k0 = half / 4 * p / parts * 4, k1 = p + 1 == parts ? half : half / 4 * (p + 1) / parts * 4;
            for (int64_t b = 0; b < nb; b++)
                butterflies(re + b * f + k0, im + b * f + k0, half, k1 - k0, twr + k0, twi + k0);
        });
        if (vb_poll()) return false;
    }
    return true;
}

// The transform of the complex vector on top of the stack; sign +1 forward,
// -1 inverse.
void fft(const char* tbname, int nargs, int sign)
{
    vb_enter(tbname);
    value_object* h = vb_arg(nargs, 0);
    if (vb_need_array(h)) return;
    if (h->eltype != VM_COMPLEX) return (void)vm_set_error(E_NONCOMPLEX);
    if (h->rows != 1 && h->cols != 1) return (void)vm_set_error(VM_E_CONFORM);
    int64_t n = (int64_t)h->rows * h->cols;
    if (n > 0 && (n > (int64_t)1 << 30 || (n & (n - 1)) != 0)) return (void)vm_set_error(VM_E_CONFORM);
    double *re = vm_reals(h), *im = vm_imags(h);
    for (int64_t k = 0; k < n; ++k)
        if (is_missing(re[k])) {
            for (int64_t j = 0; j < n; ++j) re[j] = im[j] = MISSING_DOT;
            return vb_return_void(nargs);
        }
    const int parts = n >= FFT_PARTS_MIN ? std::min<int>(FFT_THREADS, plat_usable_processor_count()) : 1;
    // Bit-reversal permutation, a run of tiles at a time between polls.
    const int chunks = (int)std::max<int64_t>(1, n / FFT_TILE_RUN) * parts;
    for (int c = 0; c < chunks; c += parts) {
        run_parts(parts, [&](int p) { fft_bit_reverse(re, im, n, c + p, chunks); });
        if (vb_poll()) return;
    }
    // The twiddles of the small stages and of one large stage at a time.
    const int64_t low = std::min<int64_t>(n, FFT_BLOCK), top = n > low ? n / 2 : 0;
    const size_t tw_bytes = sizeof(double) * (size_t)(2 * low + 2 * top);
    double* tw = static_cast<double*>(mem_alloc(tw_bytes ? tw_bytes : 1));
    if (!tw) return (void)vm_set_error(VM_E_NOMEM);
    const bool done = n < 2 || radix2_stages(re, im, n, sign, parts, tw, tw + low, tw + 2 * low, tw + 2 * low + top);
    mem_free(tw);
    if (!done) return;
    if (sign < 0) {
        // Parts tiny beside the total modulus are rounding noise: exactly 0.
        double total = 0.0;
        for (int64_t k = 0; k < n; ++k) total += std::hypot(re[k], im[k]);
        double e = mathf_epsilon(100.0 * total);
        for (int64_t k = 0; k < n; ++k) {
            re[k] = std::fabs(re[k]) <= e ? 0.0 : re[k] / (double)n;
            im[k] = std::fabs(im[k]) <= e ? 0.0 : im[k] / (double)n;
        }
    }
    vb_return_void(nargs);
}

// A real 1 x 1 argument; "." with the code in the error slot on failure.
double scalar_arg(value_object* v)
{
    if (vb_need_value(v)) return MISSING_DOT;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), MISSING_DOT;
    if (v->eltype != VM_REAL) return vm_set_error(E_NONREAL), MISSING_DOT;
    return vb_real_first(v);
}

// The rule's block of 2n doubles becomes a 2 x n result. A routine that
// returns nothing either ran short of memory or met a root that did not
// converge; a trial allocation of the same size tells the two apart.
void nodes_result(int nargs, int n, double* block)
{
    if (!block) {
        void* probe = mem_alloc((size_t)2 * n * sizeof(double));
        if (!probe) return (void)vm_set_error(VM_E_NOMEM);
        mem_free(probe);
        return (void)vm_set_error(E_NO_CONVERGENCE);
    }
    value_object* m = vm_new_matrix(VM_REAL, 2, n);
    if (m) std::memcpy(vm_reals(m), block, (size_t)2 * n * sizeof(double));
    mem_free(block);
    vb_return(nargs, m);
}

int node_count(value_object* v)
{
    double x = scalar_arg(v);
    if (g_vm.error) return -1;
    if (is_missing(x) || std::trunc(x) < NODES_MIN || std::trunc(x) > NODES_MAX)
        return vm_set_error(VM_E_RANGE), -1;
    return (int)std::trunc(x);
}

}  // namespace

void vb_fft(int nargs) { fft("_fft()", nargs, 1); }
void vb_invfft(int nargs) { fft("_invfft()", nargs, -1); }

void vb_gauss_legendre_nodes(int nargs)
{
    vb_enter("_gauss_legendre_nodes()");
    int n = node_count(vb_arg(nargs, 0));
    if (n < 0) return;
    nodes_result(nargs, n, mathf_gauss_legendre(n));
}

void vb_gauss_laguerre_nodes(int nargs)
{
    vb_enter("_gauss_laguerre_nodes()");
    value_object *nv = vb_arg(nargs, 0), *av = vb_arg(nargs, 1);
    if (vb_need_value(nv) || vb_need_value(av)) return;
    double alpha = scalar_arg(av);
    if (g_vm.error) return;
    int n = node_count(nv);
    if (n < 0) return;
    if (is_missing(alpha)) return (void)vm_set_error(VM_E_RANGE);
    nodes_result(nargs, n, mathf_gauss_laguerre(n, alpha));
}

void vb_gauss_hermite_nodes(int nargs)
{
    vb_enter("_gauss_hermite_nodes()");
    int n = node_count(vb_arg(nargs, 0));
    if (n < 0) return;
    nodes_result(nargs, n, mathf_gauss_hermite(n));
}
