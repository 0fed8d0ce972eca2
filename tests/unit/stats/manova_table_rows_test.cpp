// The shared pieces of the MANOVA table: legend and header, rules, a
// statistics block read from a matrix (columns, exactness letters, missing
// values) and a label-only block.
#include <gtest/gtest.h>

#include <string>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/line_record.h"
#include "stats/anova/manova_table_rows.h"
#include "stats/anova/mv_stats.h"
#include "tests/unit/support/capture.h"

namespace {

std::string blanks(int n) { return std::string((size_t)n, ' '); }
std::string dashes(int n) { return std::string((size_t)n, '-'); }

Lines split(const std::string& t)
{
    Lines out;
    size_t a = 0;
    for (size_t b; (b = t.find('\n', a)) != std::string::npos; a = b + 1) out.push_back(t.substr(a, b - a));
    return out;
}

TEST(ManovaTableRows, HeaderAndRules)
{
    capture_output cap;
    ASSERT_EQ(manova_table_header(12), 0);
    manova_table_subrule();
    manova_table_bottom(12);
    const Lines l = split(cap.text());
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(l[0], "");
    EXPECT_EQ(l[1], blanks(27) + "W = Wilks' lambda" + blanks(6) + "L = Lawley-Hotelling trace");
    EXPECT_EQ(l[2], blanks(27) + "P = Pillai's trace" + blanks(5) + "R = Roy's largest root");
    EXPECT_EQ(l[3], "");
    EXPECT_EQ(l[4], blanks(18) + "Source |" + blanks(2) + "Statistic" + blanks(5) + "df" + blanks(3) + "F(df1," +
                        blanks(4) + "df2) =" + blanks(3) + "F" + blanks(3) + "Prob>F");
    EXPECT_EQ(l[5], blanks(13) + dashes(12) + "+" + dashes(50));
    // The tees stay drawing codes in the line record until a device renders them.
    EXPECT_EQ(l[6], blanks(25) + std::string(1, (char)OUT_DRAW_LT) + dashes(50));
    EXPECT_EQ(l[7], blanks(13) + dashes(12) + std::string(1, (char)OUT_DRAW_BT) + dashes(50));
    EXPECT_EQ(l[5].find('+'), 25u);  // column 26, under the bar of the header
    EXPECT_EQ(l[4].find('|'), 25u);
}

TEST(ManovaTableRows, StatisticsBlockFromTheMatrix)
{
    // q = 2, p = 3: Wilks exact, the others approximate, Roy an upper bound.
    const double eig[2] = {0.9, 0.2};
    ASSERT_EQ(manova_stats(NK_E_MATRIX, "stat_1", "aux_1", eig, 2, 2, 3, 30), 0);
    mat_cur_kind = NK_E_MATRIX;
    matrix_handle h;
    ASSERT_NE(mat_lookup("stat_1", &h), nullptr);
    mat_put(&h, MV_LAWLEY, MV_PVALUE, MISSING_DOT);  // a missing value prints as "."
    const char* lines[4] = {"a", "", "", ""};
    capture_output cap;
    ASSERT_EQ(manova_table_row("stat_1", NK_E_MATRIX, lines, 2, true), 0);
    const Lines l = split(cap.text());
    ASSERT_EQ(l.size(), 4u);
    for (const auto& s : l) {
        EXPECT_EQ(s.size(), 78u) << s;
        EXPECT_EQ(s[25], '|') << s;
    }
    EXPECT_EQ(l[0].substr(0, 24), blanks(23) + "a");
    EXPECT_EQ(l[0].substr(27, 2), "W ");
    EXPECT_EQ(l[1].substr(27, 2), "P ");
    EXPECT_EQ(l[3].substr(27, 2), "R ");
    EXPECT_EQ(l[0].substr(38, 6), "     2");  // df in columns 39-44
    EXPECT_EQ(l[1].substr(37, 8), blanks(8));
    EXPECT_EQ(l[0].substr(45, 7), "    6.0");  // df1 = p q
    EXPECT_EQ(l[0][77], 'e');
    EXPECT_EQ(l[1][77], 'a');
    EXPECT_EQ(l[2][77], 'a');
    EXPECT_EQ(l[3][77], 'u');
    EXPECT_EQ(l[2].substr(69, 7), "      .");
    EXPECT_EQ(l[0].substr(29, 8), "  0.4386");  // 1 / (1.9 x 1.2)
    mat_drop_kind(NK_E_MATRIX, "stat_1");
    mat_drop_kind(NK_E_MATRIX, "aux_1");
}

TEST(ManovaTableRows, LabelOnlyBlock)
{
    capture_output cap;
    const char* resid[4] = {"Residual", "", "", ""};
    ASSERT_EQ(manova_table_row(nullptr, NK_E_MATRIX, resid, 44, false), 0);
    const char* two[4] = {"b|a", "more", "", "last"};  // stops at the first empty line
    ASSERT_EQ(manova_table_row(nullptr, NK_E_MATRIX, two, 3, false), 0);
    const char* none[4] = {"", "", "", ""};
    ASSERT_EQ(manova_table_row(nullptr, NK_E_MATRIX, none, 9, false), 0);
    const Lines l = split(cap.text());
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], blanks(16) + "Residual |" + blanks(12) + "    44");
    EXPECT_EQ(l[1], blanks(21) + "b|a |" + blanks(12) + "     3");
    EXPECT_EQ(l[2], blanks(20) + "more |" + blanks(11));
    EXPECT_EQ(l[3], "");
}

}  // namespace
