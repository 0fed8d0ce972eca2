// The reference table of the Vima operator tests (vima_ops_table.inc,
// written by vima_ops_table.py) with the row types it is made of.
#pragma once

namespace {

struct real_product {
    int seed, m, n, p;
    double scale;
    int step, count;
    struct {
        int k;
        double v;
    } s[400];
};
struct complex_product {
    int seed, m, n, p, left_complex;
    struct {
        double re, im;
    } c[40];
};
struct complex_fn_case {
    int fn;
    double a, b, re, im;
};
struct complex_pair_case {
    double v[10];
};

#include "tests/unit/vima/vima_ops_table.inc"

}  // namespace
