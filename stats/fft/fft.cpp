// Discrete Fourier transforms: iterative radix-2 for powers of two, a
// recursive mixed-radix transform for lengths whose prime factors are small,
// and Bluestein's chirp-z convolution for the others. Every twiddle factor is
// computed from its own reduced angle, so the error stays near rounding.
#include "stats/fft/fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <new>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/run_parts.h"
#include "platform/sysinfo.h"

namespace {

using cd = std::complex<double>;

enum { SMALL_PRIME_MAX = 31 };  // largest factor the mixed-radix transform takes
const double kTwoPi = 6.283185307179586476925286766559;

// exp(sign * 2 pi i k / n) for 0 <= k < n, by the symmetries of the first
// octant so that equal angles give equal values.
cd unit_root(int64_t k, int64_t n, int sign)
{
    k %= n;
    if (k < 0) k += n;
    // Reduce to the nearest of 0, n/4, n/2, 3n/4 where exact.
    if (k == 0) return cd(1, 0);
    if (2 * k == n) return cd(-1, 0);
    if (4 * k == n) return cd(0, sign);
    if (4 * k == 3 * n) return cd(0, -sign);
    const double a = kTwoPi * (double)k / (double)n;
    return cd(std::cos(a), sign * std::sin(a));
}

bool is_pow2(int64_t n) { return n > 0 && (n & (n - 1)) == 0; }

// In-place iterative radix-2 transform of length n (a power of two).
void fft_pow2(cd* a, int64_t n, int sign, const std::vector<cd>& w)
{
    for (int64_t i = 1, j = 0; i < n; i++) {
        int64_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (int64_t len = 2; len <= n; len <<= 1) {
        const int64_t half = len >> 1, step = n / len;
        for (int64_t i = 0; i < n; i += len)
            for (int64_t k = 0; k < half; k++) {
                const cd t = w[k * step] * a[i + k + half];
                a[i + k + half] = a[i + k] - t;
                a[i + k] += t;
            }
    }
    (void)sign;
}

typedef double quad_d __attribute__((vector_size(32)));
typedef int64_t quad_i __attribute__((vector_size(32)));

// The butterflies of one block of fft_pow2_planar, or of its first count
// elements: p and q half elements apart, with the level's twiddles (wr,
// wi) of the same elements. Four elements at a time when count is a
// multiple of four: the product of a twiddle and an element is worked out
// as std::complex's multiplication works it out first, and where both its
// parts come out NaN (infinite operands), which that multiplication works
// out again by the full rule, the four elements are done by it one by one;
// the sums and differences are the complex ones.
__attribute__((target_clones("avx2", "default")))
void planar_butterflies(double* pr, double* pi, int64_t half, int64_t count, const double* wr,
                        const double* wi)
{
    double *qr = pr + half, *qi = pi + half;
    int64_t k = 0;
    if (count % 4 == 0)
        for (; k < count; k += 4) {
            quad_d cr, ci, xr, xi, yr, yi;
            std::memcpy(&cr, wr + k, sizeof cr);
            std::memcpy(&ci, wi + k, sizeof ci);
            std::memcpy(&yr, qr + k, sizeof yr);
            std::memcpy(&yi, qi + k, sizeof yi);
            const quad_d tr = cr * yr - ci * yi;
            const quad_d ti = cr * yi + ci * yr;
            const quad_i both_nan = (tr != tr) & (ti != ti);
            if (both_nan[0] | both_nan[1] | both_nan[2] | both_nan[3]) break;
            std::memcpy(&xr, pr + k, sizeof xr);
            std::memcpy(&xi, pi + k, sizeof xi);
            const quad_d ur = xr - tr, ui = xi - ti, vr = xr + tr, vi = xi + ti;
            std::memcpy(qr + k, &ur, sizeof ur);
            std::memcpy(qi + k, &ui, sizeof ui);
            std::memcpy(pr + k, &vr, sizeof vr);
            std::memcpy(pi + k, &vi, sizeof vi);
        }
    for (; k < count; k++) {
        const cd t = cd(wr[k], wi[k]) * cd(qr[k], qi[k]);
        const cd a(pr[k], pi[k]);
        const cd lo = a - t, hi = a + t;
        qr[k] = lo.real();
        qi[k] = lo.imag();
        pr[k] = hi.real();
        pi[k] = hi.imag();
    }
}

// Calls move(i, j) for every i < n with j = r(i), the reversal of the
// log2(n) bits of i (n a power of two): the permutation of the radix-2
// transform. From 64 elements on, tiles of 8 x 8: i = a 2^(L-3) + m 8 + b
// takes j = r3(b) 2^(L-3) + r(m) 8 + r3(a), so that each tile reads eight
// whole cache lines and writes eight; ahead(j) is called for the eight runs
// j .. j + 7 of the tile after next, whose reads are far from this one's.
// The tiles of m in [mcount p / parts, mcount (p + 1) / parts), mcount = n /
// 64: part p of parts (all of n < 64 in part 0).
template <class Move, class Ahead>
void bit_reversal_walk(int64_t n, Move move, Ahead ahead, int p = 0, int parts = 1)
{
    if (n < 64) {
        if (p > 0) return;
        move(0, 0);
        for (int64_t i = 1, j = 0; i < n; i++) {
            int64_t bit = n >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            move(i, j);
        }
        return;
    }
    static const int64_t rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int hs = 0;  // shift of the top three bits
    while ((int64_t(8) << hs) < n) hs++;
    const int64_t mcount = n >> 6, mtop = mcount >> 1;
    const int64_t m0 = mcount * p / parts, m1 = mcount * (p + 1) / parts;
    auto reversed = [&](int64_t m) {
        int64_t r = 0;
        for (int64_t bit = 1, rbit = mtop; bit < mcount; bit <<= 1, rbit >>= 1)
            if (m & bit) r |= rbit;
        return r;
    };
    auto next = [&](int64_t& r) {
        int64_t bit = mtop;
        for (; r & bit; bit >>= 1) r ^= bit;
        r ^= bit;
    };
    enum { AHEAD = 2 };
    int64_t rm = reversed(m0), ra = reversed((m0 + AHEAD) % mcount);
    for (int64_t m = m0; m < m1; m++) {
        if (m + AHEAD < m1)
            for (int64_t b = 0; b < 8; b++) ahead((ra << 3) + (rev3[b] << hs));
        for (int64_t a = 0; a < 8; a++) {
            const int64_t i = (a << hs) + (m << 3), j = (rm << 3) + rev3[a];
            for (int64_t b = 0; b < 8; b++) move(i + b, j + (rev3[b] << hs));
        }
        next(rm);
        next(ra);
    }
}

// dst[i] = src[r(i)], dst apart from src.
void permute_bit_reversed(const double* src, double* dst, int64_t n)
{
    bit_reversal_walk(n, [&](int64_t i, int64_t j) { dst[i] = src[j]; },
                      [&](int64_t j) { __builtin_prefetch(src + j); });
}

}  // namespace

void fft_bit_reverse(double* re, double* im, int64_t n, int p, int parts)
{
    // Each pair is traded once, from the place of its smaller index.
    bit_reversal_walk(
        n,
        [&](int64_t i, int64_t j) {
            if (i < j) {
                std::swap(re[i], re[j]);
                std::swap(im[i], im[j]);
            }
        },
        [&](int64_t j) {
            __builtin_prefetch(re + j, 1);
            __builtin_prefetch(im + j, 1);
        },
        p, parts);
}

namespace {

// The pairs of a real series of 2n values as n complex values, in the same
// order: re[i] = src[2 r(i)], im[i] = src[2 r(i) + 1]; part p of parts.
void permute_pairs_bit_reversed(const double* src, double* re, double* im, int64_t n, int p, int parts)
{
    bit_reversal_walk(
        n,
        [&](int64_t i, int64_t j) {
            re[i] = src[2 * j];
            im[i] = src[2 * j + 1];
        },
        [&](int64_t j) {
            __builtin_prefetch(src + 2 * j);
            __builtin_prefetch(src + 2 * j + 8);
        },
        p, parts);
}

enum { POW2_BLOCK = 1 << 14 };  // elements whose first levels are done while they stay in the cache

// The twiddles of the levels below the top of fft_pow2_planar: the level of
// half h keeps its h twiddles, every n / 2h-th of the top level's, at [h,
// 2h) of tr and ti (room for n / 2 values); the top level's (n / 2 of them)
// are wr and wi. Part p of two makes the level of n / 4 (p = 0) or those
// below it (p = 1).
void pow2_level_twiddles(int64_t n, const double* wr, const double* wi, double* tr, double* ti, int p = 0,
                         int parts = 1)
{
    for (int64_t h = n / 4; h >= 1; h >>= 1) {
        if (parts > 1 && (h == n / 4) != (p == 0)) continue;
        const int64_t st = n / (2 * h);
        for (int64_t k = 0; k < h; k++) {
            tr[h + k] = wr[k * st];
            ti[h + k] = wi[k * st];
        }
    }
}

// The levels of blocks of len = 2 .. top elements of fft_pow2_planar over
// [from, to) (whole blocks of top elements): those of blocks up to
// POW2_BLOCK elements a block at a time, each butterfly as before.
void pow2_levels(double* re, double* im, int64_t n, int64_t from, int64_t to, int64_t top, const double* wr,
                 const double* wi, const double* tr, const double* ti)
{
    auto level = [&](int64_t lo, int64_t hi, int64_t len) {
        const int64_t half = len >> 1;
        const double* lr = half == n / 2 ? wr : tr + half;
        const double* li = half == n / 2 ? wi : ti + half;
        for (int64_t i = lo; i < hi; i += len) planar_butterflies(re + i, im + i, half, half, lr, li);
    };
    const int64_t block = std::min<int64_t>(top, POW2_BLOCK);
    for (int64_t b = from; b < to; b += block)
        for (int64_t len = 2; len <= block; len <<= 1) level(b, b + block, len);
    for (int64_t len = block << 1; len <= top; len <<= 1) level(from, to, len);
}

// Lengths from which the transform's work is shared by two threads.
enum { POW2_PARTS_MIN = 1 << 15 };

int pow2_parts(int64_t n)
{
    return n >= POW2_PARTS_MIN && plat_usable_processor_count() >= 2 ? 2 : 1;
}

// fft_pow2 on the parts held apart (re, im, already in bit-reversed order):
// the same levels, twiddles and arithmetic, so the same values. wr and wi
// hold the top level's twiddles (n / 2 of each), tr and ti the levels'
// below (pow2_level_twiddles). With two parts the halves of the series go
// through every level but the top on a thread each, then the top level's
// butterflies are shared: each butterfly as on one thread, so the same
// values.
void fft_pow2_planar(double* re, double* im, int64_t n, const double* wr, const double* wi, const double* tr,
                     const double* ti, int parts)
{
    if (n < 2) return;
    if (parts < 2 || n < 4) {
        pow2_levels(re, im, n, 0, n, n, wr, wi, tr, ti);
        return;
    }
    const int64_t h = n / 2, q = n / 4;
    run_parts(2, [&](int p) { pow2_levels(re, im, n, p * h, (p + 1) * h, h, wr, wi, tr, ti); });
    run_parts(2, [&](int p) { planar_butterflies(re + p * q, im + p * q, h, q, wr + p * q, wi + p * q); });
}

// Twiddles exp(sign 2 pi i k / n), k < n/2, for fft_pow2: the first octant
// by cos and sin, the rest by its symmetries; put(k, re, im) stores one.
template <class Put>
void pow2_twiddles_into(int64_t n, int sign, Put put)
{
    if (n < 8) {
        for (int64_t k = 0; k < n / 2; k++) {
            const cd r = unit_root(k, n, sign);
            put(k, r.real(), r.imag());
        }
        return;
    }
    const int64_t q = n / 4;
    for (int64_t k = 0; k <= n / 8; k++) {
        const cd r = unit_root(k, n, sign);
        const double c = r.real(), sn = sign * r.imag();  // cos and sin of the angle
        put(k, c, sign * sn);
        put(q - k, sn, sign * c);
        put(q + k, -sn, sign * c);
        if (k > 0) put(2 * q - k, -c, sign * sn);
    }
}

std::vector<cd> pow2_twiddles(int64_t n, int sign)
{
    std::vector<cd> w((size_t)(n / 2 > 0 ? n / 2 : 1));
    pow2_twiddles_into(n, sign, [&](int64_t k, double r, double i) { w[(size_t)k] = cd(r, i); });
    return w;
}

std::vector<int> small_factors(int64_t n)
{
    std::vector<int> f;
    for (int p : {4, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31})
        while (n % p == 0) {
            f.push_back(p);
            n /= p;
        }
    if (n != 1) f.clear();
    return f;
}

// Mixed radix, decimation in time: out[0..n) = transform of in[0], in[s],
// in[2s], ... for a length n = product of factors[fi..]. w holds the N-th
// roots of unity of the full length N; wstep = N / n.
void fft_mixed(const cd* in, cd* out, int64_t n, int64_t s, const std::vector<int>& factors, size_t fi,
               const std::vector<cd>& w, int64_t N, std::vector<cd>& scratch)
{
    if (n == 1) {
        out[0] = in[0];
        return;
    }
    const int p = factors[fi];
    const int64_t m = n / p, wstep = N / n;
    for (int q = 0; q < p; q++) fft_mixed(in + q * s, out + q * m, m, s * p, factors, fi + 1, w, N, scratch);
    cd* t = scratch.data();
    for (int64_t k = 0; k < m; k++) {
        for (int q = 0; q < p; q++) t[q] = out[q * m + k] * w[(size_t)((q * k * wstep) % N)];
        for (int r = 0; r < p; r++) {
            cd sum = t[0];
            for (int q = 1; q < p; q++) sum += t[q] * w[(size_t)(((int64_t)q * r * m * wstep) % N)];
            out[r * m + k] = sum;
        }
    }
}

// Bluestein: X_j = b_j sum_t (x_t b_t) conj(b_{j-t}), b_k = exp(sign pi i k^2 / n),
// the convolution by power-of-two transforms.
void fft_bluestein(const cd* in, cd* out, int64_t n, int sign)
{
    int64_t m = 1;
    while (m < 2 * n - 1) m <<= 1;
    std::vector<cd> b((size_t)n), a((size_t)m, cd(0, 0)), c((size_t)m, cd(0, 0));
    for (int64_t k = 0; k < n; k++) {
        // k^2 modulo 2n keeps the angle small: exp(sign pi i k^2 / n).
        const int64_t k2 = (int64_t)((__int128)k * k % (2 * n));
        b[k] = unit_root(k2, 2 * n, sign);
    }
    for (int64_t k = 0; k < n; k++) a[k] = in[k] * b[k];
    c[0] = std::conj(b[0]);
    for (int64_t k = 1; k < n; k++) c[k] = c[m - k] = std::conj(b[k]);
    const std::vector<cd> wf = pow2_twiddles(m, -1), wi = pow2_twiddles(m, 1);
    fft_pow2(a.data(), m, -1, wf);
    fft_pow2(c.data(), m, -1, wf);
    for (int64_t k = 0; k < m; k++) a[k] *= c[k];
    fft_pow2(a.data(), m, 1, wi);
    const double inv = 1.0 / (double)m;
    for (int64_t k = 0; k < n; k++) out[k] = b[k] * a[k] * inv;
}

}  // namespace

int fft_direct(const double* x, const double* y, int64_t T, int sign, int64_t M, double* re, double* im)
{
    // Tables of cos(2 pi k / T) and s sin(2 pi k / T) built by mirroring.
    std::vector<double> ct((size_t)T), st((size_t)T), P((size_t)T), Q(y ? (size_t)T : 0);
    const int64_t h = T / 2;
    const double w = kTwoPi / (double)T;
    ct[0] = 1;
    st[0] = 0;
    for (int64_t k = 1; k <= h; k++) {
        if (int rc = poll_step()) return rc;
        ct[k] = std::cos(k * w);
        st[k] = sign * std::sin(k * w);
        const double keep = st[k];
        ct[T - k] = ct[k];
        st[T - k] = -st[k];
        if (2 * k == T) st[k] = keep;
    }
    // Folded series: sums and differences of mirror-image terms.
    auto fold = [&](const double* v, std::vector<double>& F) {
        F[0] = v[0];
        for (int64_t k = 1; k <= h; k++) {
            F[T - k] = v[k] - v[T - k];
            F[k] = v[k] + v[T - k];
        }
    };
    fold(x, P);
    if (y) fold(y, Q);
    const bool even = T % 2 == 0;
    const int64_t direct = !y && M > h + 1 ? h + 1 : M;
    for (int64_t j = 0; j < direct; j++) {
        if (int rc = poll_step()) return rc;
        double r = x[0], i = y ? y[0] : 0;
        int64_t K = 0;
        for (int64_t k = 1; k <= h; k++) {
            K += j;
            if (K >= T) K -= T;
            if (y) {
                r += ct[K] * P[k] - st[K] * Q[T - k];
                i += st[K] * P[T - k] + ct[K] * Q[k];
            } else {
                r += ct[K] * P[k];
                i += st[K] * P[T - k];
            }
        }
        if (even) {
            // The middle entry was folded in twice.
            r -= ct[K] * x[h];
            if (y) i -= ct[K] * y[h];
        }
        re[j] = r;
        im[j] = i;
    }
    for (int64_t j = direct; j < M; j++) {
        re[j] = re[T - j];
        im[j] = -im[T - j];
    }
    return g_break.pending;
}

int fft_transform(const double* x, const double* y, int64_t T, int sign, int64_t M, double* re, double* im)
{
    if (M <= 0 || T <= 0) return 0;
    // The direct sums cost about T M / 2 multiply-adds; the fast transform
    // some tens of operations per point and level.
    const double levels = std::log2((double)T) + 1;
    if ((double)M * 0.5 <= 20 * levels) return fft_direct(x, y, T, sign, M, re, im);
    return fft_fast(x, y, T, sign, M, re, im);
}

namespace {

// fft_fast for a power of two, on the parts held apart: the series in
// bit-reversed order straight into re and im when every frequency is asked
// for (else into work parts), and the twiddles, in one block of the kernel
// allocator.
int fft_fast_pow2(const double* x, const double* y, int64_t T, int sign, int64_t M, double* re, double* im)
{
    const bool direct = M == T;
    const size_t half = (size_t)(T + 1) / 2;
    const size_t part_bytes = sizeof(double) * (4 * half + (direct ? 0 : 2 * (size_t)T));
    double* part = static_cast<double*>(mem_alloc(part_bytes));
    if (!part) return RC_OS_MEMORY;
    mem_touch(part, part_bytes);
    double *wr = part, *wi = wr + half, *tr = wi + half, *ti = tr + half;
    double* pr = direct ? re : ti + half;
    double* pi = direct ? im : pr + T;
    const int parts = pow2_parts(T);
    // The series permuted and the twiddles made, on a thread each with two parts.
    auto prepare = [&](int p) {
        if (p == 0 || parts < 2) {
            permute_bit_reversed(x, pr, T);
            if (y) permute_bit_reversed(y, pi, T);
            else std::fill(pi, pi + T, 0.0);
        }
        if (p == 1 || parts < 2) {
            pow2_twiddles_into(T, sign, [&](int64_t k, double r, double i) {
                wr[k] = r;
                wi[k] = i;
            });
            pow2_level_twiddles(T, wr, wi, tr, ti);
        }
    };
    if (parts < 2) prepare(0);
    else run_parts(2, prepare);
    int rc = poll_step();
    if (!rc) {
        fft_pow2_planar(pr, pi, T, wr, wi, tr, ti, parts);
        if (!direct)
            for (int64_t j = 0; j < M; j++) {
                re[j] = pr[j];
                im[j] = pi[j];
            }
    }
    mem_free(part);
    return rc ? rc : g_break.pending;
}

// The transform of a real series from the half-length complex one: with
// Z = the transform of z_n = x_2n + i x_2n+1 (n < H = T/2) and W = exp(s 2 pi i / T),
// the even and odd terms' transforms are E_k = (Z_k + conj Z_H-k) / 2 and
// O_k = (Z_k - conj Z_H-k) / 2i, and X_k = E_k + W^k O_k, X_H-k = conj(E_k -
// W^k O_k); the second half is the conjugate of the first, X_T-k = conj X_k.
// re and im hold Z in [0, H) and receive X in [0, T); w holds W^k for k <= H/2.
// The pairs k, H - k for k in [lo, hi), lo >= 0, hi <= H/2 + 1 (k = 0: X_0 and X_H).
void real_untangle(double* re, double* im, int64_t H, const double* wr, const double* wi, int64_t lo,
                   int64_t hi)
{
    const int64_t T = 2 * H;
    if (lo == 0) {
        const double a = re[0], b = im[0];
        re[0] = a + b;
        im[0] = 0;
        re[H] = a - b;
        im[H] = 0;
        lo = 1;
    }
    for (int64_t k = lo; k < hi; k++) {
        const int64_t m = H - k;
        const double ar = re[k], ai = im[k], br = re[m], bi = im[m];
        const double er = 0.5 * (ar + br), ei = 0.5 * (ai - bi);
        const double orr = 0.5 * (ai + bi), oi = 0.5 * (br - ar);
        const double tr = wr[k] * orr - wi[k] * oi, ti = wr[k] * oi + wi[k] * orr;
        re[k] = er + tr;
        im[k] = ei + ti;
        re[T - k] = er + tr;
        im[T - k] = -(ei + ti);
        if (m != k) {
            re[m] = er - tr;
            im[m] = ti - ei;
            re[H + k] = er - tr;
            im[H + k] = ei - ti;
        }
    }
}

// fft_fast for a real series of a power-of-two length T >= 2: the transform
// of length T/2 of its pairs, untangled (real_untangle). The half-length
// transform is fft_pow2_planar's, the series' pairs permuted straight into
// re and im when every frequency is asked for (else into work parts); its
// twiddles and W^k, k <= T/4, in one block of the kernel allocator.
int fft_real_pow2(const double* x, int64_t T, int sign, int64_t M, double* re, double* im)
{
    const bool direct = M == T;
    const int64_t H = T / 2, Q = T / 4;
    const size_t hh = (size_t)std::max<int64_t>(H / 2, 1);
    const size_t nw = (size_t)Q + 1;
    const size_t work = direct ? 0 : 2 * (size_t)T;
    const size_t part_bytes = sizeof(double) * (2 * nw + 4 * hh + work);
    double* part = static_cast<double*>(mem_alloc(part_bytes));
    if (!part) return RC_OS_MEMORY;
    mem_touch(part, part_bytes);
    double *uwr = part, *uwi = uwr + nw, *wr = uwi + nw, *wi = wr + hh, *tr = wi + hh, *ti = tr + hh;
    double* pr = direct ? re : ti + hh;
    double* pi = direct ? im : pr + T;
    const int parts = pow2_parts(H);
    // The pairs permuted and the twiddles made, each shared by the parts.
    auto prepare = [&](int p) {
        permute_pairs_bit_reversed(x, pr, pi, H, p, parts);
        if (T < 8) {
            for (int64_t k = 0; k <= Q; k++) {
                const cd r = unit_root(k, T, sign);
                uwr[k] = r.real();
                uwi[k] = r.imag();
            }
            for (int64_t k = 0; k < H / 2; k++) {
                wr[k] = uwr[2 * k];
                wi[k] = uwi[2 * k];
            }
            return;
        }
        // W^k for k <= T/4: the first octant by cos and sin, the second by
        // its symmetry, as pow2_twiddles_into makes them; with them the
        // half-length transform's twiddles W^j, j = 2k < H (beyond T/4 by
        // W^(T/4 + j) = s i W^j), the values pow2_twiddles_into(H) gives.
        const int64_t oct = T / 8 + 1, k0 = oct * p / parts, k1 = oct * (p + 1) / parts;
        for (int64_t k = k0; k < k1; k++) {
            const cd r = unit_root(k, T, sign);
            const double c = r.real(), sn = sign * r.imag();
            uwr[k] = c;
            uwi[k] = sign * sn;
            uwr[Q - k] = sn;
            uwi[Q - k] = sign * c;
            if (k % 2) continue;
            wr[k / 2] = uwr[k];
            wi[k / 2] = uwi[k];
            wr[(Q - k) / 2] = uwr[Q - k];
            wi[(Q - k) / 2] = uwi[Q - k];
            if (k == 0) continue;
            wr[(Q + k) / 2] = -sign * uwi[k];
            wi[(Q + k) / 2] = sign * uwr[k];
            wr[(2 * Q - k) / 2] = -sign * uwi[Q - k];
            wi[(2 * Q - k) / 2] = sign * uwr[Q - k];
        }
    };
    if (parts < 2) {
        prepare(0);
        pow2_level_twiddles(H, wr, wi, tr, ti);
    } else {
        run_parts(2, prepare);
        run_parts(2, [&](int p) { pow2_level_twiddles(H, wr, wi, tr, ti, p, 2); });
    }
    int rc = poll_step();
    if (!rc) {
        fft_pow2_planar(pr, pi, H, wr, wi, tr, ti, parts);
        const int64_t end = H / 2 + 1, mid = end / 2;
        if (parts < 2) real_untangle(pr, pi, H, uwr, uwi, 0, end);
        else run_parts(2, [&](int p) { real_untangle(pr, pi, H, uwr, uwi, p ? mid : 0, p ? end : mid); });
        if (!direct)
            for (int64_t j = 0; j < M; j++) {
                re[j] = pr[j];
                im[j] = pi[j];
            }
    }
    mem_free(part);
    return rc ? rc : g_break.pending;
}

}  // namespace

int fft_fast(const double* x, const double* y, int64_t T, int sign, int64_t M, double* re, double* im)
{
    if (M <= 0 || T <= 0) return 0;
    if (is_pow2(T)) {
        if (!y && T >= 2) return fft_real_pow2(x, T, sign, M, re, im);
        return fft_fast_pow2(x, y, T, sign, M, re, im);
    }
    // Work arrays from the kernel allocator, whose large blocks come as
    // huge pages: first touches of small pages would cost more than the
    // transform.
    cd* in = static_cast<cd*>(mem_alloc(sizeof(cd) * (size_t)T));
    cd* out = static_cast<cd*>(mem_alloc(sizeof(cd) * (size_t)T));
    if (!in || !out) {
        if (in) mem_free(in);
        if (out) mem_free(out);
        return RC_OS_MEMORY;
    }
    mem_touch(in, sizeof(cd) * (size_t)T);
    mem_touch(out, sizeof(cd) * (size_t)T);
    int rc = 0;
    try {
        for (int64_t t = 0; t < T; t++) in[t] = cd(x[t], y ? y[t] : 0.0);
        rc = poll_step();
        if (!rc) {
            const std::vector<int> f = small_factors(T);
            if (!f.empty()) {
                std::vector<cd> w((size_t)T), scratch(SMALL_PRIME_MAX + 1);
                for (int64_t k = 0; k < T; k++) w[k] = unit_root(k, T, sign);
                fft_mixed(in, out, T, 1, f, 0, w, T, scratch);
            } else {
                fft_bluestein(in, out, T, sign);
            }
        }
        for (int64_t j = 0; !rc && j < M; j++) {
            re[j] = out[j].real();
            im[j] = out[j].imag();
        }
    } catch (const std::bad_alloc&) {
        rc = RC_OS_MEMORY;
    }
    mem_free(out);
    mem_free(in);
    return rc ? rc : g_break.pending;
}
