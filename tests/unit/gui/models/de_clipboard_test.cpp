// The Data Editor's clipboard: the text table reader, the binary block's
// layout and its checked decoder, the text form of a copy, and the paste
// into a dataset with the interpreter's own tables.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "gui/models/dataeditor/clip_binary.h"
#include "gui/models/dataeditor/clip_table.h"
#include "gui/models/dataeditor/clip_text.h"
#include "gui/models/dataeditor/paste.h"
#include "gui/models/dataeditor/paste_preview.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/base/missing.h"
#include "kernel/data/vlab.h"
#include "platform/process.h"
#include "tests/unit/support/r_results.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

// ---- the table reader ----

struct Reader {
    // Members are initialised in the order they are declared, so text_ already holds its copy when
    // t is created from text_.c_str(). With has_text false the table gets a null pointer, which
    // stands for a clipboard without text, as opposed to an empty one.
    explicit Reader(const std::string& text, bool has_text = true)
        : text_(text), t(clip_table_create(has_text ? text_.c_str() : nullptr, (int32_t)text_.size()))
    {
    }
    ~Reader() { t->op->destroy(t); }
    // Reading moves on by one cell per call, left to right and then down the rows, so the tests
    // depend on the order of their calls. The buffer has room for CLIP_CELL_MAX characters and the
    // closing zero.
    std::string cell()
    {
        char buf[CLIP_CELL_MAX + 1];
        t->op->read_cell(t, buf);
        return buf;
    }
    // Must stay declared before t, whose initialiser reads it. As a member it also keeps the
    // characters in place for as long as the table exists.
    std::string text_;
    clip_table* t;
};

TEST(ClipTable, AnalysisFindsDelimiterColumnsAndWhetherTheFirstRowNames)
{
    struct Case {
        const char* text;
        char delim;
        int columns;
        bool names;
    };
    // Each row gives a text, then the delimiter, column count and names verdict expected of the
    // analysis. Text without a delimiter, such as "single", is reported as tab-delimited with one
    // column.
    const Case cases[] = {
        {"a,b\n1,2\n", ',', 2, true},
        {"x-1\ty\n1\t2\n", '\t', 2, false},   // a cell that makes a name must be one
        {"1\t2\n3\t4\n", '\t', 2, true},     // numbers make no names and forbid nothing
        {"a b c\n", ' ', 3, true},
        {"a,b\tc\n", '\t', 2, false},        // a tab wins; "a,b" is no name
        {"single\n", '\t', 1, true},
        {"_n\tx\n", '\t', 2, false},         // a reserved word
    };
    for (const Case& c : cases) {
        Reader r(c.text);
        ASSERT_EQ(r.t->op->analyse(r.t), CLIP_OK) << c.text;
        EXPECT_EQ(r.t->op->get_delimiter(r.t).ch, c.delim) << c.text;
        EXPECT_EQ(r.t->op->column_count(r.t), c.columns) << c.text;
        EXPECT_EQ(r.t->op->first_row_can_be_names(r.t), c.names) << c.text;
    }
}

TEST(ClipTable, CodesForNoTextEmptyTextAndTooManyColumns)
{
    // A null text and an empty one have different codes: the first is CLIP_NO_TEXT from both
    // analyse and rescan, the second CLIP_EMPTY from analyse.
    Reader none("", false);
    EXPECT_EQ(none.t->op->analyse(none.t), CLIP_NO_TEXT);
    EXPECT_EQ(none.t->op->rescan(none.t), CLIP_NO_TEXT);
    Reader empty("");
    EXPECT_EQ(empty.t->op->analyse(empty.t), CLIP_EMPTY);
    // CLIP_MAX_COLS tabs stand between CLIP_MAX_COLS + 1 empty cells, one more than the limit, so
    // this is the smallest line that is too wide.
    Reader wide(std::string(CLIP_MAX_COLS, '\t') + "\n");
    EXPECT_EQ(wide.t->op->analyse(wide.t), CLIP_INVALID);
    EXPECT_EQ(wide.t->op->rescan(wide.t), CLIP_INVALID);
}

