// Rotation of factor loadings: orthogonal varimax (polar steps, planar
// pairwise rotations for two factors or as the fallback) and oblique promax
// (a power target fitted to the varimax solution), each optionally with
// Kaiser normalisation of the rows.
#pragma once

#include <vector>

struct factor_state;

// What a rotation leaves.
struct rot_result {
    int f = 0;               // factors rotated (fewer when some had to be dropped)
    std::vector<double> L;   // p x f rotated loadings, row-major
    std::vector<double> M;   // f x f orthogonal rotation (varimax part)
    std::vector<double> M2;  // f x f promax transformation (promax only)
    std::vector<double> B;   // f x f last work matrix (promax: the fitted target coefficients)
    std::vector<double> V;   // f eigenvalues of the last polar step
};

// Rotates the p x r loadings ld (row-major) by the state's kind, f,
// ltolerance, trace and normalise fields. print: notes and "cannot rotate"
// are printed (the factor command's form). 0, 8902 when every factor had to
// be dropped, 909, or the Break code (the rotation is then finished with the
// iterations done).
int rotate_compute(const factor_state* st, const std::vector<double>& ld, int p, int r, rot_result* out,
                   int print);

// The rotation of the estimation-internal "Ld": stores "L", "M", "B", "A",
// "V" (and "M2" for promax), sets st->rotated and st->f; with print also
// saves the state record and prints the rotated loadings table. 0 or a code.
int rotate_run(factor_state* st, int print);
