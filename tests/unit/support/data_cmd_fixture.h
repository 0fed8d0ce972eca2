// Fixture of the tests of data commands that make and change variables: the
// syntax fixture, the printed lines as one text, and variables looked up by
// name.
#pragma once

#include <string>

#include "tests/unit/support/syntax_fixture.h"

class DataCmdTest : public SyntaxTest {
protected:
    // The printed lines so far joined by "|", emptied for the next case.
    std::string out()
    {
        std::string all;
        for (const std::string& l : take()) all += (all.empty() ? "" : "|") + l;
        return all;
    }
    int var(const char* name) { return var_find_exact(name); }
    int type(const char* name) { return ds_->types[var(name) - 1]; }
    double num(const char* name, int64_t obs) { return ds_get_num(obs, ds_, var(name)); }
};
