// Stage computations shared by the design-based variance kernels
// (_robust_work() and _svy()): reading design arguments that may be views,
// the relative-tolerance test of values that must agree, the finite
// population correction of a stratum, the outer-product accumulation of a
// unit total, the per-stage addition into the variance under the
// single-unit treatments, and the mirrored write of an upper triangle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/base/alloc.h"

struct value_object;

// An uninitialized block of n elements from the kernel allocator, whose
// large blocks come from huge pages (a per-observation copy of a million
// rows costs a fifth of a second in first touches of small pages); freed
// with the object.
template <class T>
struct vb_dsg_block {
    T* p = nullptr;   // the elements, null until allocated
    vb_dsg_block() = default;
    vb_dsg_block(const vb_dsg_block&) = delete;
    vb_dsg_block& operator=(const vb_dsg_block&) = delete;
    vb_dsg_block(vb_dsg_block&& o) noexcept : p(o.p) { o.p = nullptr; }
    vb_dsg_block& operator=(vb_dsg_block&& o) noexcept
    {
        if (this != &o) {
            if (p) mem_free(p);
            p = o.p;
            o.p = nullptr;
        }
        return *this;
    }
    ~vb_dsg_block()
    {
        if (p) mem_free(p);
    }
    // Allocates n elements (at least one), releasing earlier ones; false when memory is short.
    bool alloc(size_t n)
    {
        if (p) mem_free(p);
        p = (T*)mem_alloc((n ? n : 1) * sizeof(T));
        return p != nullptr;
    }
    // Allocates n elements all equal to x.
    bool fill(size_t n, T x)
    {
        if (!alloc(n)) return false;
        for (size_t i = 0; i < n; ++i) p[i] = x;
        return true;
    }
    T& operator[](size_t i) { return p[i]; }
    const T& operator[](size_t i) const { return p[i]; }
};

// Read access to a real argument that may be a view: arrays are read in
// place (row-major); views are copied once, column by column, or, when
// loaded as a window, read a block of rows at a time as the rows are
// reached (for scans in row order over a million rows: no copy of the
// whole view is made).
struct vb_dsg_in {
    enum { WINDOW_ROWS = 4096 };              // rows of one window
    const double* p = nullptr;                // element (i, j) is p[i * rs + j * cs]
    int64_t rs = 0, cs = 1;                   // row and column steps
    int rows = 0;                             // rows of the argument
    int cols = 0;                             // columns of the argument
    vb_dsg_block<double> copy;                // the elements of a view, or the window
    value_object* src = nullptr;              // a view read through the window
    mutable int64_t w0 = 0, w1 = 0;           // rows w0 .. w1 - 1 are in the window
    // Reads v: false (3900 in the error slot) when the copy of a view cannot
    // be made. With window set a view is read a window at a time.
    bool load(value_object* v, bool window = false);
    double at(int64_t i, int j = 0) const
    {
        if (src && (i < w0 || i >= w1)) fill(i);
        return src ? p[(i - w0) + j * cs] : p[i * rs + j * cs];
    }
    // Element (i, 0), its row's elements following at steps of cs.
    const double* row(int64_t i) const
    {
        if (src && (i < w0 || i >= w1)) fill(i);
        return src ? p + (i - w0) : p + i * rs;
    }
    bool given() const { return rows > 0; }
    // After the view itself was written at (i, 0): the held copy or window
    // takes the value too, so that later reads see it.
    void written(int64_t i, double v)
    {
        if (!copy.p || p != copy.p) return;
        if (!src) copy.p[i] = v;
        else if (i >= w0 && i < w1) copy.p[i - w0] = v;
    }
    // Loads the window holding row i.
    void fill(int64_t i) const;
};

// True when x differs from ref by more than the design tolerance, relative
// to ref: |x - ref| / (ref + 1) > 1e-7.
bool vb_dsg_differs(double x, double ref);

// The finite population correction of a stratum with n sampled units and
// correction value f: a value above 1 is a population count (1 - n/f, with
// sampling fraction n/f), otherwise a rate (1 - f, fraction f). *factor is
// multiplied by the correction and *frac set to the fraction. Returns false
// when f is a count below n (nothing changed).
bool vb_dsg_fpc(double f, double n, double* factor, double* frac);

// S += c (t - centre)(t - centre)' on the upper triangle of the K x K
// row-major S; nothing when c is not positive.
void vb_dsg_outer_add(double* S, int K, const double* t, double c, const double* centre);

// Adds the stage matrix S into V (both K x K upper triangles) under the
// single-unit treatment `mode`: nothing once a single-unit stratum has been
// met in mode 0; in mode 2 with nsingle > 0 of a = nstrata - ncertain
// strata, a / (a - nsingle) times S, or nothing when nsingle >= a.
void vb_dsg_stage_add(double* V, const double* S, int K, int mode, bool singleton_seen, double nstrata,
                      double ncertain, double nsingle);

// Writes the symmetric K x K matrix whose upper triangle is m, times s,
// into the K x K real array v (zeros when zero is set).
void vb_dsg_put_sym(value_object* v, const double* m, int K, bool zero, double s);
