// Run-time object interface: how opcode handlers and built-ins create, check,
// reshape, copy and read Vima values. Failing operations store their code in
// the error slot (g_vm.error) and return failure (null or nonzero); those that
// print their own message do so through vm_error_msg.
#pragma once

#include <cstdint>

#include "vima/vm/value.h"

struct fv_varlist;

// The op.var record a view of representation 3 or 4 refers to: the
// factor-variable record of its time-series operated columns, shared by the
// views copied from one another.
struct vm_opvar {
    fv_varlist* list;    // expanded factor-variable record
    int32_t uses;        // views holding this record
    uint8_t stale;       // the time-series settings must be reloaded before reading
};

enum {
    VM_OPVAR_REF_BYTES = 8,   // bytes before the column numbers of an op.var view (the record reference)
    VM_CELL_BUF = 245         // buffer bytes for the text of a dataset string cell
};

// Element access of arrays.
inline double* vm_reals(const value_object* v) { return (double*)v->data; }
// The imaginary plane of a complex array.
inline double* vm_imags(const value_object* v)
{
    return (double*)v->data + (int64_t)v->rows * v->cols;
}
inline vm_string_block** vm_strings(const value_object* v) { return (vm_string_block**)v->data; }
inline value_object** vm_slots(const value_object* v) { return (value_object**)v->data; }
inline bool vm_is_view(const value_object* v) { return v->rep != VM_REP_ARRAY; }

// ---- allocation and construction ----
value_object* vm_new_matrix(int eltype, int rows, int cols);
value_object* vm_new_named_matrix(int rows, const char* name, int eltype, int cols);
value_object* vm_alloc_failed(const char* name, int rows, int cols, int eltype);
value_object* vm_new_view(int rep, int cols, int eltype, int rows);
value_object* vm_new_real_scalar();
value_object* vm_new_real_scalar_val(double x);
value_object* vm_copy_value(value_object* v);
void* vm_work_alloc(int n);
// Whether a rows x cols string matrix whose elements hold `chars` characters
// in all fits in the memory the system has available (true when it cannot
// tell); false after "unable to allocate string <tmp>[rows,cols]" (3900).
// Its strings are allocated one at a time, so without this a result too big
// for memory is found out only when the system runs out of it.
bool vm_room_for_strings(int rows, int cols, double chars);
const char* vm_eltype_name(int eltype);
// Bytes of an r x c array of the element code, or -1 when the size overflows
// 32 unsigned bits (0 rows or cols give 0).
int64_t vm_array_bytes(int eltype, int rows, int cols);

// ---- checks ----
// 0, or 3200 in the error slot.
int vm_check_same_dims(const value_object* a, const value_object* b);
bool vm_rconformable(const value_object* v, int r, int c);
int64_t vm_conform_step(const value_object* v, int i, int j);
// 0, or 3204 in the error slot.
int vm_check_scalar_or_void(const value_object* v);
bool vm_has_missing(value_object* v, int accept_empty);
// 0, or 3206 in the error slot.
int vm_check_opvar_view(const value_object* v);
// true (failure) when x rounds outside the 32-bit range; else *out is set.
bool vm_real_to_int(double x, int32_t* out);

// ---- assignment and shape (0, or nonzero after the code is stored) ----
int vm_assign(value_object* target, value_object* source, int may_steal);
int vm_reshape(value_object* v, int eltype, int rep, int rows, int cols);
int vm_fill_missing(value_object* v);
void vm_swap_contents(value_object* a, value_object* b);

// ---- slots ----
void vm_free_strings(value_object* v);
// 0, or 3900 after "unable to allocate string".
int vm_string_alloc(value_object* v, int64_t i, int n);
int vm_string_set(value_object* v, int64_t i, const char* bytes, int n);
// Text and length of a string block (null: "" and 0).
inline const char* vm_str_text(const vm_string_block* b) { return b ? b->text : ""; }
inline int vm_str_len(const vm_string_block* b) { return b && b->len1 > 0 ? b->len1 - 1 : 0; }
int vm_string_compare(const vm_string_block* a, const vm_string_block* b);
void vm_set_pointer_slot(value_object* v, int64_t i, value_object* obj);
int64_t vm_value_bytes(const value_object* v);
double vm_ginv_edit_val(double dflt);

