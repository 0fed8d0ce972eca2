// The automation methods: the table the server dispatches on (number, name,
// parameters, result value and the routine); its text form ships as
// system/automation_methods.txt for client writers.
#pragma once

#include <cstdint>

#include "gui/shell/automation_values.h"

// Parameter types of the [in] arguments.
enum { AP_BSTR = 1, AP_LONG = 2, AP_ULONG = 3, AP_USHORT = 4, AP_DOUBLE = 5 };
// Types of the [out] value.
enum { AO_NONE = 0, AO_LONG = 1, AO_DOUBLE = 2, AO_BSTR = 3, AO_VARIANT = 4, AO_UCHAR = 5,
       AO_BOOL = 6 };

enum { AUTO_METHODS = 51, AUTO_PARAMS_MAX = 4 };

// A method's routine: the arguments, converted to the parameter types (texts
// in s, integers in n, doubles in r), and the [out] value to fill; the result
// code.
typedef uint32_t (*auto_routine)(const av_value* args, av_value* out);

// One parameter.
struct auto_param {
    uint8_t type;      // AP_* type
    const char* name;  // its name
};

// One row of the table.
struct auto_method {
    uint16_t number;                     // method number, 1-51
    const char* name;                    // method name
    uint8_t nparams;                     // [in] parameters
    auto_param params[AUTO_PARAMS_MAX];  // their types and names
    uint8_t out;                         // AO_* type of the [out] value
    const char* out_name;                // its name, or null without one
    auto_routine routine;                // what runs
};

// The method of a number, or null.
const auto_method* auto_method_find(uint16_t number);
