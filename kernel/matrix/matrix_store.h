// Matrix store: every named matrix of the system (user matrices, r(), e(),
// the return() results of a running program, the current estimation results,
// temporaries) as named objects that share one name: the values object, the
// row and column names (stripes) and a same-named scalar that the drops remove
// with the matrix.
//
// Row and column numbers are 0-based. Every operation below works in the
// current matrix namespace `mat_cur_kind` (the values kind), which the caller
// sets just before the call.
#pragma once

#include <cstdint>

struct tok_state;

// Storage kinds (the value word of a values object).
enum { MAT_FULL = 1, MAT_PACKED = 2, MAT_SPARSE = 3 };

enum {
    MAT_DIM_MAX = 32767,     // largest dimension a block can record
    MAT_NAME_MAX = 32,       // longest matrix name
    MAT_QNAME_BYTES = 34,    // a qualified name: letter, name, NUL
    MAT_VALUES_TAG = 1,      // first short tag of every values object
    MAT_STRIPE_TAG = 15,     // first short tag of a row or column name object
    MAT_LABEL_MAX = 255      // longest stored row or column label (equation and term)
};

// The data of a values object; the values follow the two header words.
struct matrix_block {
    int32_t triples;  // stored triples when sparse, else 0
    int32_t dims;     // rows in the low 16 bits, columns in the high 16 bits
};

// One element of sparse storage (12 bytes, 0-based position).
#pragma pack(push, 1)
struct mat_triple {
    double value;  // the element
    int16_t row;   // its row
    int16_t col;   // its column
};
#pragma pack(pop)

// The view through which code reads a matrix. An absent matrix reads as 0 x 0 full.
struct matrix_handle {
    double* values;        // first double (full, packed) or first triple (sparse); null when absent
    matrix_block* block;   // the values object's data; null when absent
    int storage;           // MAT_FULL, MAT_PACKED or MAT_SPARSE
    int triples;           // stored triples of sparse storage
    int rows;              // number of rows
    int cols;              // number of columns
};

// The current matrix namespace: the named-object kind of values objects.
extern int mat_cur_kind;

// ---- namespaces ----
// Kinds of the row names, column names and same-named scalar of a values kind
// (9 -> 10/11/15, 22 -> 23/24/20, 27 -> 28/29/25, else the program level's).
int mat_row_kind(int values_kind);
int mat_col_kind(int values_kind);
int mat_scalar_kind(int values_kind);
// Values kind of a qualified-name letter: 'e' 27, 'm' 9, 'r' 22, any other
// the return() namespace of the current program level.
int mat_kind_of_letter(char letter);
// While nonzero, the local-macro kind of the program level whose return()
// namespace the kinds above mean, in place of the running level's: the
// matrix command sets it while _matrix_cmds lists a matrix for its caller.
extern int mat_level_kind_held;
// The reference form of a qualified name: "r(x)", "e(x)", "return(x)" or "x";
// out holds at least 48 bytes. Returns out.
char* mat_qualified_form(const char* qname, char* out);
// "matrix", a blank, the qualified name's form and the not-found report (111).
int mat_not_found_qualified(const char* qname);

// ---- the store ----
// Makes (or reuses, when storage and shape match) a values object; the values
// are not initialised. storage 3 is taken as 1; storage 2 needs rows == cols.
// Null after the store's insufficient-memory report.
matrix_block* mat_create(const char* name, int rows, int cols, int storage, matrix_handle* h);
// Stores the block [r0..r1] x [c0..c1] of a dense array (row stride) as the
// named matrix; storage 3 keeps the nonzero elements as triples when that is
// smaller than full storage. Null after the insufficient-memory report.
matrix_block* mat_store(const char* name, int storage, const double* a, int stride, int r0, int c0,
                        int r1, int c1);
matrix_block* mat_store_full(const char* name, const double* a, int rows, int cols);
matrix_block* mat_store_part(const char* name, int storage, const double* a, int r0, int c0,
                             int r1, int c1);
