// Fixture of the _merge and _append tests: small datasets written as columns
// of texts, saved as using files in the scratch directory, and the data in
// memory read back as texts.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/data/commands.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "tests/unit/support/dta_fixture.h"

class MergeTest : public DtaTest {
protected:
    // One variable: its name, storage type and values ("." and ".a" for
    // missing numbers).
    struct column {
        std::string name;
        int type;
        std::vector<std::string> values;
    };

    // Replaces the data in memory by the columns, sorted by the first nsort.
    void data(const std::vector<column>& cols, int nsort = 0)
    {
        ds_clear(1);
        for (const column& c : cols) add_var(c.name.c_str(), c.type);
        const size_t n = cols.empty() ? 0 : cols[0].values.size();
        if (n) add_obs((int64_t)n);
        for (size_t v = 0; v < cols.size(); v++)
            for (size_t i = 0; i < n; i++) {
                const std::string& t = cols[v].values[i];
                if (cols[v].type <= ST_STR_MAX) {
                    ds_put_str(ds_current, (int64_t)i + 1, (int)v + 1, t.c_str());
                } else {
                    double x = 0;
                    ASSERT_FALSE(str_to_double(t.c_str(), &x, 1)) << t;
                    ds_put_num(x, (int64_t)i + 1, ds_current, (int)v + 1);
                }
            }
        for (int i = 0; i < nsort; i++) ds_current->sortlist[i] = (uint16_t)(i + 1);
        ds_current->sortlist[nsort] = 0;
        ds_change_counter = 0;
        ds_kept_vars = ds_nvars();
    }

    // Saves the columns as the file name (with value labels), then empties the data.
    void using_file(const std::string& name, const std::vector<column>& cols, int nsort = 0)
    {
        data(cols, nsort);
        ASSERT_EQ(save(path(name) + ", replace"), 0);
        ds_clear(1);
        take();
    }

    int merge(const std::string& args) { return run(ds_cmd_merge, args); }
    int append(const std::string& args) { return run(ds_cmd_append, args); }

    // The values of a variable joined by commas ("?" when it does not exist).
    std::string col(const char* name)
    {
        int v = var_find_exact(name);
        if (!v) return "?";
        std::string out;
        for (int64_t i = 1; i <= ds_current->n; i++) {
            if (i > 1) out += ",";
            if (ds_current->types[v - 1] <= ST_STR_MAX) {
                out += str(i, v);
                continue;
            }
            double x = num(i, v);
            char buf[40];
            if (x >= MISSING_DOT) {
                int letter = x == MISSING_DOT ? 0 : (int)((x / MISSING_DOT - 1.0) * 4096.0 + 0.5);
                snprintf(buf, sizeof buf, letter ? ".%c" : ".", 'a' + letter - 1);
            } else {
                snprintf(buf, sizeof buf, "%.17g", x);
            }
            out += buf;
        }
        return out;
    }

    // The storage type of a variable as its word ("?" when it does not exist).
    std::string type_of(const char* name)
    {
        int v = var_find_exact(name);
        return v ? type_name_text(ds_current->types[v - 1]) : "?";
    }

    std::string file(const std::string& name) const { return path(name); }
};