TEST(ClipTable, DelimiterRunsQuotesAndShortRows)
{
    {
        Reader r("1\t\t3\n");
        // The third field of clip_delim says whether each delimiter separates by itself. With 1
        // the two tabs in "1\t\t3" enclose an empty cell and give 3 columns; with 0 a run counts
        // as one delimiter and gives 2.
        r.t->op->set_delimiter(r.t, clip_delim{'\t', 0, 1, 0});
        ASSERT_EQ(r.t->op->rescan(r.t), CLIP_OK);
        EXPECT_EQ(r.t->op->column_count(r.t), 3);
        EXPECT_EQ(r.cell(), "1");
        EXPECT_EQ(r.cell(), "");
        EXPECT_EQ(r.cell(), "3");
        // Runs merged: two tabs separate once.
        r.t->op->set_delimiter(r.t, clip_delim{'\t', 0, 0, 0});
        // The column count follows a new delimiter once the text is rescanned. The rescan also
        // puts reading back at the start: three cells were read above, and the next one is "1"
        // again.
        ASSERT_EQ(r.t->op->rescan(r.t), CLIP_OK);
        EXPECT_EQ(r.t->op->column_count(r.t), 2);
        EXPECT_EQ(r.cell(), "1");
        EXPECT_EQ(r.cell(), "3");
    }
    {
        Reader r("\"Last, First\",2\nx,3\n");
        r.t->op->set_delimiter(r.t, clip_delim{',', 0, 1, 0});
        // With quotes grouping, a delimiter between quotes belongs to the cell. The quotes
        // themselves stay in what read_cell returns.
        r.t->op->set_quotes_group(r.t, true);
        ASSERT_EQ(r.t->op->rescan(r.t), CLIP_OK);
        EXPECT_EQ(r.t->op->column_count(r.t), 2);
        EXPECT_EQ(r.cell(), "\"Last, First\"");
        EXPECT_EQ(r.cell(), "2");
        // The width includes the quotes: 11 characters of Last, First and 2 quotes make 13.
        EXPECT_EQ(r.t->op->column_width(r.t, 0), 13);
        EXPECT_TRUE(r.t->op->column_is_text(r.t, 0));
        EXPECT_FALSE(r.t->op->column_is_text(r.t, 1));
        // Without binding the comma splits the quoted cell.
        r.t->op->set_quotes_group(r.t, false);
        ASSERT_EQ(r.t->op->rescan(r.t), CLIP_OK);
        // The first line now falls into three cells: "Last with its opening quote, First with its
        // closing quote, and 2. The widest line sets the column count, as the second line still
        // has two cells.
        EXPECT_EQ(r.t->op->column_count(r.t), 3);
    }
    {
        // Whitespace mode: blanks and tabs delimit, CR LF ends lines.
        Reader r("a \tb\r\n1  2\r\n");
        // The second field switches on whitespace mode, where the delimiter character is left 0.
        // The third field is 0 as well, so the blank and tab after a, or the two blanks after 1,
        // separate once and both lines have 2 cells.
        r.t->op->set_delimiter(r.t, clip_delim{0, 1, 0, 0});
        ASSERT_EQ(r.t->op->rescan(r.t), CLIP_OK);
        EXPECT_EQ(r.t->op->column_count(r.t), 2);
        EXPECT_EQ(r.t->op->row_count(r.t), 2);
        std::string got;
        for (int i = 0; i < 4; i++) got += r.cell();
        EXPECT_EQ(got, "ab12");
    }
    {
        // A short row reads as empty cells at its end; rows keep in step.
        Reader r("a\tb\tc\n1\n4\t5\t6\n");
        r.t->op->set_delimiter(r.t, clip_delim{'\t', 0, 1, 0});
        ASSERT_EQ(r.t->op->analyse(r.t), CLIP_OK);
        // Taking the first line as names removes it from the rows: three lines leave a row count
        // of 2, and reading starts at the line holding just "1".
        ASSERT_EQ(r.t->op->set_first_row_is_names(r.t, true), CLIP_OK);
        EXPECT_EQ(r.t->op->row_count(r.t), 2);
        EXPECT_STREQ(r.t->op->column_name(r.t, 2), "c");
        std::string got;
        // The bar after each cell makes empty cells visible. The line "1" supplies "1" and two
        // empty cells, so the fourth read is the 4 of the next line and not a cell shifted up into
        // the short row.
        for (int i = 0; i < 6; i++) got += r.cell() + "|";
        EXPECT_EQ(got, "1|||4|5|6|");
        r.t->op->rewind(r.t);
        EXPECT_EQ(r.cell(), "a");  // rewinding reads the names row again
    }
}

TEST(ClipTable, ScanLimitBoundsTheLinesScanned)
{
    std::string text;
    for (int i = 0; i < 200; i++) text += std::to_string(i) + "\n";
    Reader r(text);
    // The limit counts lines, and row_count reports what was scanned rather than what the text
    // holds: 51 of the 200 lines here. The largest unsigned value below is in effect no limit.
    r.t->op->set_scan_limit(r.t, 51);
    ASSERT_EQ(r.t->op->rescan(r.t), CLIP_OK);
    EXPECT_EQ(r.t->op->row_count(r.t), 51);
    r.t->op->set_scan_limit(r.t, 0xFFFFFFFFu);
    ASSERT_EQ(r.t->op->rescan(r.t), CLIP_OK);
    EXPECT_EQ(r.t->op->row_count(r.t), 200);
}

TEST(ClipTable, ClassifiesNumbersAndText)
{
    struct Case {
        const char* text;
        bool number;
        double value;
    };
    // Commas are accepted as thousands separators in their proper places, so "1,000,000" is a
    // number while "1,00", "100," and ",100" are text. A zero followed by another digit makes
    // text, as in "012", but "0" and "0.5" are numbers. Blank cells and a lone period are the
    // missing value, and ".a" an extended one.
    const Case cases[] = {
        {"012", false, 0},           {"0.5", true, 0.5},        {"1,000", true, 1000},
        {"-12,345.5", true, -12345.5}, {"1,000,000", true, 1e6}, {"1,00", false, 0},
        {"100,", false, 0},          {",100", false, 0},        {".a", true, missing_ext('a')},
        {"", true, MISSING_DOT},     {" . ", true, MISSING_DOT}, {"0", true, 0},
        {"  7  ", true, 7},          {"x1", false, 0},          {"1e3", true, 1000},
    };
    for (const Case& c : cases) {
        // The classifier takes a writable buffer, because it can edit the cell in place, so the
        // literal is copied first.
        char buf[CLIP_CELL_MAX + 1];
        snprintf(buf, sizeof buf, "%s", c.text);
        double v = -1;
        int len = -1;
        EXPECT_EQ(clip_table_classify(false, buf, &v, &len), c.number) << c.text;
        // Missing values are compared with == like the other numbers, which works because they are
        // ordinary doubles here; a NaN would not equal itself.
        if (c.number) EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(len, (int)strlen(c.text));
    }
    // With the first argument true the quotes are removed from the buffer itself: the 5 characters
    // of "a" b shrink to the 3 of a b, and the length returned is the new one. It has to be an
    // array, since a string literal may not be written to.
    char q[] = "\"a\" b";
    double v;
    int len;
    EXPECT_FALSE(clip_table_classify(true, q, &v, &len));
    EXPECT_STREQ(q, "a b");
    EXPECT_EQ(len, 3);
}

