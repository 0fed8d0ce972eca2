// The routines behind the automation methods: each reads or drives the
// interpreter's current state and never prints (only a command that DoCommand
// runs does). Arguments and the [out] value as auto_routine describes.
#pragma once

#include <cstdint>

#include "gui/shell/automation_values.h"

// Commands.
uint32_t auto_do_command(const av_value* a, av_value* out);
uint32_t auto_do_command_async(const av_value* a, av_value* out);
// Macros, scalars and stored results.
uint32_t auto_macro_value(const av_value* a, av_value* out);
uint32_t auto_scalar_type(const av_value* a, av_value* out);
uint32_t auto_scalar_numeric(const av_value* a, av_value* out);
uint32_t auto_scalar_string(const av_value* a, av_value* out);
uint32_t auto_return_type(const av_value* a, av_value* out);
uint32_t auto_return_numeric(const av_value* a, av_value* out);
uint32_t auto_return_string(const av_value* a, av_value* out);
// Matrices.
uint32_t auto_matrix_data(const av_value* a, av_value* out);
uint32_t auto_matrix_data_v(const av_value* a, av_value* out);
uint32_t auto_matrix_row_names(const av_value* a, av_value* out);
uint32_t auto_matrix_col_names(const av_value* a, av_value* out);
uint32_t auto_matrix_row_names_v(const av_value* a, av_value* out);
uint32_t auto_matrix_col_names_v(const av_value* a, av_value* out);
uint32_t auto_matrix_row_dim(const av_value* a, av_value* out);
uint32_t auto_matrix_col_dim(const av_value* a, av_value* out);
// Variable data.
uint32_t auto_variable_data(const av_value* a, av_value* out);
uint32_t auto_variable_data_v(const av_value* a, av_value* out);
uint32_t auto_variable_data_name(const av_value* a, av_value* out);
uint32_t auto_variable_data_name_v(const av_value* a, av_value* out);
uint32_t auto_variables_data(const av_value* a, av_value* out);
uint32_t auto_variables_data_v(const av_value* a, av_value* out);
uint32_t auto_variables_all(const av_value* a, av_value* out);
uint32_t auto_variables_all_v(const av_value* a, av_value* out);
// The variable tables.
uint32_t auto_variable_index(const av_value* a, av_value* out);
uint32_t auto_variable_label(const av_value* a, av_value* out);
uint32_t auto_variable_labels(const av_value* a, av_value* out);
uint32_t auto_variable_labels_v(const av_value* a, av_value* out);
uint32_t auto_variable_name(const av_value* a, av_value* out);
uint32_t auto_variable_names(const av_value* a, av_value* out);
uint32_t auto_variable_names_v(const av_value* a, av_value* out);
uint32_t auto_variable_type(const av_value* a, av_value* out);
uint32_t auto_variable_types(const av_value* a, av_value* out);
uint32_t auto_variable_types_v(const av_value* a, av_value* out);
uint32_t auto_variable_vallab(const av_value* a, av_value* out);
uint32_t auto_variable_vallabs(const av_value* a, av_value* out);
uint32_t auto_variable_vallabs_v(const av_value* a, av_value* out);
// Value labels.
uint32_t auto_vallab_count(const av_value* a, av_value* out);
uint32_t auto_vallab_for_value(const av_value* a, av_value* out);
uint32_t auto_vallab_texts(const av_value* a, av_value* out);
uint32_t auto_vallab_texts_v(const av_value* a, av_value* out);
uint32_t auto_vallab_values(const av_value* a, av_value* out);
uint32_t auto_vallab_values_v(const av_value* a, av_value* out);
// Utilities.
uint32_t auto_is_free(const av_value* a, av_value* out);
uint32_t auto_is_free_event(const av_value* a, av_value* out);
uint32_t auto_is_missing(const av_value* a, av_value* out);
uint32_t auto_get_missing(const av_value* a, av_value* out);
uint32_t auto_set_break(const av_value* a, av_value* out);
uint32_t auto_show(const av_value* a, av_value* out);
uint32_t auto_error_code(const av_value* a, av_value* out);

// Whether the interpreter is free: the type-ahead ring is empty and no
// command runs or has its line in hand.
bool auto_interpreter_free();
// Takes back the storage of a value whose reply has been written, for the
// next large read (so that reading a variable does not touch new memory each time).
void auto_recycle(av_value* v);
// Requests of UtilIsOrvexFreeEvent still waiting for their OnFinish.
extern int auto_finish_pending;