matrix_block* mat_store_symmetric(const char* name, const double* a, int first, int last);
// Looks the name up in the current namespace: the values pointer or null; fills h.
double* mat_lookup(const char* name, matrix_handle* h);
// Sets the namespace from the letter and looks the name (after the letter) up.
double* mat_lookup_qualified(const char* qname, matrix_handle* h);
double mat_get(const matrix_handle* h, int row, int col);
// Stores an element (packed: (i,j) and (j,i) are one cell); no effect on sparse storage.
void mat_put(matrix_handle* h, int row, int col, double value);
// Expands the matrix into a dense array of that stride: 0, or 1 when a
// dimension exceeds the stride (nothing copied). Absent: nothing copied, 0.
int mat_get_dense(const char* name, int stride, double* a);
int mat_get_work(const char* name, double* a);  // stride matsize
// Copies any storage into a compact row-major array (stride cols).
void mat_to_array(const matrix_handle* h, double* a);
// A 1 x 1 packed matrix becomes full storage.
void mat_make_full_1x1(matrix_handle* h);
// Renames the values object only: 0, or 1 when absent.
int mat_rename(const char* old_name, const char* new_name);
// Drops a user matrix: values, row and column names and the same-named scalar
// (sets the namespace to the user namespace).
void mat_drop(const char* name);
// The same in any namespace.
void mat_drop_kind(int values_kind, const char* name);
// User namespace: drops the name, creates rows x cols (values for the caller
// to fill) with the default names r1.. and c1..: 0 or 950.
int mat_post_default_names(matrix_handle* h, const char* name, int storage, int rows, int cols);
// User namespace: drops name, then gives source's values and names that name.
void mat_replace(const char* name, const char* source);
// 0; or the invalid-name report (198); with a handle the matrix must also exist
// in the current namespace ("matrix <name> not found", 111).
int mat_name_check(const char* name, matrix_handle* h);
// 0; or at the first missing element prints msg (when given), ": " and 504.
int mat_check_missing(const matrix_handle* h, int lower, const char* msg);
// Moves (copy 0) or copies (copy 1) the values and names of a qualified
// source to a qualified target, dropping the target (and its same-named
// scalar) first. 0, 111 after its message when the source is absent, or 950.
int mat_move_qualified(const char* src, const char* dst, int copy);

// ---- row and column names ----
// The names of one side (0 rows, 1 columns) of a matrix: one label per row or
// column, each an equation (empty for none) and a term ("x", "L.x", "1b.f").
// They live in the row or column name kind of the values kind.
enum { MAT_ROWS = 0, MAT_COLS = 1 };
// Number of labels, or -1 when the side has no names.
int mat_names_count(const char* name, int values_kind, int side);
// Label i: equation, operator part (before the term's last '.'), name part.
// Each buffer holds MAT_LABEL_MAX + 1 bytes; any may be null. false when absent.
bool mat_names_get(const char* name, int values_kind, int side, int i, char* eq, char* op,
                   char* term_name);
// The term of label i as the name lists of a side write it (cap bytes): with
// its marks, the first level of a factor without a base marked bn (1bn.a).
// false when absent.
bool mat_names_term_listed(const char* name, int values_kind, int side, int i, char* out, int cap);
// Label i written as text into out (cap bytes): form 0 names, 1 equations
// ("_" when empty), 2 full names (eq:term, or term alone without an equation).
// Without names, the default prefix r or c and the 1-based number.
void mat_names_text(const char* name, int values_kind, int side, int i, int form, char* out,
                    int cap);
// Replaces one side's names by n labels (eqs may be null: no equations). 0 or 950.
int mat_names_set(const char* name, int values_kind, int side, int n, const char* const* eqs,
                  const char* const* terms);
// Default names prefix1..prefixn ("r", "c", "e"). 0 or 950.
int mat_names_default(const char* name, int values_kind, int side, int n, const char* prefix);
// Copies count labels from first of a source side onto a target side (count
// -1: all). A source without names gives the target default names of its
// side's prefix. 0 or 950.
int mat_names_copy(const char* src, int src_kind, int src_side, int first, int count,
                   const char* dst, int dst_kind, int dst_side);
// Drops one side's names.
void mat_names_drop(const char* name, int values_kind, int side);
// Moves the names of a matrix to another name and values kind; a side the
// source has no names for is left as it is at the target.
void mat_names_move(const char* src, int src_kind, const char* dst, int dst_kind);
// The 0-based position of the first label of a side that a label text
// ("x", "eq:x") names, matched as stripe elements: the operator texts, names
// and levels equal, an interaction's parts in any order (2.b#1.a names
// 1.a#2.b), a base or omitted mark required only when the text carries it (x
// names o.x, 1.g names 1b.g). any_eq: a text without an equation names a
// label of any equation; otherwise only one without an equation. -1 when
// none is named (the text read as no element, or no names).
int mat_names_find(const char* name, int values_kind, int side, const char* text, bool any_eq);
// Finds a label text ("x", "eq:x", "eq:", "[eq]x") among a side's labels:
// 0 with the 0-based first position and the last (an equation gives its
// range), or 111 after "<text> not found".
int mat_names_lookup(const char* name, int values_kind, int side, const char* text, int* first,
                     int* last);

