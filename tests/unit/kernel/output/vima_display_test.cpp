// Tests of the display of Vima results through the `display` opcode: the
// panel layout, the symmetric lower triangle, complex and string elements,
// the list form when no column fits, suppressed output, and a function
// object, which cannot be shown.
#include <algorithm>

#include "tests/unit/support/vm_code_builder.h"
#include "kernel/output/line_record.h"
#include "tests/unit/support/vima_ops_fixture.h"

namespace {

class VimaDisplayTest : public VimaOpsFixture {
protected:
    // Runs the display of the value in slot 0 with the output taken so far
    // dropped; 0 or the error code.
    int display(value_object* v)
    {
        take();
        return run(
            [](vm_code_builder* b) {
                emit_var(b, 0);
                vm_code_op(b, OP_DISPLAY);
                emit_ret(b);
            },
            {v});
    }
    // Displays the value in slot 0 and returns the printed lines.
    std::string show(value_object* v)
    {
        EXPECT_EQ(display(v), 0);
        return shown();
    }
    // The printed lines joined by "|", corners of rules shown as '+'.
    std::string shown()
    {
        std::string all = take();
        for (char& c : all) {
            const unsigned char u = (unsigned char)c;
            if (u >= OUT_DRAW_TT && u <= OUT_DRAW_TLC) c = '+';
        }
        return all;
    }
};

}  // namespace

TEST_F(VimaDisplayTest, PanelOfATwoByTwoMatrix)
{
    EXPECT_EQ(show(real(2, 2, {1, 2, 3, 4})), "       1   2|"
                                               "    +---------+|"
                                               "  1 |  1   2  ||"
                                               "  2 |  3   4  ||"
                                               "    +---------+");
}

TEST_F(VimaDisplayTest, ComplexAndStringElementsAreRightAligned)
{
    EXPECT_EQ(show(cplx(1, 2, {1, 0}, {-2, 3})), "            1        2|"
                                                  "    +-------------------+|"
                                                  "  1 |  1 - 2i       3i  ||"
                                                  "    +-------------------+");
    EXPECT_EQ(show(strs(2, 1, {"a", "bcd"})), "         1|"
                                              "    +-------+|"
                                              "  1 |    a  ||"
                                              "  2 |  bcd  ||"
                                              "    +-------+");
}

TEST_F(VimaDisplayTest, SymmetricMatrixShowsTheLowerTriangle)
{
    EXPECT_EQ(show(real(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1})), "[symmetric]|"
                                                              "       1   2   3|"
                                                              "    +-------------+|"
                                                              "  1 |  1          ||"
                                                              "  2 |  0   1      ||"
                                                              "  3 |  0   0   1  ||"
                                                              "    +-------------+");
    std::string h = show(cplx(2, 2, {1, 2, 2, 3}, {0, 1, -1, 0}));
    EXPECT_EQ(h.substr(0, h.find('|')), "[Hermitian]");
    h = show(cplx(2, 2, {1, 2, 2, 3}, {0, 1, 1, 0}));
    EXPECT_EQ(h.substr(0, h.find('|')), "[symmetriconly]");
}

TEST_F(VimaDisplayTest, ScalarsOfEveryKind)
{
    struct Case {
        const char* what;
        value_object* v;
        const char* want;
    } cases[] = {
        {"real", real(1, 1, {3}), "  3"},
        {"missing", real(1, 1, {missing_ext('b')}), "  .b"},
        {"1 - 2i", cplx(1, 1, {1}, {-2}), "  1 - 2i"},
        {"0 + 3i", cplx(1, 1, {0}, {3}), "  3i"},
        {"5 + 0i", cplx(1, 1, {5}, {0}), "  5"},
        {"string", strs(1, 1, {"hello"}), "  hello"},
        {"byte 7", strs(1, 1, {"a\x07" "b"}), "  a07b"},
    };
    for (const Case& c : cases) EXPECT_EQ(show(c.v), c.want) << c.what;
}

TEST_F(VimaDisplayTest, WideElementsAreListedOneByOne)
{
    // An element wider than the line leaves no room for one column: every
    // element is listed on its own line (the output engine wraps the long one).
    std::string longer(300, 'x');
    std::string h = show(strs(1, 2, {"ab", longer}));
    EXPECT_EQ(h.substr(0, h.find('|')), "  [1, 1] = ab");
    EXPECT_EQ(h.find("  [1, 2] = xxx"), h.find('|') + 1);
    EXPECT_EQ(std::count(h.begin(), h.end(), 'x'), 300);
    // A narrow line: not even one column fits.
    ctx_->width = 10;
    EXPECT_EQ(show(real(2, 2, {10, 20, 30, 40})), "  [1, 1] =|>  10|  [1, 2] =|>  20|  [2, 1] =|>  30|  [2, 2] =|>  40");
}

TEST_F(VimaDisplayTest, PanelsSplitOnANarrowLine)
{
    ctx_->width = 20;  // (20 - 3 - 4) / 4 = 3 columns a panel
    EXPECT_EQ(show(real(1, 4, {1, 2, 3, 4})), "       1   2   3|"
                                               "    +-------------|"
                                               "  1 |  1   2   3|"
                                               "    +-------------|"
                                               "       4|"
                                               "     -----+|"
                                               "  1    4  ||"
                                               "     -----+");
}

TEST_F(VimaDisplayTest, EmptyAndSuppressedValuesPrintNothing)
{
    EXPECT_EQ(show(real(0, 3, {})), "");
    out_threshold = OUT_LEVEL_QUIET;
    EXPECT_EQ(show(real(2, 2, {1, 2, 3, 4})), "");
    out_threshold = 0;
}

TEST_F(VimaDisplayTest, AFunctionObjectEndsTheStatementWithCode1)
{
    value_object* f = unit("myfunc", [](vm_code_builder* b) { emit_ret(b); });
    // The message is the only line: no traceback line follows it.
    EXPECT_EQ(display(f), 1);
    EXPECT_EQ(take(), "myfunc is not a matrix");
}