TEST(PasteSpecial, ControlsMakeTheDelimiterAndOptionsRecords)
{
    struct Case {
        int radio;
        const char* user;
        bool sequential;
        clip_delim want;
    };
    // The fields of the wanted record are the character, whitespace mode, each delimiter
    // separating by itself, and no delimiter at all. The third is the inverse of the sequential
    // box: PSP_COMMA with it checked expects 0, PSP_TAB without it 1. PSP_USER with an empty text
    // expects the same record as PSP_NONE.
    const Case cases[] = {
        {PSP_TAB, "", false, {'\t', 0, 1, 0}},   {PSP_COMMA, "", true, {',', 0, 0, 0}},
        {PSP_SPACE, "", false, {' ', 0, 1, 0}},   {PSP_WHITESPACE, "", false, {0, 1, 1, 0}},
        {PSP_USER, ";", false, {';', 0, 1, 0}},   {PSP_USER, "", false, {0, 0, 1, 1}},
        {PSP_NONE, "", false, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        psp_controls k;
        k.delimiter = c.radio;
        k.user = c.user;
        k.sequential = c.sequential;
        const clip_delim d = psp_delimiter(k);
        // memcmp looks at the whole record, so psp_delimiter has to give a definite value even to
        // fields that the chosen button does not use.
        EXPECT_EQ(memcmp(&d, &c.want, sizeof d), 0) << c.radio << " " << c.user;
    }
    // Check boxes count only when enabled and checked.
    psp_controls k;
    k.delimiter = PSP_COMMA;
    k.names = true;
    k.quotes = true;
    // The names box is checked but not yet enabled, so it counts as off until names_enabled is set
    // below.
    EXPECT_EQ(psp_options(k).names, 0);
    k.names_enabled = true;
    const paste_options o = psp_options(k);
    EXPECT_EQ(o.names, 1);
    EXPECT_EQ(o.quotes, 1);
    EXPECT_EQ(o.strip, 0);
    EXPECT_EQ(o.delim.ch, ',');
    // The first argument is a column index from 0 and the text counts from 1: index 250 is column
    // 251, and a set of 250 columns ends at 500.
    EXPECT_EQ(psp_column_set_text(250, 600), "Showing columns 251-500 of 600");
    // Without text no delimiter is preselected; with "a b" the blank in it selects the space
    // button.
    EXPECT_EQ(psp_preselect(nullptr, 0), PSP_NONE);
    EXPECT_EQ(psp_preselect("a b\n", 4), PSP_SPACE);
}

// ---- the fixture of the dataset tests ----

// A front end whose questions answer from a list and record what they asked.
std::vector<std::string> g_asked;
// Answers are used up from the front, one per question. Once the list is empty, record_task agrees
// by itself, so a test need only queue the answers that differ from that.
std::deque<int> g_answers;
// Stands in for the dialog: it records title and content as "title: content", with a null pointer
// taken as empty, and returns a button id. Without a queued answer it returns Yes if the dialog
// has that button, otherwise OK.
int record_task(gui_task* t)
{
    g_asked.push_back(std::string(t->title ? t->title : "") + ": " + (t->content ? t->content : ""));
    if (!g_answers.empty()) {
        const int a = g_answers.front();
        g_answers.pop_front();
        return a;
    }
    return t->buttons & GUI_BTN_YES ? GUI_ID_YES : GUI_ID_OK;
}
// Zero-initialised, so its members other than task_dialog, which SetUp fills in, stay null. Static
// storage keeps the installed address valid through each test.
gui_frontend g_test_fe{};

// Gives each test a dataset from SyntaxTest, a front end that answers questions, and an input
// queue. The helpers count observations and variables from 1, while a paste target's row and
// column count from 0.
class DeClip : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        // The lists are globals and outlive a test, so questions and unused answers from the one
        // before have to be cleared.
        g_asked.clear();
        g_answers.clear();
        g_test_fe.task_dialog = record_task;
        gui_frontend_install(&g_test_fe);
        // A finished paste puts a carriage return into this queue, so it must exist before the
        // first paste.
        ASSERT_EQ(gui_queue_alloc(), 0);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the front end is detached and the queue freed
        // before the base class ends its own part.
        gui_frontend_install(nullptr);
        gui_queue_free();
        SyntaxTest::TearDown();
    }
    // The target of the grid showing every variable, current cell (row, col).
    paste_target target(int64_t row, int col)
    {
        // The target points into shown_, which the next call refills and may reallocate. Use a
        // target before making another one, and make a new one after adding variables, as the list
        // is that of the moment of the call.
        shown_.clear();
        for (int v = 1; v <= ds_nvars(); v++) shown_.push_back(v);
        paste_target t{};
        t.row = row;
        t.col = col;
        t.vars = shown_.data();
        t.nvars = (int)shown_.size();
        return t;
    }
    int text_paste(paste_target* t, const std::string& text, const paste_options* o = nullptr)
    {
        return paste_text(t, text.c_str(), (int32_t)text.size(), o);
    }
    static double num(int64_t obs, const char* var) { return ds_get_num(obs, ds_current, var_find_exact(var)); }
    static std::string str(int64_t obs, const char* var)
    {
        // The characters land in this local buffer; the return type makes a std::string of them
        // before the buffer goes away.
        char buf[ST_STR_MAX + 1];
        return ds_get_str(obs, ds_current, buf, var_find_exact(var));
    }
    // var_find_exact counts from 1 and the types array from 0, hence the minus one. For a string
    // variable the type is its width, so a str5 gives 5.
    static int type(const char* var) { return ds_current->types[var_find_exact(var) - 1]; }
    static clip_block all_cells()
    {
        clip_block b;
        for (int v = 1; v <= ds_nvars(); v++) b.vars.push_back(v);
        for (int64_t i = 1; i <= ds_nobs(); i++) b.obs.push_back(i);
        return b;
    }
    // The Results lines so far joined by "|".
    std::string results()
    {
        std::string all;
        for (const std::string& l : take()) all += (all.empty() ? "" : "|") + l;
        return all;
    }
    // Backs the vars pointer of the target made last; target() refills it.
    std::vector<int> shown_;
};