// ---- views ----
double vm_view_get(value_object* v, int i, int j);
double vm_view_get_linear(value_object* v, int64_t k);
// Rows i0 .. i0 + count - 1 of column j of a view into out, each exactly as
// vm_view_get reads it; range views of plain variables are read as one block.
void vm_view_get_col(value_object* v, int j, int64_t i0, int64_t count, double* out);
void vm_view_put(value_object* v, int i, int j, double x);
void vm_view_put_linear(value_object* v, int64_t k, double x);
// Cell text into buf (at least VM_CELL_BUF bytes); "" out of range.
char* vm_view_sget(value_object* v, int i, int j, char* buf);
char* vm_view_sget_linear(value_object* v, int64_t k, char* buf);
// A new string block holding the cell (length word 0 for ""), or null when memory is short.
vm_string_block* vm_view_sget_block(value_object* v, int i, int j);
void vm_view_sput(value_object* v, int i, int j, const char* text);
// 0, or 3598 in the error slot when the time-series settings fail to load.
int vm_view_refresh(value_object* v);
void vm_view_release_opvars(value_object* v);
void vm_views_clear_opvars();
void vm_views_drop_var(int var);
// A new factor-variable record for a view: for a range or list view one
// term per variable (named from the dataset), expanded; for an op.var view a
// copy of its record. Null when memory is short or the record cannot be built.
fv_varlist* vm_view_build_opvars(const value_object* v);
// The op.var record of a view of representation 3 or 4 (null when forgotten).
vm_opvar* vm_view_opvar(const value_object* v);
// Makes a view of representation 3 or 4 refer to list (taken over; uses 1).
// 0, or 3900 when memory is short.
int vm_view_attach_opvars(value_object* v, fv_varlist* list);
// Variable number of a name; exact match, or a unique abbreviation when
// abbrev is set; 0 when none (3500 in the error slot when report is set).
int vm_varindex(const char* name, int abbrev, int report);

// ---- element copies and conversions ----
int vm_copy_elements(value_object* t, int ti, int tj, value_object* s, int si, int sj, int nrows,
                     int ncols);
int vm_copy_element(value_object* t, int i, int j, value_object* s, int k, int l);
int vm_copy_complex_elem(value_object* t, int64_t ti, value_object* s, int64_t si);
int vm_copy_real_to_complex_elem(value_object* t, int64_t ti, value_object* s, int64_t si);
int vm_copy_cell_to_complex_elem(value_object* t, int64_t ti, value_object* s, int i, int j);
int vm_copy_string_elem(value_object* t, int64_t ti, value_object* s, int64_t si);
int vm_copy_cell_to_string_elem(value_object* t, int64_t ti, value_object* s, int i, int j);
int vm_copy_string_to_cell(value_object* t, int i, int j, value_object* s, int64_t si);
int vm_copy_cell_to_cell(value_object* t, int i, int j, value_object* s, int k, int l);
int vm_copy_pointer_elem(value_object* t, int64_t ti, value_object* s, int64_t si);
int vm_copy_struct_elem(value_object* t, int64_t ti, value_object* s, int64_t si);
void vm_copy_rows(double* dst, int dst_stride, const double* src, int src_stride, int count, int n);
// Complex copy of a real array; null after vm_alloc_failed.
value_object* vm_real_to_complex(value_object* v);
// The imaginary plane of a complex array as a new real array (missing real
// parts kept); null after vm_alloc_failed.
value_object* vm_complex_im(value_object* v);

// ---- layout conversion for LAPACK (0, or the code in the error slot) ----
int vm_transpose_inplace(value_object* v);
int vm_transposeonly_inplace(value_object* v);
