// The Expression builder catalogue: the category tree and the static lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/expbuilder_catalog.h"
#include "kernel/interp/kern_open.h"
#include "kernel/system/results.h"
#include "test_paths.h"

namespace {

// Counts rows up to the first one whose label or insert text is empty, which ends a list. A null
// list counts as 0.
int list_length(const expbuilder_entry* e)
{
    int n = 0;
    while (e && e[n].label[0] && e[n].insert[0]) ++n;
    return n;
}

// The value of e(cmd).
std::string e_cmd_text()
{
    // The text is turned into a std::string on return, before this local buffer goes away.
    char buf[64];
    return res_e_macro_text("cmd", (int)sizeof buf, buf);
}

}  // namespace

TEST(ExpbCatalog, CategoryTreeHasEightParentsAndFiveTopLevelLeaves)
{
    int rows = 0;
    while (expb_categories[rows].path[0]) ++rows;
    // Stops on a mismatch, because the checks below index the table by fixed row.
    ASSERT_EQ(rows, EXPB_CATEGORIES);
    int parents = 0, top_leaves = 0;
    std::string names;
    for (int i = 0; i < rows; ++i) {
        // Rows with a leaf label are children; only top-level rows are classified here.
        if (expb_categories[i].leaf[0]) continue;
        // A parent is recognised by the next row being a child, so children must directly follow
        // their parent. The bound keeps the last row from looking past the end.
        bool has_children = i + 1 < rows && expb_categories[i + 1].leaf[0];
        if (has_children) ++parents;
        else {
            ++top_leaves;
            // Joins the paths with commas, so a wrong, missing or misplaced leaf shows by name and
            // not only as a wrong count.
            names += std::string(names.empty() ? "" : ",") + expb_categories[i].path;
        }
    }
    EXPECT_EQ(parents, 8);
    EXPECT_EQ(top_leaves, 5);
    EXPECT_EQ(names, "Parameters,Variables,Matrices,Notes,Characteristics");
    // A child's path is its parent's path, " > " and its leaf label.
    EXPECT_STREQ(expb_categories[7].path, "Functions > Mathematical");
    EXPECT_STREQ(expb_categories[7].leaf, "Mathematical");
}

TEST(ExpbCatalog, StaticListsByCategory)
{
    // category is the row in the category table, and rows leaves out the empty entry that ends
    // each list. Checking both the first and the last label catches entries lost or added at
    // either end.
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
        // Must hold before the last row is read: a shorter list would put c.rows - 1 past its end.
        ASSERT_EQ(list_length(e), c.rows);
        EXPECT_STREQ(e[0].label, c.first_label);
        EXPECT_STREQ(e[0].insert, c.first_insert);
        EXPECT_STREQ(e[c.rows - 1].label, c.last_label);
        // Every entry needs help text, not only the first and last.
        for (int i = 0; i < c.rows; ++i) EXPECT_NE(e[i].help[0], '\0');
    }
    // round() twice, with one and with two arguments; e(name) keeps its text.
    const expbuilder_entry* m = expb_list(7);
    EXPECT_STREQ(m[29].insert, "round(x)");
    // Rows 29 and 30 share the label "round()", so a label alone does not identify an entry; the
    // insert text tells them apart.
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
    // Help is looked up by result table, command and result name together. The help for cmd
    // includes the quotation marks.
    EXPECT_STREQ(expb_result_help(EXPB_E_MACROS, "regress", "cmd"), "\"regress\"");
    EXPECT_STREQ(expb_result_help(EXPB_E_SCALARS, "regress", "r2"), "R-squared");
    EXPECT_STREQ(expb_result_help(EXPB_E_MATRICES, "regress", "V"),
                 "variance-covariance matrix of the estimators");
    EXPECT_EQ(expb_result_help(EXPB_E_SCALARS, "regress", "R2"), nullptr);  // names compared exactly
    // The command is compared exactly as well, and a miss gives null rather than an empty string.
    EXPECT_EQ(expb_result_help(EXPB_E_SCALARS, "Regress", "r2"), nullptr);
}

