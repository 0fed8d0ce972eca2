// Fixture of the matrix store and matrix command tests: the data-command
// fixture with every matrix namespace emptied, and helpers that store a
// matrix from a list of values and read a matrix, its elements or its labels
// back.
#pragma once

#include <string>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/data_cmd_fixture.h"

class MatrixTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        g_set.matsize = 400;
        clear_matrices();
    }
    void TearDown() override
    {
        clear_matrices();
        DataCmdTest::TearDown();
    }
    static void clear_matrices()
    {
        for (int k = 5; k <= 56; k++) nobj_free_kind(k);
        mat_cur_kind = NK_MATRIX;
        est_kind_code = 0;
    }

    // Stores rows x cols values (row by row) in a namespace with storage 1, 2 or 3.
    static void store(const char* name, int rows, int cols, const std::vector<double>& v,
                      int storage = MAT_FULL, int kind = NK_MATRIX)
    {
        mat_cur_kind = kind;
        ASSERT_NE(mat_store(name, storage, v.data(), cols, 0, 0, rows - 1, cols - 1), nullptr);
    }
    // The elements of a matrix as "a b c / d e f", or "absent".
    static std::string values(const char* name, int kind = NK_MATRIX)
    {
        mat_cur_kind = kind;
        matrix_handle h;
        if (!mat_lookup(name, &h)) return "absent";
        std::string s;
        for (int i = 0; i < h.rows; i++) {
            if (i) s += " / ";
            for (int j = 0; j < h.cols; j++) {
                char b[40];
                snprintf(b, sizeof b, "%s%g", j ? " " : "", mat_get(&h, i, j));
                s += b;
            }
        }
        return s;
    }
    // The full labels of one side, blank-separated; "-" when the side has none.
    static std::string labels(const char* name, int side, int kind = NK_MATRIX)
    {
        int n = mat_names_count(name, kind, side);
        if (n < 0) return "-";
        std::string s;
        for (int i = 0; i < n; i++) {
            char b[600];
            mat_names_text(name, kind, side, i, 2, b, sizeof b);
            s += (i ? " " : "") + std::string(b);
        }
        return s;
    }
    // The elements of a matrix row by row; empty when it is absent.
    static std::vector<double> elements(const char* name, int kind = NK_MATRIX)
    {
        mat_cur_kind = kind;
        matrix_handle h;
        std::vector<double> v;
        if (!mat_lookup(name, &h)) return v;
        for (int i = 0; i < h.rows; i++)
            for (int j = 0; j < h.cols; j++) v.push_back(mat_get(&h, i, j));
        return v;
    }
    static int storage(const char* name, int kind = NK_MATRIX)
    {
        mat_cur_kind = kind;
        matrix_handle h;
        return mat_lookup(name, &h) ? h.storage : 0;
    }
    int cmd(const std::string& args) { return run(mat_cmd_matrix, args); }
};