// ---- the binary block ----

uint32_t u32_at(const std::vector<uint8_t>& b, size_t off)
{
    // Puts four bytes together with the lowest first, whatever the byte order of the machine. The
    // casts come before the shifts so that a high byte of 0x80 or more does not run into the sign
    // bit of an int.
    return (uint32_t)b[off] | (uint32_t)b[off + 1] << 8 | (uint32_t)b[off + 2] << 16 | (uint32_t)b[off + 3] << 24;
}

TEST_F(DeClip, BinaryBlockHasTheExactLayout)
{
    add_var("id", ST_INT);
    add_var("name", 5);
    add_var("w", ST_DOUBLE);
    add_obs(2);
    put(1, {7, MISSING_DOT});
    put(3, {1.5, missing_ext('a')});
    ds_put_str(ds_current, 1, 2, "abc");
    ds_put_str(ds_current, 2, 2, "hello");
    ASSERT_EQ(run_line("_label variable id \"Identifier\""), 0);
    ASSERT_EQ(run_line("format w %9.2f"), 0);
    ASSERT_EQ(run_line("_label define yn 7 \"seven\""), 0);
    ASSERT_EQ(run_line("_label values id yn"), 0);

    std::vector<uint8_t> b;
    ASSERT_TRUE(build_binary_clip(all_cells(), 4242, &b));
    // 12 bytes of header, 197 per variable and then the cells: 12 + 591 + 2 * 15 = 633. A row
    // takes 2 bytes for the int, 5 for the string and 8 for the double.
    ASSERT_EQ(b.size(), (size_t)(12 + 197 * 3 + 2 * (2 + 5 + 8)));
    EXPECT_EQ(u32_at(b, 0), 4242u);
    EXPECT_EQ(u32_at(b, 4), 3u);
    EXPECT_EQ(u32_at(b, 8), 2u);
    // Each variable has a 197-byte record: the type at 0, the name at 1, the label at 34, the
    // format at 115 and the value label's name at 164. The offsets are fixed, so the second
    // variable's name is at 197 + 1.
    const uint8_t* h = b.data() + 12;
    EXPECT_EQ(h[0], ST_INT);
    EXPECT_STREQ((const char*)h + 1, "id");
    EXPECT_STREQ((const char*)h + 34, "Identifier");
    EXPECT_STREQ((const char*)h + 115, "%8.0g");
    EXPECT_STREQ((const char*)h + 164, "yn");
    EXPECT_EQ(h[197], 5);
    EXPECT_STREQ((const char*)h + 197 + 1, "name");
    EXPECT_EQ(h[197 + 34], 0);  // no label: the field stays zero
    EXPECT_STREQ((const char*)h + 2 * 197 + 115, "%9.2f");
    // Column-major cells: id's two ints, name's two str5, w's two doubles.
    const uint8_t* c = b.data() + 12 + 3 * 197;
    // With two observations id takes bytes 0 to 3, name 4 to 13 and w 14 to 29, which is where the
    // offsets below come from.
    EXPECT_EQ(c[0] | c[1] << 8, 7);
    EXPECT_EQ(c[2] | c[3] << 8, 32741);  // the int's "."
    // The explicit length of 5 keeps the two zero bytes that pad "abc" to the variable's width;
    // without it the expected string would end at the first zero.
    EXPECT_EQ(std::string((const char*)c + 4, 5), std::string("abc\0\0", 5));
    EXPECT_EQ(std::string((const char*)c + 9, 5), "hello");
    double d;
    // The cells are packed without alignment, so the double is copied out rather than read through
    // a cast pointer.
    memcpy(&d, c + 14, 8);
    EXPECT_EQ(d, 1.5);
    memcpy(&d, c + 22, 8);
    EXPECT_EQ(d, missing_ext('a'));

    clip_bin_view view;
    ASSERT_TRUE(clip_binary_decode(b.data(), b.size(), &view));
    EXPECT_EQ(view.pid, 4242);
    ASSERT_EQ(view.v, 3);
    EXPECT_EQ(view.n, 2);
    EXPECT_STREQ(view.vars[1].name, "name");
    EXPECT_EQ(view.vars[1].width, 5);
    // The decoded view points into the block and copies no cells, so the block must stay alive and
    // unchanged while the view is used.
    EXPECT_EQ(view.vars[2].cells, c + 14);
}

