// _byobs: a group of update and score commands run observation by
// observation, each observation seeing what earlier commands and earlier
// observations have just stored.
#pragma once

#include "kernel/matrix/matrix_store.h"  // the matrix store's reads that score uses by default

// Where `score` reads its coefficient vectors. The default source is the
// matrix store (its reads in matrix_store.h); tests install their own.
struct byobs_matrix_source {
    // Rows and columns of a matrix: 0, or a return code after its message.
    int (*dims)(const char* name, int* rows, int* cols);
    // Element (row, col) of a matrix, 0-based.
    double (*get)(const char* name, int row, int col);
    // First and last column (0-based) of an equation of the column stripe
    // ("#1" the first equation): 0, or a return code after its message.
    int (*eq_columns)(const char* name, const char* eq, int* first, int* last);
    // Column col's name: operators, a dot and the name ("L.x"), or the name
    // alone ("x", "_cons"); written into buf (size bytes).
    void (*col_name)(const char* name, int col, char* buf, int size);
};

// Installs the source of score's matrices; null puts back the matrix store.
void byobs_set_matrix_source(const byobs_matrix_source* src);