// Every e() result that this system's estimation commands post has a help
// row under the command's e(cmd) value (numbered results such as e(ss_1),
// one per model term, are left out).
TEST(ExpbCatalog, EveryPostedEstimationResultHasHelp)
{
    // The lines run in order, as later ones use earlier variables. yb is 0 or 1; yo has three
    // levels, so y = 0.2 gives 1 + 1 + 0 = 2; grp puts the 120 observations into 30 groups of 4.
    // The fixed seed makes the random data repeatable.
    const char* setup[] = {
        "clear",
        "quietly set obs 120",
        "quietly set seed 17",
        "quietly generate x1 = rnormal()",
        "quietly generate x2 = rnormal()",
        "quietly generate y = x1 + 0.5*x2 + rnormal()",
        "quietly generate yb = y > 0.3",
        "quietly generate yo = 1 + (y > -0.5) + (y > 0.5)",
        "quietly generate grp = ceil(_n/4)",
        "quietly generate yc = max(y, 0)",
        "quietly generate t = ceil(10*runiform())",
        "quietly generate d = runiform() < 0.7",
    };
    for (const char* line : setup) ASSERT_EQ(kern_dispatch_line(line), 0) << line;
    // The fits display their results through the system's own ado-files.
    const std::string base = std::string("sysdir set BASE \"") + ORVEX_TEST_SOURCE_DIR + "system/base\"";
    // The path is joined without a separator, so the source directory macro has to end in a slash.
    // This must succeed before the fits run.
    ASSERT_EQ(kern_dispatch_line(base.c_str()), 0);
    const char* fits[] = {
        "quietly _regress y x1 x2",
        "quietly _logit yb x1 x2",
        "quietly probit yb x1 x2",
        "quietly _ologit yo x1 x2",
        "quietly _oprobit yo x1 x2",
        "quietly _mlogit yo x1 x2",
        "quietly _clogit yb x1 x2, group(grp)",
        "quietly tobit yc x1 x2, ll(0) ul(2)",
        "quietly cnreg yc x1 x2, censored(d)",
        "quietly cox t x1, dead(d)",
        "quietly _reg_to_anova, buildit",  // turns the regression above into anova results
    };
    // Pairs the item number given to res_list_names with the help table to search. Items 3 and 4
    // both use the matrix table.
    const struct { int item; int table; } kinds[] = {
        {1, EXPB_E_SCALARS}, {2, EXPB_E_MACROS}, {3, EXPB_E_MATRICES}, {4, EXPB_E_MATRICES}};
    for (const char* fit : fits) {
        // The conversion works on the regression results currently in e(), but the fit before it
        // was cox, so the regression is run again first.
        if (strstr(fit, "_reg_to_anova")) {
            ASSERT_EQ(kern_dispatch_line("quietly _regress y x1 x2"), 0);
        }
        ASSERT_EQ(kern_dispatch_line(fit), 0) << fit;
        // The help is searched under the e(cmd) the fit posted, not under the line that was typed,
        // so it is read afresh after every fit.
        const std::string cmd = e_cmd_text();
        ASSERT_FALSE(cmd.empty()) << fit;
        for (const auto& k : kinds) {
            char names[8192];
            ASSERT_EQ(res_list_names(k.item, 5, names), 0);
            std::string list = names;
            size_t pos = 0;
            while (pos < list.size()) {
                size_t end = list.find(' ', pos);
                // The last name has no space after it; it runs to the end of the list, and pos
                // then passes the size and ends the loop.
                if (end == std::string::npos) end = list.size();
                const std::string name = list.substr(pos, end - pos);
                pos = end + 1;
                // Two spaces in a row or a leading space produce an empty piece. In "N  r2" the
                // pieces are "N", an empty one and "r2".
                if (name.empty()) continue;
                // Looks at what follows the last underscore and skips the name if that is all
                // digits. For "ss_1" it is "1", so it is skipped; "df_m" ends in a letter and is
                // looked up, as is a name without an underscore.
                const size_t us = name.rfind('_');
                if (us != std::string::npos && us + 1 < name.size() &&
                    name.find_first_not_of("0123456789", us + 1) == std::string::npos)
                    continue;
                // EXPECT lets the loop go on, so one run reports every result without help, each
                // with its command and name.
                EXPECT_NE(expb_result_help(k.table, cmd.c_str(), name.c_str()), nullptr)
                    << cmd << ": e(" << name << ")";
            }
        }
    }
}