TEST_F(DeClip, SelectionsClampToWhatTheGridShows)
{
    const int vars[] = {3, 1, 2};
    const int64_t rowmap[] = {2, 5, 9};
    clip_block b;
    // The arguments are first and last row, then first and last column, from 0 and inclusive. Rows
    // 1 to 7 are cut to 1 and 2, which the row map turns into observations 5 and 9; columns 1 to 9
    // are cut to 1 and 2, which hold variables 1 and 2.
    clip_block_from_selection(1, 7, 1, 9, vars, 3, rowmap, 3, &b);
    EXPECT_EQ(b.obs, (std::vector<int64_t>{5, 9}));
    EXPECT_EQ(b.vars, (std::vector<int>{1, 2}));
    // Without a row map a grid row is its observation less one, so row 0 gives observation 1.
    clip_block_from_selection(0, 0, 0, 0, vars, 3, nullptr, 10, &b);  // the current cell alone
    EXPECT_EQ(b.obs, (std::vector<int64_t>{1}));
    EXPECT_EQ(b.vars, (std::vector<int>{3}));
    // Starting right of the last variable: an empty block of 12 bytes.
    clip_block_from_selection(0, 4, 3, 5, vars, 3, nullptr, 10, &b);
    EXPECT_TRUE(b.vars.empty());
    std::vector<uint8_t> block;
    ASSERT_TRUE(build_binary_clip(b, 1, &block));
    EXPECT_EQ(block.size(), 12u);
    EXPECT_EQ(u32_at(block, 4), 0u);
    // Rows 0 to 4 were selected, yet the observation count is 0 too: with no variables the block
    // claims no rows either.
    EXPECT_EQ(u32_at(block, 8), 0u);
}

TEST_F(DeClip, MalformedBlocksAreRefused)
{
    add_var("x", ST_BYTE);
    add_var("s", 3);
    add_obs(2);
    std::vector<uint8_t> good;
    ASSERT_TRUE(build_binary_clip(all_cells(), 1, &good));
    clip_bin_view view;
    ASSERT_TRUE(clip_binary_decode(good.data(), good.size(), &view));
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>*);
    };
    // The good block has 12 + 2 * 197 + 2 * (1 + 3) = 414 bytes, and the decoder wants the size to
    // match exactly. Type 4 for s would need 416 bytes and a third observation 418. The huge
    // counts change the top byte, to 0x40000002 variables or 0x7F000002 observations, where sizes
    // worked out in 32 bits would overflow.
    const Case cases[] = {
        {"short header", [](std::vector<uint8_t>* b) { b->resize(11); }},
        {"one byte more", [](std::vector<uint8_t>* b) { b->push_back(0); }},
        {"one byte less", [](std::vector<uint8_t>* b) { b->pop_back(); }},
        {"type 0", [](std::vector<uint8_t>* b) { (*b)[12] = 0; }},
        {"type 245", [](std::vector<uint8_t>* b) { (*b)[12 + 197] = 245; }},
        {"wider string type", [](std::vector<uint8_t>* b) { (*b)[12 + 197] = 4; }},
        {"name without end", [](std::vector<uint8_t>* b) { memset(b->data() + 13, 'a', 33); }},
        {"format without end", [](std::vector<uint8_t>* b) { memset(b->data() + 12 + 115, 'a', 49); }},
        {"more observations", [](std::vector<uint8_t>* b) { (*b)[8] = 3; }},
        {"huge variable count", [](std::vector<uint8_t>* b) { (*b)[7] = 0x40; }},
        {"huge observation count", [](std::vector<uint8_t>* b) { (*b)[11] = 0x7F; }},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh copy, so a refusal is due to that one change.
        std::vector<uint8_t> b = good;
        c.spoil(&b);
        EXPECT_FALSE(clip_binary_decode(b.data(), b.size(), &view)) << c.what;
    }
    // A paste of a malformed block writes nothing and says so once.
    std::vector<uint8_t> bad = good;
    bad[12] = 246 - 1;
    // Column 2 lies just right of the two variables, so an accepted block would add variables; the
    // count staying at 2 shows that the refusal came before any change.
    paste_target t = target(0, 2);
    EXPECT_EQ(paste_binary(&t, bad.data(), bad.size()), PASTE_NOTHING);
    EXPECT_EQ(ds_nvars(), 2);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0], "Orvex: The Clipboard data is not valid. The paste operation has been aborted.");
}

// ---- the text form ----

TEST_F(DeClip, TextFormWritesNamesLabelsMissingValuesAndUtf8)
{
    add_var("rep", ST_BYTE);
    add_var("s", 6);
    add_var("p", ST_DOUBLE);
    add_obs(3);
    // The missing values here are written in two ways: the plain one becomes an empty cell, while
    // .a keeps its text.
    put(1, {1, 2, MISSING_DOT});
    put(3, {1234.5, MISSING_DOT, missing_ext('a')});
    // The leading blank is not part of the copied text, and neither is the padding that %9.2f puts
    // before 1234.50. A string holding just a period, as in the next line, is copied as an empty
    // cell.
    ds_put_str(ds_current, 1, 2, " caf\xE9");
    ds_put_str(ds_current, 2, 2, ".");
    ds_put_str(ds_current, 3, 2, "Zo\xC3\xAB");  // typed in UTF-8
    ASSERT_EQ(run_line("_label define lab 1 \"one\""), 0);
    ASSERT_EQ(run_line("_label values rep lab"), 0);
    ASSERT_EQ(run_line("format p %9.2f"), 0);

    const clip_block b = all_cells();
    // Lines end with CR LF; 8-bit and UTF-8 letters both come out as UTF-8.
    EXPECT_EQ(build_text_clip(b, true, true),
              "rep\ts\tp\r\none\tcaf\xC3\xA9\t1234.50\r\n2\t\t\r\n\tZo\xC3\xAB\t.a\r\n");
    // The second argument asks for the names line and the third for value labels: without them the
    // first line is gone and rep shows 1 instead of "one".
    EXPECT_EQ(build_text_clip(b, false, false), "1\tcaf\xC3\xA9\t1234.50\r\n2\t\t\r\n\tZo\xC3\xAB\t.a\r\n");
    // A filtered grid copies its shown rows with their observations' values;
    // an observation beyond N is empty.
    clip_block f;
    // Variables and observations are written in the order listed, so p comes before rep and
    // observation 3 before 1. With N = 3, observation 4 gives a line of empty cells that still has
    // its tab.
    f.vars = {3, 1};
    f.obs = {3, 1, 4};
    EXPECT_EQ(build_text_clip(f, false, false), ".a\t\r\n1234.50\t1\r\n\t\r\n");
}

