// The Expression builder catalogue: the category tree and the static lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/expbuilder_catalog.h"

namespace {

// Counts rows up to the first one whose label or insert text is empty, so that closing row is not
// part of the count. A null list gives 0. A list without a closing row would be read past its end.
int list_length(const expbuilder_entry* e)
{
    int n = 0;
    while (e && e[n].label[0] && e[n].insert[0]) ++n;
    return n;
}

}  // namespace

TEST(ExpbCatalog, CategoryTreeHasEightParentsAndFiveTopLevelLeaves)
{
    int rows = 0;
    while (expb_categories[rows].path[0]) ++rows;
    // The loops below use this count as their bound, so a wrong number of rows stops the test
    // here.
    ASSERT_EQ(rows, EXPB_CATEGORIES);
    int parents = 0, top_leaves = 0;
    std::string names;
    for (int i = 0; i < rows; ++i) {
        // A row with a leaf label is a child and is counted neither as a parent nor as a top-level
        // leaf.
        if (expb_categories[i].leaf[0]) continue;
        // A row without a leaf is a parent only when the very next row has one, so children must
        // directly follow their parent in the table. The bound keeps the last row from looking at
        // the closing row.
        bool has_children = i + 1 < rows && expb_categories[i + 1].leaf[0];
        if (has_children) ++parents;
        else {
            ++top_leaves;
            names += std::string(names.empty() ? "" : ",") + expb_categories[i].path;
        }
    }
    EXPECT_EQ(parents, 8);
    EXPECT_EQ(top_leaves, 5);
    // The names are joined in table order, so moving a category fails the test as well as renaming
    // it.
    EXPECT_EQ(names, "Parameters,Variables,Matrices,Notes,Characteristics");
    // A child's path is its parent's path, " > " and its leaf label.
    EXPECT_STREQ(expb_categories[7].path, "Functions > Mathematical");
    EXPECT_STREQ(expb_categories[7].leaf, "Mathematical");
}

TEST(ExpbCatalog, StaticListsByCategory)
{
    // The category is the index of the row in expb_categories: 7 is "Functions > Mathematical" in
    // both tests. The row counts leave out the closing row.
    struct {
        int category;
        int rows;
        const char* first_label;
        const char* first_insert;
        const char* last_label;
    } cases[] = {
        {0, 2, "{parmname}", "{parmname}", "{xb: varlist}"},
        {2, 7, "+", "+", ")"},
        {3, 6, "&", "&", "="},
        {4, 8, ">", ">", ")"},
        {5, 1, "+", "+", "+"},
        {7, 39, "abs()", "abs(x)", "trigamma()"},
        {8, 67, "betaden()", "betaden(a,b,x)", "tukeyprob()"},
        {9, 12, "runiform()", "runiform()", "rt()"},
        {10, 31, "abbrev()", "abbrev(s,n)", "wordcount()"},
        {11, 38, "autocode()", "autocode(x,n,x0,x1)", "smallestdouble()"},
        {12, 65, "bofd()", "bofd(\"cal\", e_d)", "yw()"},
        {13, 2, "tin()", "tin(d1,d2)", "twithin()"},
        {14, 11, "colnumb()", "colnumb(M,s)", "trace()"},
        {28, 20, "current_date", "c(current_date)", "username"},
        {35, 9, "dockable", "c(dockable)", "maxdb"},
        {43, 8, "pi", "c(pi)", "rc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        const expbuilder_entry* e = expb_list(c.category);
        ASSERT_NE(e, nullptr);
        // Must hold before the last label is compared, since e[c.rows - 1] would otherwise be the
        // wrong row or lie outside the list.
        ASSERT_EQ(list_length(e), c.rows);
        EXPECT_STREQ(e[0].label, c.first_label);
        EXPECT_STREQ(e[0].insert, c.first_insert);
        EXPECT_STREQ(e[c.rows - 1].label, c.last_label);
        for (int i = 0; i < c.rows; ++i) EXPECT_NE(e[i].help[0], '\0');
    }
    // round() twice, with one and with two arguments; e(name) keeps its text.
    const expbuilder_entry* m = expb_list(7);
    // Labels leave out the arguments, so both rows read "round()" and only the insert text tells
    // them apart.
    EXPECT_STREQ(m[29].insert, "round(x)");
    EXPECT_STREQ(m[30].insert, "round(x,y)");
    EXPECT_STREQ(m[30].label, "round()");
    const expbuilder_entry* p = expb_list(11);
    EXPECT_STREQ(p[8].label, "e(name)");
    EXPECT_STREQ(p[9].label, "e(sample)");
    // Parent nodes and live categories have no static list.
    for (int c : {1, 6, 15, 16, 17, 20, 44, 52}) EXPECT_EQ(expb_list(c), nullptr) << c;
}

TEST(ExpbCatalog, ResultHelpByCommandAndName)
{
    // The quotation marks belong to the help text itself.
    EXPECT_STREQ(expb_result_help(EXPB_E_MACROS, "regress", "cmd"), "\"regress\"");
    EXPECT_STREQ(expb_result_help(EXPB_E_SCALARS, "regress", "r2"), "R-squared");
    EXPECT_STREQ(expb_result_help(EXPB_E_MATRICES, "regress", "V"),
                 "variance-covariance matrix of the estimators");
    EXPECT_EQ(expb_result_help(EXPB_E_SCALARS, "regress", "R2"), nullptr);  // names compared exactly
    // The command name is matched by case too, and an unknown one gives null.
    EXPECT_EQ(expb_result_help(EXPB_E_SCALARS, "Regress", "r2"), nullptr);
}
