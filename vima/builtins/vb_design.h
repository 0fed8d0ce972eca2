// Stage computations shared by the design-based variance kernels
// (_robust_work() and _svy()): reading design arguments that may be views,
// the relative-tolerance test of values that must agree, the finite
// population correction of a stratum, the outer-product accumulation of a
// unit total, the per-stage addition into the variance under the
// single-unit treatments, and the mirrored write of an upper triangle.
#pragma once

#include <cstdint>
#include <vector>

struct value_object;

// Row-major read access to a real argument that may be a view: arrays are
// read in place, views are copied once.
struct vb_dsg_in {
    const double* p = nullptr;   // element (i, j) is p[i * cols + j]
    int rows = 0;                // rows of the argument
    int cols = 0;                // columns of the argument
    std::vector<double> copy;    // the elements of a view
    void load(value_object* v);
    double at(int64_t i, int j = 0) const { return p[i * cols + j]; }
    bool given() const { return rows > 0; }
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