// ---- the paste ----

TEST_F(DeClip, TextPasteGrowsTheDatasetAndPromotes)
{
    add_var("b", ST_BYTE);
    add_var("i", ST_INT);
    add_obs(3);
    put(1, {1, 2, 3});
    put(2, {1, 2, 3});
    // Three rows at the last row add two observations; 1000 makes b an int,
    // 1.5 makes i a float.
    paste_target t = target(2, 0);
    // Row 2 is observation 3, so the three lines go to observations 3, 4 and 5 of a dataset that
    // had 3. Each column's type is raised to hold the largest need among its cells, while values
    // above the paste, such as b in observation 2, stay.
    EXPECT_EQ(text_paste(&t, "1000\t1.5\n5\t6\n7\t8\n"), PASTE_DONE);
    EXPECT_EQ(ds_nobs(), 5);
    EXPECT_EQ(type("b"), ST_INT);
    EXPECT_EQ(type("i"), ST_FLOAT);
    EXPECT_EQ(num(3, "b"), 1000);
    EXPECT_EQ(num(3, "i"), 1.5);
    EXPECT_EQ(num(5, "i"), 8);
    EXPECT_EQ(num(2, "b"), 2);
    EXPECT_EQ(results(), "*(2 variables, 3 observations pasted into data editor)");
    EXPECT_TRUE(g_asked.empty());
    // The interpreter is woken by a carriage return.
    EXPECT_EQ(gui_queue_take(), '\r');

    // With the default type double a fraction makes an int a double.
    g_set.type = ST_DOUBLE;
    add_var("j", ST_INT);
    paste_target t2 = target(0, 2);
    // target() sets no enter_value function, so this single cell is written into the dataset;
    // FirstRowQuestionAndSingleCells has the other outcome.
    EXPECT_EQ(text_paste(&t2, "0.25\n"), PASTE_DONE);
    EXPECT_EQ(type("j"), ST_DOUBLE);
    EXPECT_EQ(num(1, "j"), 0.25);
}

TEST_F(DeClip, TextOverNumbersAsksAndLeavesMismatchedCells)
{
    add_var("x", ST_BYTE);
    add_obs(2);
    put(1, {1, 2});
    paste_target t = target(0, 0);
    // One No is queued for the first paste. The second finds the list empty and gets Yes from
    // record_task, so the same text is then pasted.
    g_answers = {GUI_ID_NO};
    EXPECT_EQ(text_paste(&t, "abc\n5\n"), PASTE_NOTHING);
    EXPECT_EQ(num(1, "x"), 1);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_NE(g_asked[0].find("mismatched data types"), std::string::npos);

    g_asked.clear();
    EXPECT_EQ(text_paste(&t, "abc\n5\n"), PASTE_DONE);
    // The text cell is skipped and keeps its old 1, while the 5 below it is written. The summary
    // line still counts both observations, and a second line names the skipped one.
    EXPECT_EQ(num(1, "x"), 1);
    EXPECT_EQ(num(2, "x"), 5);
    EXPECT_EQ(results(), "*(1 variable, 2 observations pasted into data editor)|"
                      "(data not changed due to type mismatch; variable: x, obs: 1)");
    ASSERT_EQ(g_asked.size(), 2u);
    EXPECT_EQ(g_asked[1].substr(0, 33), "Warning Message: You attempted to");
}

TEST_F(DeClip, TextIntoNewColumnsMakesVariablesAndWidensStrings)
{
    add_var("a", ST_BYTE);
    add_var("s", 2);
    add_obs(2);
    // Two columns right of the last variable: one gap variable, then a
    // numeric and a string column.
    paste_target t = target(0, 3);
    // Column 3 is the fourth variable and there are two, so var3 fills the gap as a byte. The new
    // string variable takes the width of its longest cell, 5 for "green".
    EXPECT_EQ(text_paste(&t, "4\tred\n5\tgreen\n"), PASTE_DONE);
    ASSERT_EQ(ds_nvars(), 5);
    EXPECT_STREQ(ds_current->names[2], "var3");
    EXPECT_EQ(ds_current->types[2], ST_BYTE);
    EXPECT_STREQ(ds_current->names[3], "var4");
    EXPECT_EQ(num(2, "var4"), 5);
    EXPECT_EQ(type("var5"), 5);
    EXPECT_EQ(str(2, "var5"), "green");
    EXPECT_EQ(ds_kept_vars, 5);  // the new variables survive the next command
    // A longer text widens a string variable.
    paste_target t2 = target(1, 1);
    EXPECT_EQ(text_paste(&t2, "abcdef\n"), PASTE_DONE);
    EXPECT_EQ(type("s"), 6);
    EXPECT_EQ(str(2, "s"), "abcdef");
}

