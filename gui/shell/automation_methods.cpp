// The automation methods in their fixed order.
#include "gui/shell/automation_methods.h"

#include "gui/shell/automation_calls.h"

namespace {

// The methods, numbered 1-51 in this order; clients call them by number.
// clang-format off
const auto_method kMethods[AUTO_METHODS] = {
    {1, "DoCommand", 1, {{AP_BSTR, "orvexCommand"}}, AO_LONG, "orvexErrorCode", auto_do_command},
    {2, "DoCommandAsync", 1, {{AP_BSTR, "orvexCommand"}}, AO_LONG, "orvexErrorCode", auto_do_command_async},
    {3, "MacroValue", 1, {{AP_BSTR, "macroName"}}, AO_BSTR, "MacroValue", auto_macro_value},
    {4, "ScalarType", 1, {{AP_BSTR, "scalarName"}}, AO_LONG, "ScalarType", auto_scalar_type},
    {5, "ScalarNumeric", 1, {{AP_BSTR, "scalarName"}}, AO_DOUBLE, "scalarValue", auto_scalar_numeric},
    {6, "ScalarString", 1, {{AP_BSTR, "scalarName"}}, AO_BSTR, "scalarValue", auto_scalar_string},
    {7, "QvReturnType", 1, {{AP_BSTR, "qvReturnName"}}, AO_LONG, "QvReturnType", auto_return_type},
    {8, "QvReturnNumeric", 1, {{AP_BSTR, "qvReturnName"}}, AO_DOUBLE, "QvReturnNumeric", auto_return_numeric},
    {9, "QvReturnString", 1, {{AP_BSTR, "qvReturnName"}}, AO_BSTR, "QvReturnString", auto_return_string},
    {10, "MatrixData", 1, {{AP_BSTR, "matrixName"}}, AO_VARIANT, "matrix", auto_matrix_data},
    {11, "MatrixDataAsVariants", 1, {{AP_BSTR, "matrixName"}}, AO_VARIANT, "matrix", auto_matrix_data_v},
    {12, "MatrixRowNames", 1, {{AP_BSTR, "matrixName"}}, AO_VARIANT, "MatrixRowNames", auto_matrix_row_names},
    {13, "MatrixColNames", 1, {{AP_BSTR, "matrixName"}}, AO_VARIANT, "MatrixColNames", auto_matrix_col_names},
    {14, "MatrixRowNamesAsVariants", 1, {{AP_BSTR, "matrixName"}}, AO_VARIANT, "MatrixRowNames", auto_matrix_row_names_v},
    {15, "MatrixColNamesAsVariants", 1, {{AP_BSTR, "matrixName"}}, AO_VARIANT, "MatrixColNames", auto_matrix_col_names_v},
    {16, "MatrixRowDim", 1, {{AP_BSTR, "matrixName"}}, AO_LONG, "MatrixRowDim", auto_matrix_row_dim},
    {17, "MatrixColDim", 1, {{AP_BSTR, "matrixName"}}, AO_LONG, "MatrixColDim", auto_matrix_col_dim},
    {18, "VariableData", 3, {{AP_LONG, "variableIndex"}, {AP_LONG, "startObservation"}, {AP_LONG, "endObservation"}}, AO_VARIANT, "data", auto_variable_data},
    {19, "VariableDataAsVariants", 3, {{AP_LONG, "variableIndex"}, {AP_LONG, "startObservation"}, {AP_LONG, "endObservation"}}, AO_VARIANT, "data", auto_variable_data_v},
    {20, "VariableDataFromName", 3, {{AP_BSTR, "variableName"}, {AP_ULONG, "startObservation"}, {AP_ULONG, "endObservation"}}, AO_VARIANT, "data", auto_variable_data_name},
    {21, "VariableDataFromNameAsVariants", 3, {{AP_BSTR, "variableName"}, {AP_ULONG, "startObservation"}, {AP_ULONG, "endObservation"}}, AO_VARIANT, "data", auto_variable_data_name_v},
    {22, "VariablesData", 4, {{AP_ULONG, "startVariableIndex"}, {AP_ULONG, "endVariableIndex"}, {AP_ULONG, "startObservation"}, {AP_ULONG, "endObservation"}}, AO_VARIANT, "data", auto_variables_data},
    {23, "VariablesDataAsVariants", 4, {{AP_ULONG, "startVariableIndex"}, {AP_ULONG, "endVariableIndex"}, {AP_ULONG, "startObservation"}, {AP_ULONG, "endObservation"}}, AO_VARIANT, "data", auto_variables_data_v},
    {24, "VariablesAllData", 2, {{AP_ULONG, "startObservation"}, {AP_ULONG, "endObservation"}}, AO_VARIANT, "data", auto_variables_all},
    {25, "VariablesAllDataAsVariants", 2, {{AP_ULONG, "startObservation"}, {AP_ULONG, "endObservation"}}, AO_VARIANT, "data", auto_variables_all_v},
    {26, "QvVariableIndex", 1, {{AP_BSTR, "variableName"}}, AO_LONG, "variableIndex", auto_variable_index},
    {27, "VariableLabel", 1, {{AP_BSTR, "variableName"}}, AO_BSTR, "VariableLabel", auto_variable_label},
    {28, "VariableLabelArray", 0, {}, AO_VARIANT, "variableLabels", auto_variable_labels},
    {29, "VariableLabelAsVariants", 0, {}, AO_VARIANT, "variableLabels", auto_variable_labels_v},
    {30, "QvVariableName", 1, {{AP_LONG, "variableIndex"}}, AO_BSTR, "variableName", auto_variable_name},
    {31, "VariableNameArray", 0, {}, AO_VARIANT, "variableNames", auto_variable_names},
    {32, "VariableNameAsVariants", 0, {}, AO_VARIANT, "variableNames", auto_variable_names_v},
    {33, "VariableType", 1, {{AP_BSTR, "variableName"}}, AO_UCHAR, "VariableType", auto_variable_type},
    {34, "VariableTypeArray", 0, {}, AO_VARIANT, "variableTypes", auto_variable_types},
    {35, "VariableTypeAsVariants", 0, {}, AO_VARIANT, "variableTypes", auto_variable_types_v},
    {36, "VariableValLabel", 1, {{AP_LONG, "variableIndex"}}, AO_BSTR, "valueLabelName", auto_variable_vallab},
    {37, "VariableValLabelArray", 0, {}, AO_VARIANT, "valueLabelArray", auto_variable_vallabs},
    {38, "VariableValLabelAsVariants", 0, {}, AO_VARIANT, "valueLabelArray", auto_variable_vallabs_v},
    {39, "VariableValLabelCount", 1, {{AP_BSTR, "valueLabelName"}}, AO_LONG, "count", auto_vallab_count},
    {40, "VariableValLabelForValue", 2, {{AP_BSTR, "valueLabelName"}, {AP_LONG, "index"}}, AO_BSTR, "value", auto_vallab_for_value},
    {41, "VariableValLabelLabelArray", 1, {{AP_BSTR, "valueLabelName"}}, AO_VARIANT, "label", auto_vallab_texts},
    {42, "VariableValLabelLabelAsVariants", 1, {{AP_BSTR, "valueLabelName"}}, AO_VARIANT, "label", auto_vallab_texts_v},
    {43, "VariableValLabelValueArray", 1, {{AP_BSTR, "valueLabelName"}}, AO_VARIANT, "value", auto_vallab_values},
    {44, "VariableValLabelValueAsVariants", 1, {{AP_BSTR, "valueLabelName"}}, AO_VARIANT, "value", auto_vallab_values_v},
    {45, "UtilIsOrvexFree", 0, {}, AO_LONG, "status", auto_is_free},
    {46, "UtilIsOrvexFreeEvent", 0, {}, AO_NONE, nullptr, auto_is_free_event},
    {47, "UtilIsQvMissingValue", 1, {{AP_DOUBLE, "valueToCheck"}}, AO_BOOL, "isMissing", auto_is_missing},
    {48, "UtilGetQvMissingValue", 0, {}, AO_DOUBLE, "missingValue", auto_get_missing},
    {49, "UtilSetOrvexBreak", 0, {}, AO_NONE, nullptr, auto_set_break},
    {50, "UtilShowOrvex", 1, {{AP_USHORT, "mode"}}, AO_NONE, nullptr, auto_show},
    {51, "UtilOrvexErrorCode", 0, {}, AO_LONG, "errorCode", auto_error_code},
};
// clang-format on

}  // namespace

