// Block kernels over row-major real matrices for the derivatives and
// likelihoods of covariance recursions on vech and vec forms (vb_vech.cpp).
// Positions are 0-based; the kernels without a return code check nothing.
#pragma once

#include <cstdint>

struct value_object;

// Kind checks of the arguments of a call with nargs arguments, one letter per
// argument: m a real array (3102 a function, 3103 a view, 3253 not real), q
// also square (3205), v also a vector (3201), s also 1 x 1 (3204). order
// names the argument of each letter (null: in order). 0, or the code set.
int vech_kinds(int nargs, const char* kinds, const int* order);

// The product over i of a(i,i)^2 for the n x n a: det(LL') for a triangular L.
double vech_diag_sqprod(const double* a, int64_t n);
// Every element of m = x.
void vech_fill(double x, value_object* m);
// d = b + a + c, element by element; 3200 (set) unless all four match.
int vech_add3(value_object* b, value_object* a, value_object* c, value_object* d);
// Block k of o (n x n at columns k n) = v v', v row k of the rows x n v;
// 3200 (set) unless o is n x (n rows(v)) and k < rows(v).
int vech_row_outer(value_object* o, value_object* v, int64_t k);
// The squared norm of L b, b row k of bm and L the lower triangle of the
// square a; 3200 (set) unless a matches bm's columns and k < rows(bm).
int vech_tri_sqform(value_object* bm, value_object* a, int64_t k, double* out);
// The h x w block of c at (cr, cc) += the block of a at (ar, ac) times
// (Hadamard) the block of b at (br, bc); 3200 (set) unless every block lies
// inside its matrix. h or w of 0 or less changes nothing.
int vech_hadamard_acc(value_object* a, int64_t ar, int64_t ac, int64_t h, int64_t w, value_object* b,
                      int64_t br, int64_t bc, value_object* c, int64_t cr, int64_t cc);
// The n x n form of the same over raw arrays with their row lengths.
void vech_hadamard_acc_sq(const double* a, int64_t ar, int64_t ac, const double* b, int64_t br,
                          int64_t bc, int64_t n, double* c, int64_t cr, int64_t cc, int64_t la,
                          int64_t lb, int64_t lc);
