// The named-matrix access setup: how e(b), e(V) and e(Cns) reach the current
// estimates (shape, scale and mode), and that a matrix of the name itself
// always wins.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/base/nobj.h"
#include "kernel/base/version.h"
#include "kernel/estimation/est_results.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/results.h"
#include "vima/builtins/vb_res.h"

namespace {

// The first estimation-kind code of a result class.
int code_of_class(int cls)
{
    for (int code = 1; code <= EST_CODE_MAX; code++)
        if (est_kind_of(code, 0) == cls) return code;
    return 0;
}

class MatrixAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_version_ = kern_version;
        saved_code_ = est_kind_code;
        store(NK_EST_RESULT, "VCE", 3, 3);
        store(NK_EST_RESULT, "_b", 3, 4);
        store(NK_EST_RESULT, "Cns", 2, 5);
    }
    void TearDown() override
    {
        for (const char* n : {"VCE", "_b", "Cns", "regress"}) nobj_free(nobj_find_quiet(n, NK_EST_RESULT));
        nobj_free(nobj_find_quiet("V", NK_E_MATRIX));
        kern_version = saved_version_;
        est_kind_code = saved_code_;
    }
    static void store(int kind, const char* name, int rows, int cols)
    {
        double a[20] = {};
        for (int k = 0; k < rows * cols; k++) a[k] = k + 1;
        mat_cur_kind = kind;
        ASSERT_NE(mat_store(name, MAT_FULL, a, cols, 0, 0, rows - 1, cols - 1), nullptr);
    }
    int saved_version_ = 0;
    int saved_code_ = 0;
};

TEST_F(MatrixAccessTest, VarianceOfARegressionCarriesItsScale)
{
    est_kind_code = code_of_class(EST_CLASS_REGRESS);
    matrix_access_record r;
    // Without the regression record there is nothing to scale by: not found.
    matrix_access_setup(&r, "V", NK_E_MATRIX);
    EXPECT_EQ(r.mode, MA_NAMED);
    EXPECT_EQ(r.rows, 0);
    regress_record rec{};
    rec.mse = 2.5;
    ASSERT_NE(nobj_create_copy("regress", NK_EST_RESULT, 3, (int)sizeof rec, 2, -1, &rec), nullptr);
    matrix_access_setup(&r, "V", NK_E_MATRIX);
    EXPECT_EQ(r.mode, MA_VCE_SCALED);
    EXPECT_EQ(r.scale, 2.5);
    EXPECT_EQ(r.kind_used, NK_EST_RESULT);
    EXPECT_STREQ(r.name, "VCE");
    EXPECT_EQ(r.rows, 3);
    EXPECT_EQ(r.cols, 3);
}

TEST_F(MatrixAccessTest, ModesByResultClass)
{
    struct row {
        int cls;          // result class of the estimates
        const char* name; // e() name asked for
        int mode;         // expected mode
        int rows, cols;   // expected shape
    };
    const row rows[] = {
        {EST_CLASS_ML, "V", MA_VCE, 3, 3},
        {EST_CLASS_ML, "b", MA_COEF, 3, 4},
        {EST_CLASS_MLOGIT, "b", MA_COEF_ROW, 1, 12},
        {EST_CLASS_ML, "Cns", MA_CNS, 2, 5},
        {EST_CLASS_ML, "v", MA_NAMED, 0, 0},
        {EST_CLASS_ML, "other", MA_NAMED, 0, 0},
    };
    for (const row& w : rows) {
        SCOPED_TRACE(w.name);
        est_kind_code = code_of_class(w.cls);
        ASSERT_NE(est_kind_code, 0);
        matrix_access_record r;
        matrix_access_setup(&r, w.name, NK_E_MATRIX);
        EXPECT_EQ(r.mode, w.mode);
        EXPECT_EQ(r.rows, w.rows);
        EXPECT_EQ(r.cols, w.cols);
        EXPECT_EQ(r.scale, 1.0);
    }
}

TEST_F(MatrixAccessTest, WhatIsNotReached)
{
    est_kind_code = code_of_class(EST_CLASS_ML);
    matrix_access_record r;
    // e(Cns) only from version 11 on.
    kern_version = 1010;
    matrix_access_setup(&r, "Cns", NK_E_MATRIX);
    EXPECT_EQ(r.mode, MA_NAMED);
    EXPECT_EQ(r.rows, 0);
    kern_version = 1100;
    // Only the e() namespace reaches the estimates, and only while they are held.
    matrix_access_setup(&r, "V", NK_R_MATRIX);
    EXPECT_EQ(r.mode, MA_NAMED);
    est_kind_code = 0;
    matrix_access_setup(&r, "V", NK_E_MATRIX);
    EXPECT_EQ(r.mode, MA_NAMED);
    EXPECT_EQ(r.rows, 0);
    // A form that names no kernel matrix finds nothing, whatever exists.
    store(NK_MATRIX, "8", 1, 1);
    matrix_access_setup(&r, "VCE", MA_KIND_NONE);
    EXPECT_EQ(r.rows, 0);
    EXPECT_EQ(r.handle.block, nullptr);
    mat_drop_kind(NK_MATRIX, "8");
}

TEST_F(MatrixAccessTest, AnEMatrixOfTheNameWins)
{
    est_kind_code = code_of_class(EST_CLASS_ML);
    store(NK_E_MATRIX, "V", 1, 2);
    matrix_access_record r;
    matrix_access_setup(&r, "V", NK_E_MATRIX);
    EXPECT_EQ(r.mode, MA_NAMED);
    EXPECT_EQ(r.kind_used, NK_E_MATRIX);
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(r.cols, 2);
}

}  // namespace