// The lookup is by position and does not search: the number stored in a row is never compared, so
// row i of kMethods must describe method i + 1. Inserting, removing or swapping a row would
// silently give clients another method under a number they already use, so a new method goes at
// the end, with AUTO_METHODS raised with it. Raising the constant without adding the row would
// leave a zeroed row with a null routine, which this lookup would hand out as valid. The row is
// static and constant: callers keep the pointer freely and never release it.
const auto_method* auto_method_find(uint16_t number)
{
    // The number comes straight from the request, so it can be anything from 0 to 65535, and this
    // is the only range check before the table is indexed. Zero has to be refused as well, since
    // number - 1 would then point before the first row. With 51 methods, 51 passes and reaches the
    // last row, while 52 gives null. auto_dispatch answers null with AV_DISP_MEMBERNOTFOUND and
    // does so before it compares the argument count, so an unknown number is reported as such
    // whatever arguments came with it.
    if (number < 1 || number > AUTO_METHODS) return nullptr;
    // Numbers start at 1 and the array at 0: number 1 gives kMethods[0], DoCommand, and number 18
    // gives kMethods[17], VariableData with its three AP_LONG parameters. auto_dispatch then works
    // from this row alone: nparams must equal the number of arguments sent, params[i].type says
    // how argument i is converted, and only when all of that succeeds is routine called. The
    // routines can therefore count on the number and types of their arguments, which makes a wrong
    // nparams or type in a row as harmful as a wrong routine.
    return &kMethods[number - 1];
}
