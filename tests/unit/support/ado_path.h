// The ado-path of a test: the global macro S_ADO, pointed at a test's own
// folders and put back afterwards (to the start-up default when it had been
// dropped, as a fixture that frees every named object does).
#pragma once

#include <string>

#include "kernel/lang/macro.h"
#include "kernel/system/files/paths.h"

// The ado-path in force, the start-up default when S_ADO is not defined.
inline std::string test_ado_path()
{
    const char* v = macro_find("S_ADO");
    return v ? v : PATH_ADOPATH_DEFAULT;
}

inline void test_set_ado_path(const std::string& text)
{
    macro_set_new("S_ADO", text.c_str());
}