TEST_F(DeClip, NamesRowNamesAndLabelsTargets)
{
    add_var("x", ST_BYTE);
    add_var("y", ST_BYTE);
    add_obs(1);
    paste_target t = target(0, 2);
    const paste_options o = paste_default_options(true);
    // The names line is used up for naming: one data line follows and the dataset keeps its single
    // observation. Each name has to become valid and unused; a header changed on the way is kept
    // as the label, and one that clashes falls back to var and the column's number.
    EXPECT_EQ(text_paste(&t, "1999 GDP\tx\t1a\tprice\n1\t2\t3\t4\n", &o), PASTE_DONE);
    EXPECT_EQ(ds_nobs(), 1);
    ASSERT_EQ(ds_nvars(), 6);
    EXPECT_STREQ(ds_current->names[2], "gdp");
    char label[VAR_LABEL_MAX + 1];
    EXPECT_STREQ(var_label_get(3, label), "1999 GDP");
    EXPECT_STREQ(ds_current->names[3], "var4");  // x is taken
    EXPECT_STREQ(ds_current->names[4], "a");     // "1a" makes a
    EXPECT_STREQ(var_label_get(5, label), "1a");
    EXPECT_STREQ(ds_current->names[5], "price");
    EXPECT_STREQ(var_label_get(6, label), "");   // the name is the label: none set
    EXPECT_EQ(num(1, "price"), 4);
    EXPECT_NE(results().find("(variable named \"x\" already exists; using name \"var4\")"), std::string::npos);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0].substr(0, 38), "Warning Message: There was a problem n");
}

TEST_F(DeClip, FirstRowQuestionAndSingleCells)
{
    add_var("x", ST_BYTE);
    add_obs(1);
    struct Ctx {
        int answer;
        int asked = 0;
        std::string entered;
    } ctx{-1};
    // The callbacks are plain function pointers, so the lambdas cannot capture anything and reach
    // ctx through the context pointer. It has to live as long as the target is used.
    paste_target t = target(0, 0);
    t.context = &ctx;
    // The answer is -1 to cancel the paste and 1 to take the first line as names. The question
    // comes before any change, so a cancelled paste leaves the dataset as it was.
    t.ask_first_row = [](void* c) {
        ((Ctx*)c)->asked++;
        return ((Ctx*)c)->answer;
    };
    t.enter_value = [](void* c, const char* text) { ((Ctx*)c)->entered = text; };
    EXPECT_EQ(text_paste(&t, "v\n3\n"), PASTE_NOTHING);  // cancelled
    EXPECT_EQ(ctx.asked, 1);
    EXPECT_EQ(ds_nvars(), 1);
    ctx.answer = 1;
    EXPECT_EQ(text_paste(&t, "v\n3\n"), PASTE_DONE);
    // The pasted name replaces that of the existing variable: x is now v, and the data line goes
    // into its first observation.
    EXPECT_STREQ(ds_current->names[0], "v");
    EXPECT_EQ(num(1, "v"), 3);
    // One cell is entered like a typed value, not written, and asks nothing.
    EXPECT_EQ(text_paste(&t, "42\n"), PASTE_ENTERED);
    EXPECT_EQ(ctx.entered, "42");
    EXPECT_EQ(ctx.asked, 2);
    EXPECT_EQ(num(1, "v"), 3);
}

TEST_F(DeClip, FilteredPasteLandsOnShownObservations)
{
    add_var("x", ST_BYTE);
    add_obs(5);
    put(1, {1, 2, 3, 4, 5});
    std::vector<int64_t> rows = {2, 4};
    paste_target t = target(1, 0);
    t.rowmap = &rows;
    // Row 1 of the filtered grid is observation 4, which takes 40. No shown rows are left for 60
    // and 70, so they become new observations 6 and 7; hidden observation 5 is passed over.
    EXPECT_EQ(text_paste(&t, "40\n60\n70\n"), PASTE_DONE);
    EXPECT_EQ(num(4, "x"), 40);
    EXPECT_EQ(num(3, "x"), 3);
    EXPECT_EQ(num(6, "x"), 60);
    EXPECT_EQ(num(7, "x"), 70);
    // The paste adds the new observations to the caller's row map, so that the filtered grid shows
    // them. That is why the target holds a pointer to the vector.
    EXPECT_EQ(rows, (std::vector<int64_t>{2, 4, 6, 7}));
    // A selection refuses the paste.
    paste_target s = target(0, 0);
    s.selection = true;
    const std::string text = "1\n2\n";
    // No binary block is offered, just text. The record holds a pointer to the characters of text,
    // which has to outlive it.
    paste_clipboard clip{nullptr, 0, text.c_str(), (int32_t)text.size()};
    g_asked.clear();
    EXPECT_EQ(paste_clipboard_contents(&s, &clip, true), PASTE_NOTHING);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_NE(g_asked[0].find("You cannot paste into a selection."), std::string::npos);
    s.selection = false;
    EXPECT_EQ(paste_clipboard_contents(&s, &clip, false), PASTE_NOTHING);  // Browse mode
    EXPECT_EQ(num(1, "x"), 1);
}