// ---- references (r(x), e(x), return(x), x) ----
// Reads a matrix reference; dest receives the qualified name. purpose 1
// read, 2 write: r() is never written, e() only by an e-class program and
// return() only by an r-class one (152, 151).
int mat_parse_ref(tok_state* ts, char* dest, int purpose);
// b -> "_b", V -> "VCE", (version 11.0 and later) Cns -> "Cns"; else null.
const char* mat_est_alias(const char* name);
// Resolves a qualified name for reading: 0 with *h filled (an estimation
// matrix reached through e(b), e(V), e(Cns) is materialised as the user
// matrix "<mat1>", *materialised set; the caller drops it), 1 when absent.
int mat_resolve_read(const char* qname, matrix_handle* h, int* materialised);
// Builds "<mat1>" from an internal estimation matrix of kind 5 with its
// labels: 0, or a code after its message.
int mat_materialise_est(const char* internal);
// Rows (which 1), columns (2) or their product of a reference: 0, or 1 with -1.
int mat_fetch_dim(const char* ref, double* out, int which);
// Elements row by row: 0, or 1 when the matrix does not exist.
int mat_fetch_values(const char* ref, double* out);
// The labels of the matrix of a qualified name, for the row/column name macro
// functions, into out (cap bytes), blank-separated: cols 1 columns; mode 0
// names, 1 equations ("_" for none), 2 full names; quoted: each label in
// compound quotes. 0, or 111 or 1000 after its message.
int mat_stripe_labels(const char* qname, int cols, int mode, int quoted, char* out, int cap);

// ---- the reads of score (user matrices) ----

// Rows and columns of a user matrix: 0, or 111 after its message.
int mat_score_dims(const char* name, int* rows, int* cols);
// Element (row, col), 0-based; missing outside the matrix.
double mat_score_get(const char* name, int row, int col);
// First and last column (0-based) of an equation of the column names ("#1"
// the first equation): 0, or a return code after its message.
int mat_eq_columns(const char* name, const char* eq, int* first, int* last);
// Column col's name with its operators ("L.x") into buf (size bytes).
void mat_col_name(const char* name, int col, char* buf, int size);

// ---- the matrix command's pieces ----
// A matsize x matsize work area from the allocator (p null when memory is
// short), freed on scope exit.
struct mat_work_area {
    double* p = nullptr;  // the doubles, row stride matsize
    mat_work_area();
    ~mat_work_area();
    mat_work_area(const mat_work_area&) = delete;
    mat_work_area& operator=(const mat_work_area&) = delete;
};
// Replaces the user matrix name by the rows x cols block of a work array
// (stride matsize) with the default names r1.. and c1..: 0, or 950 after its
// message (the name is then dropped).
int mat_input_store(const char* name, const double* work, int rows, int cols);
// Options of a matrix listing.
struct mat_list_opts {
    const char* title = "";          // title() text, empty for none
    const char* format = "%10.0g";   // display format of the values
    bool header = true;              // the header line
    bool names = true;               // row and column labels
    bool blank = true;               // the empty line first
    bool half = true;                // a symmetric matrix as its lower triangle
    bool dotz = true;                // .z shown as ".z" (off: an empty field)
};
// Lists the matrix of a qualified name (e(b), e(V), e(Cns) through the
// estimation results) as a table with its labels, the columns in blocks that
// fit the line. 0, 111 after its message when absent, or the Break code.
int mat_list(const char* qname, const mat_list_opts* o);
// The submatrix rows r1..r2, columns c1..c2 (1-based; 32767 the last) of a
// qualified source into a qualified result, with a matsize work area.
int mat_submatrix(const char* result, const char* source, int r1, int c1, int r2, int c2,
                  double* work);
// The same with bounds from an expression (missing bounds as described there).
int mat_fn_submatrix(const char* result, const char* source, double r1, double r2, double c1,
                     double c2);
// Position(s) of a row (side 1) or column (side 2) name of a qualified matrix,
// 1-based; last null: a single position is required.
int mat_subscript_index(double* first, int side, const char* text, const char* qname,
                        double* last);
// Converts a user matrix to full storage (names kept).
int mat_make_full(const char* name, double* work);
// The symmetry test in a namespace.
bool mat_is_symmetric(int values_kind, const char* name);
