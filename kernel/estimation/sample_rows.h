// The rows of an estimation sample, read a block of observations at a time.
//
// A reader walks an observation range in blocks of SROWS_BLOCK observations.
// In each block it keeps the observations whose marker is nonzero (and not
// missing), with their marker values, weights and the values of chosen
// columns of a parsed varlist, in observation order. Plain variables, the
// marker and the weights are read with the dataset store's block read;
// columns under time-series operators or factor-variable columns are read
// one observation at a time, since their values need other observations.
// Every value equals what the one-observation readers give (ds_get_num,
// tsop_value, fv_column_value_ts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct parse_ctx;

enum { SROWS_BLOCK = 2048 };  // observations looked at per block

struct srows_reader {
    parse_ctx* ctx = nullptr;     // the varlist's context
    int64_t next = 1;             // first observation of the next block
    int64_t last = 0;             // last observation of the range
    int marker_var = 0;           // rows are the observations where it is nonzero
    int weight_var = 0;           // weights from this variable; 0: every weight 1
    std::vector<int> cols;        // varlist positions of the columns read
    std::vector<uint8_t> operated;  // per column: read one observation at a time
    bool fv = false;              // columns are factor-variable columns (with operators)
    bool raw = false;             // columns read without time-series operators
    bool missing_marks = false;   // a missing marker value also marks a row
    bool drop_operated_missing = false;  // drop rows where an operated column is missing
    std::vector<int> extra;       // further variables read after the columns, as they are
    // The current block.
    int n = 0;                    // rows in the block
    std::vector<int64_t> obs;     // observation number of each row
    std::vector<double> mark;     // marker value of each row
    std::vector<double> w;        // weight of each row
    std::vector<double> x;        // column c of row r at x[c * SROWS_BLOCK + r]
    std::vector<double> scratch;  // one block of cells
    std::vector<int> pick;        // positions in the block of the rows kept
    std::vector<int> plain_vars;  // variables of the columns read as they are
    std::vector<double*> plain_outs;  // the column each of them goes to
    // Rows wanted as well: when every column is a plain double variable read
    // as it is, srows_next writes row j as [1, column 0 .. column count-1] at
    // (*row_buf)[j * row_st] (padded by SROWS_PAD) instead of the columns,
    // and sets rows_filled.
    std::vector<double>* row_buf = nullptr;
    size_t row_st = 0;
    bool rows_filled = false;
    // A reader on a thread of its own leaves the poll counter alone.
    bool quiet = false;
};

// Prepares a reader over first..last (clipped to 1..N). cols: the varlist
// positions read (count of them); fv: read them as the factor-variable
// columns of ctx->fv, else as the listed variables with their operators.
void srows_open(srows_reader* r, parse_ctx* ctx, int64_t first, int64_t last, int marker_var,
                int weight_var, const int* cols, int count, bool fv);
// Reads the columns without their time-series operators: the listed
// variables' own cells (ds_get_num), or the factor-variable column values
// without operators (fv_column_value).
void srows_set_raw(srows_reader* r);
// Adds variable var as a further column (its index is the number of
// columns before it), read without operators.
int srows_add_var(srows_reader* r, int var);
// True when every block's rows come straight from the records (rows wanted,
// a byte marker, every column a plain double variable read as it is): the
// reads then touch nothing but the dataset's cells, and several readers may
// walk the same range on threads of their own.
bool srows_rows_direct(const srows_reader* r);
// Reads the next block; false when the range is done. A block may hold no
// rows. Adds the block's observations to the poll counter; a pending Break
// is left for the caller to see with g_break.pending.
bool srows_next(srows_reader* r);
// The values of column c in the current block (n of them).
inline const double* srows_col(const srows_reader* r, int c)
{
    return r->x.data() + (size_t)c * SROWS_BLOCK;
}

// Plain cross products of a block of rows laid out as for srows_products:
// for every row r, a = f[r] * v_r[i], and a * v_r[l] is added to s[l - lo]
// for l = lo .. hi, rows in order.
void srows_products_plain(const double* v, size_t st, int n, const double* f, int i, int lo, int hi,
                          double* s);

// Compensated cross products of a block of rows, laid out one after another
// (stride st, n rows, with at least SROWS_PAD readable doubles after the
// last row): for every row r whose column i is not 0, a = w[r] * v_r[i], and
// for l = lo .. hi with v_r[l] not 0, a * v_r[l] is added to s[l - lo] and
// the exact rounding error of that addition to e[l - lo]. Rows are added in
// order, so each sum and error term is bit for bit what a loop over the
// rows one at a time gives.
enum { SROWS_PAD = 8 };
void srows_products(const double* v, size_t st, int n, const double* w, int i, int lo, int hi,
                    double* s, double* e);

// The lower triangle of srows_products over columns lo..hi: for every i in
// lo..hi, the sums and error terms of srows_products(v, st, n, w, i, lo, i)
// at s[i * stride + l] and e[i * stride + l] (l = lo .. i). Each sum gets the
// same additions in the same order, so the bits are those of the calls one
// leading column at a time; the elements are only packed into vectors more
// tightly and visited in one walk over the rows.
void srows_products_tri(const double* v, size_t st, int n, const double* w, int lo, int hi,
                        double* s, double* e, size_t stride);
// Part part (0 .. parts - 1) of srows_products_tri: the parts share out the
// elements of the triangle, each element in exactly one part, so parts run
// on threads of their own write different elements.
void srows_products_tri_part(const double* v, size_t st, int n, const double* w, int lo, int hi,
                             double* s, double* e, size_t stride, int part, int parts);
// srows_products_tri_part over the columns 0..k of rows [1, x1 .. xk], every
// weight 1, read in place: recs[r] + off holds row r's x1 .. xk, one double
// after another. The same sums and error terms to the bit as the rows laid
// out and passed to srows_products_tri_part with weights 1. Only where
// srows_products_tri_records_ok(k) holds.
bool srows_products_tri_records_ok(int k);
void srows_products_tri_records(const uint8_t* const* recs, size_t off, int k, int n, double* s, double* e,
                                size_t stride, int part, int parts);