TEST_F(DeClip, BinaryPasteKeepsTypesAttributesAndMakesUniqueNames)
{
    add_var("x", ST_LONG);
    add_var("s", 4);
    add_obs(2);
    put(1, {100000, MISSING_DOT});
    ds_put_str(ds_current, 1, 2, "ab");
    ds_put_str(ds_current, 2, 2, "wxyz");
    ASSERT_EQ(run_line("_label variable x \"Big\""), 0);
    ASSERT_EQ(run_line("format x %12.0fc"), 0);
    ASSERT_EQ(run_line("_label define big 100000 \"lots\""), 0);
    ASSERT_EQ(run_line("_label values x big"), 0);
    // Both blocks are built before the first paste, so each holds just x and s. They differ in the
    // process id, which decides whether value-label names are carried over.
    std::vector<uint8_t> own, other;
    ASSERT_TRUE(build_binary_clip(all_cells(), plat_process_id(), &own));
    ASSERT_TRUE(build_binary_clip(all_cells(), plat_process_id() + 1, &other));

    paste_target t = target(0, 2);
    EXPECT_EQ(paste_binary(&t, own.data(), own.size()), PASTE_DONE);
    ASSERT_EQ(ds_nvars(), 4);
    // x and s exist already, so the copies get a numbered ending, and the first free number is
    // taken: _01 here and _02 for x in the second paste.
    EXPECT_STREQ(ds_current->names[2], "x_01");
    EXPECT_STREQ(ds_current->names[3], "s_01");
    EXPECT_EQ(ds_current->types[2], ST_LONG);
    EXPECT_EQ(ds_current->types[3], 4);
    EXPECT_STREQ(ds_current->formats[2], "%12.0fc");
    EXPECT_STREQ(ds_current->vlnames[2], "big");
    char label[VAR_LABEL_MAX + 1];
    EXPECT_STREQ(var_label_get(3, label), "Big");
    EXPECT_EQ(num(1, "x_01"), 100000);
    EXPECT_EQ(num(2, "x_01"), MISSING_DOT);
    EXPECT_EQ(str(2, "s_01"), "wxyz");

    // From another running copy: labels and formats, no value-label names;
    // x and x_01 are taken, so x_02.
    paste_target t2 = target(0, 4);
    EXPECT_EQ(paste_binary(&t2, other.data(), other.size()), PASTE_DONE);
    EXPECT_STREQ(ds_current->names[4], "x_02");
    EXPECT_STREQ(ds_current->formats[4], "%12.0fc");
    EXPECT_STREQ(ds_current->vlnames[4], "");
    EXPECT_STREQ(var_label_get(5, label), "Big");
}

TEST_F(DeClip, BinaryPasteConvertsBetweenNumbersAndStrings)
{
    add_var("n", ST_DOUBLE);
    add_var("s", 3);
    add_obs(2);
    put(1, {2.5, 7});
    ds_put_str(ds_current, 1, 2, "12");
    ds_put_str(ds_current, 2, 2, "no");
    std::vector<uint8_t> block;
    // The block is built before m is added, so it holds n and s alone. Pasting at column 1 then
    // puts n over s and s over m.
    ASSERT_TRUE(build_binary_clip(all_cells(), 1, &block));
    // Pasted one column to the right: n's numbers go into s as their display
    // texts, s's strings into a new variable of their own type.
    add_var("m", ST_BYTE);
    put(3, {1, 1});
    paste_target t = target(0, 1);
    EXPECT_EQ(paste_binary(&t, block.data(), block.size()), PASTE_DONE);
    ASSERT_EQ(g_asked.size(), 2u);  // the mismatch question, then the warning
    // The number is converted to its display text, and "2.5" just fits the three characters of s.
    EXPECT_EQ(str(1, "s"), "2.5");
    EXPECT_EQ(str(2, "s"), "7");
    // "12" is a number for the byte m, "no" is not: m keeps its 1.
    EXPECT_EQ(num(1, "m"), 12);
    EXPECT_EQ(num(2, "m"), 1);
    EXPECT_NE(results().find("(data not changed due to type mismatch; variable: m, obs: 2)"), std::string::npos);
}

}  // namespace

namespace {

// ---- a paste and the counts around it ----

// A count of an integer variable asked twice reads a copy of its column
// (kernel/data/col_copy.h). A paste writes the cells between two commands:
// the count after it must see them, over all observations and over a range.
TEST_F(DeClip, CountAfterAPasteSeesThePastedCells)
{
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "the program's own form" : "text");
        // Both rounds start from the same data, as the first paste has overwritten part of g.
        ASSERT_EQ(run_line("clear"), 0);
        ASSERT_EQ(run_line("set obs 300"), 0);
        ASSERT_EQ(run_line("generate byte g = mod(_n, 10)"), 0);
        ASSERT_EQ(run_line("generate double a = 1"), 0);
        ASSERT_EQ(run_line("generate double b = 2"), 0);
        ASSERT_EQ(run_line("generate byte five = 5"), 0);
        std::vector<uint8_t> block;
        clip_block cells;
        cells.vars.push_back(var_find_exact("five"));
        for (int64_t i = 1; i <= 30; i++) cells.obs.push_back(i);
        ASSERT_TRUE(build_binary_clip(cells, plat_process_id(), &block));
        std::string text;
        for (int i = 0; i < 30; i++) text += "5\n";
        // g runs through 0 to 9, so 300 observations hold 30 fives, and the first 30 hold 3, at 5,
        // 15 and 25. Each count is asked twice to have the column's copy in use when the paste
        // comes.
        EXPECT_EQ(r_count_after("count if g == 5"), 30);
        EXPECT_EQ(r_count_after("count if g == 5"), 30);
        EXPECT_EQ(r_count_after("count if g == 5 in 1/30"), 3);
        EXPECT_EQ(r_count_after("count if g == 5 in 1/30"), 3);
        paste_target t = target(0, 0);
        const int rc = binary ? paste_binary(&t, block.data(), block.size()) : text_paste(&t, text);
        ASSERT_EQ(rc, PASTE_DONE);
        ASSERT_EQ(num(30, "g"), 5);
        // The paste turns the first 30 cells into fives: the 27 in the other observations and
        // these 30 make 57. A count from an outdated copy would still say 30, and 3 over the
        // range.
        EXPECT_EQ(r_count_after("count if g == 5"), 57);
        EXPECT_EQ(r_count_after("count if g == 5 in 1/30"), 30);
        take();
    }
}

}  // namespace
