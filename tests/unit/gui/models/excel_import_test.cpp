// The Import Excel dialog's model and its cell-range dialog: the ten range
// messages, the workbook load with its refusals, the sheet list, the range
// box read and clamped into the preview, the 250-column sets, and the one
// `import excel` line of OK with its options, quoting and questions.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "dialogs/dlg_launch.h"
#include "foreign/excel/xl.h"
#include "gui/models/dataeditor/cell_range.h"
#include "gui/models/dataeditor/excel_import.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/data/ds_hooks.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/exec.h"
#include "kernel/system/files/paths.h"
#include "kernel/output/numfmt.h"
#include "platform/spreadsheet/ss_book.h"
#include "vima/command/vima_state.h"
#include "tests/unit/support/data_fixture.h"
#include "tests/unit/support/scratch_files.h"
#include "test_paths.h"

namespace {

// ---- the cell-range dialog ----

TEST(ExcelCellRange, TenChecksInOrderWithTheirMessages)
{
    // Used area B2:E20.
    const xlrange_bounds b{2, 5, 2, 20};
    // The texts stand in the order left column, right column, upper row, lower row. The first
    // failing check wins: with "E$" and the row "x" both bad, the column is reported, and
    // "E","B","9","3" reports the columns before the rows. A sign or leading blank in a row is
    // accepted, so "-1" passes as a number and fails later as outside 2 to 20. The twenty-digit
    // row also ends as out of range, not as invalid.
    struct Case {
        xlrange_texts t;
        int code;
        const char* message;
    } cases[] = {
        {{"b", "e", "2", "20"}, XLRANGE_OK, ""},
        {{"", "E", "2", "20"}, XLRANGE_UL_COL_INVALID, "For the upper-left cell, \"\" is not a valid column."},
        {{"B1", "E", "2", "20"}, XLRANGE_UL_COL_INVALID, "For the upper-left cell, \"B1\" is not a valid column."},
        {{"B", "E$", "x", "20"}, XLRANGE_LR_COL_INVALID, "For the lower-right cell, \"E$\" is not a valid column."},
        {{"B", "E", "", "20"}, XLRANGE_UL_ROW_INVALID, "For the upper-left cell, \"\" is not a valid row."},
        {{"B", "E", "2.5", "20"}, XLRANGE_UL_ROW_INVALID, "For the upper-left cell, \"2.5\" is not a valid row."},
        {{"B", "E", " +3", "2 0"}, XLRANGE_LR_ROW_INVALID, "For the lower-right cell, \"2 0\" is not a valid row."},
        {{"E", "B", "9", "3"}, XLRANGE_COLS_REVERSED,
         "The left column cannot be greater than the right column.\n\n\"E\" greater than \"B\"."},
        {{"B", "E", "9", "3"}, XLRANGE_ROWS_REVERSED,
         "The upper row cannot be greater than the lower row.\n\n\"9\" greater than \"3\"."},
        {{"A", "E", "2", "20"}, XLRANGE_LEFT_OUTSIDE,
         "The left column is out of range.  Choose a value between B and E inclusive."},
        {{"C", "AA", "2", "20"}, XLRANGE_RIGHT_OUTSIDE,
         "The right column is out of range.  Choose a value between B and E inclusive."},
        {{"C", "D", "-1", "20"}, XLRANGE_UPPER_OUTSIDE,
         "The upper row is out of range.  Choose a value between 2 and 20 inclusive."},
        {{"C", "D", "3", "99999999999999999999"}, XLRANGE_LOWER_OUTSIDE,
         "The lower row is out of range.  Choose a value between 2 and 20 inclusive."},
    };
    for (const Case& c : cases) {
        // Preset so that the passing row proves the check empties the message on success.
        std::string msg = "unchanged";
        EXPECT_EQ(xlrange_check(c.t, b, &msg), c.code) << c.t.ul_col << c.t.ul_row << ":" << c.t.lr_col << c.t.lr_row;
        EXPECT_EQ(msg, c.message);
    }
}

TEST(ExcelCellRange, ResetGivesTheUsedAreaAndTheBoxTakesTheTextsAsTyped)
{
    xlrange_texts t{"x", "y", "z", "w"};
    // Column 28 is 26 + 2, which is written AB.
    xlrange_reset(&t, {2, 28, 3, 40});
    EXPECT_EQ(xlrange_box_text(t), "B3:AB40");
    t = {"aa", "ab", "5", "6"};
    std::string msg;
    // The letters are read without regard to case, aa as 27 and ab as 28, both within 1 to 30; the
    // texts themselves are not rewritten.
    EXPECT_EQ(xlrange_check(t, {1, 30, 1, 10}, &msg), XLRANGE_OK);
    EXPECT_EQ(xlrange_box_text(t), "aa5:ab6");
}

// ---- the launcher ----

int g_excel_opened = 0;

TEST(ExcelImportLauncher, NamedDialogOpensTheWindowOutsideBatchMode)
{
    // The hooks and the batch flag are process-wide, so both are kept here and put back at the
    // end.
    const gui_hooks saved = g_gui_hooks;
    const int batch = gui_batch_mode;
    g_gui_hooks.open_import_excel = nullptr;
    gui_batch_mode = 0;
    EXPECT_EQ(dlg_named_dialog("import_excel_dlg"), 0);  // the console: nothing opens
    // A lambda stored in a plain function pointer cannot capture, hence the global counter; the
    // comma expression counts the call and returns 0 for success.
    g_gui_hooks.open_import_excel = [] { return ++g_excel_opened, 0; };
    EXPECT_EQ(dlg_named_dialog("import_excel_dlg"), 0);
    EXPECT_EQ(g_excel_opened, 1);
    EXPECT_EQ(dlg_named_dialog("import_haver_dlg"), 0);
    // Without the _dlg ending the name is not one of these dialogs, and the answer is 1 instead of
    // 0.
    EXPECT_EQ(dlg_named_dialog("import_excel"), 1);
    gui_batch_mode = 1;
    // Batch mode still answers 0 but opens nothing, so the counter stays at 1.
    EXPECT_EQ(dlg_named_dialog("import_excel_dlg"), 0);
    EXPECT_EQ(g_excel_opened, 1);
    gui_batch_mode = batch;
    g_gui_hooks = saved;
}

// ---- the Import Excel dialog ----

int g_task_answer = GUI_ID_YES;
// The questions put to the user, in the order asked; SetUp empties the list.
std::vector<std::string> g_asked;

// Stands in for the task dialog: it records the question, with an empty text for a null one, and
// returns whatever answer the test has chosen.
int excel_fake_task(gui_task* t)
{
    g_asked.push_back(t->content ? t->content : "");
    return g_task_answer;
}

// Each test runs inside its own scratch directory with a fake front end and a newly initialised
// dialog state. Files can therefore be named by bare relative names, which also keeps the expected
// command lines short. The inputs in in_ play the part of the dialog's controls: load() fills
// them, a test changes some, and ok() presses the button.
class ExcelImport : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        ASSERT_FALSE(scratch_.path.empty());
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        // The old directory is kept so that TearDown can leave the scratch directory again.
        cwd_ = buf;
        ASSERT_EQ(chdir(scratch_.path.c_str()), 0);
        fe_ = gui_frontend{};
        fe_.task_dialog = excel_fake_task;
        // The front end is installed by address, so fe_ must outlive its use; TearDown installs
        // null before the fixture goes away.
        gui_frontend_install(&fe_);
        g_asked.clear();
        g_task_answer = GUI_ID_YES;
        saved_changed_ = ds_change_counter;
        // A count other than zero means unsaved changes and selects a different question in OK, so
        // tests start from none.
        ds_change_counter = 0;
        ASSERT_EQ(xlimp_init(&st_), 0);
    }
    void TearDown() override
    {
        xlimp_free(&st_);
        // Cleared here as well, in case a test stops while its refusing allocator is still set.
        g_ds_hooks.alloc = nullptr;
        ds_change_counter = saved_changed_;
        gui_frontend_install(nullptr);
        // Later tests must not be left standing in a directory that belongs to this fixture.
        EXPECT_EQ(chdir(cwd_.c_str()), 0);
        DataTest::TearDown();
    }

    // Writes a workbook with the kit's writer: sheet "S" holds a header row
    // a, b, c in B2:D2 and numbers below it down to row 10 (used area B2:D10).
    static void write_book(const char* name, int kind = SS_BOOK_XLSX, const char* sheet = "S")
    {
        ss_book* b = ss_book_new(kind);
        ss_sheet* s = ss_add_sheet(b, sheet);
        const char* heads[] = {"a", "b", "c"};
        for (int c = 0; c < 3; ++c) {
            // The writer counts rows and columns from 0, so row 1 and column 1 are cell B2.
            ss_write_str(s, 1, 1 + c, heads[c], nullptr);
            // The value tells where it came from: row index 2 gives 20, 21 and 22 in B3, C3 and
            // D3, and the last row, index 9, ends with 92 in D10.
            for (int r = 2; r < 10; ++r) ss_write_num(s, r, 1 + c, r * 10 + c, nullptr);
        }
        // A sheet without rows, which the dialog's list is expected to leave out.
        ss_add_sheet(b, "Empty");
        ASSERT_TRUE(ss_book_save(b, name)) << b->error;
        ss_book_free(b);
    }
    // Loads the file as the file box's change does and selects the first sheet.
    void load(const std::string& file)
    {
        // Message and range are outputs of the load; the range comes back as the first sheet's
        // used area and goes into the box as the dialog would do it.
        std::vector<std::string> items;
        std::string range, msg;
        ASSERT_EQ(xlimp_file_changed(&st_, file, &items, &range, &msg), XLIMP_FILE_LISTED) << msg;
        // Cleared first, so that no checkbox or range from an earlier load in the same test
        // carries over.
        in_ = {};
        in_.path = file;
        in_.sheet = 0;
        in_.range = range;
        in_.case_index = xlimp_initial_case();
    }
    std::string ok()
    {
        // The three outcomes are folded into one string, so a test can compare a line, a message
        // or a refusal in the same way.
        std::string cmd, msg;
        const int rc = xlimp_ok(&st_, in_, &cmd, &msg);
        if (rc == XLIMP_OK_MESSAGE) return "message: " + msg;
        if (rc == XLIMP_OK_DECLINED) return "declined";
        return cmd;
    }

    ScratchDir scratch_{"xlimp"};
    std::string cwd_;
    gui_frontend fe_{};
    int32_t saved_changed_ = 0;
    xlimp_state st_;
    xlimp_inputs in_;
};

TEST_F(ExcelImport, SheetsWithRowsAreListedWithTheirUsedAreas)
{
    write_book("book.xlsx");
    write_book("old.xls", SS_BOOK_XLS, "Data");
    std::vector<std::string> items;
    std::string range, msg;
    // The blanks around the name are dropped; the later load of "book.xlsx" without them finds the
    // same book.
    ASSERT_EQ(xlimp_file_changed(&st_, "  book.xlsx ", &items, &range, &msg), XLIMP_FILE_LISTED);
    EXPECT_EQ(items, std::vector<std::string>{"S B2:D10"});  // "Empty" has no rows
    EXPECT_EQ(range, "B2:D10");
    EXPECT_TRUE(st_.loaded_xlsx);
    ss_book* first = st_.book;
    // The state owns the book and hands the same pointer back while the path is unchanged, so the
    // caller must not free it.
    EXPECT_EQ(xlimp_load_book(&st_, "book.xlsx"), first);  // the same path keeps the book
    ASSERT_EQ(xlimp_file_changed(&st_, "old.xls", &items, &range, &msg), XLIMP_FILE_LISTED);
    EXPECT_EQ(items, std::vector<std::string>{"Data B2:D10"});
    EXPECT_FALSE(st_.loaded_xlsx);

    // At most 500 sheets.
    ss_book* b = ss_book_new(SS_BOOK_XLSX);
    // Sheet i has one number in row i % 7, so the areas differ: 499 % 7 is 2, and counted from 1
    // that is A3.
    for (int i = 0; i < 505; ++i) ss_write_num(ss_add_sheet(b, ("S" + std::to_string(i)).c_str()), i % 7, 0, i, nullptr);
    ASSERT_TRUE(ss_book_save(b, "many.xlsx"));
    ss_book_free(b);
    ASSERT_EQ(xlimp_file_changed(&st_, "many.xlsx", &items, &range, &msg), XLIMP_FILE_LISTED);
    ASSERT_EQ(items.size(), 500u);
    EXPECT_EQ(items[0], "S0 A1:A1");
    EXPECT_EQ(items[499], "S499 A3:A3");
    // The entry keeps the sheet's position in the workbook.
    EXPECT_EQ(st_.sheets[499].index, 499);
}

TEST_F(ExcelImport, FailedLoadsSayWhyAndMissingFilesSayNothing)
{
    std::vector<std::string> items;
    std::string range, msg;
    // A name that is not there gives no message, which lets the box be read while a path is still
    // being typed.
    EXPECT_EQ(xlimp_file_changed(&st_, "nowhere.xlsx", &items, &range, &msg), XLIMP_FILE_SILENT);
    EXPECT_EQ(xlimp_file_changed(&st_, "", &items, &range, &msg), XLIMP_FILE_SILENT);
    EXPECT_EQ(msg, "");
    { std::ofstream("junk.xlsx") << "not a workbook"; }
    // The stream is closed by the end of its block, so the loader sees the whole text on disk.
    EXPECT_EQ(xlimp_file_changed(&st_, "junk.xlsx", &items, &range, &msg), XLIMP_FILE_FAILED);
    EXPECT_EQ(msg.rfind("Unable to load Excel file.\n\nError: \"", 0), 0u) << msg;
    // The wording wraps the loader's own error, which the state keeps for the message.
    EXPECT_EQ(msg, "Unable to load Excel file.\n\nError: \"" + st_.error + "\"");
    EXPECT_FALSE(st_.error.empty());
    EXPECT_TRUE(items.empty());

    // One byte over 40 MiB, which the .xls loader rejects: refused as too
    // large unless large-file mode is on, when the .xlsx loader tries it.
    const int fd = open("big.xlsx", O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Extending the empty file sets its size without writing 40 MiB of data; its contents read as
    // zeros.
    ASSERT_EQ(ftruncate(fd, XL_LARGE_FILE + 1), 0);
    close(fd);
    EXPECT_EQ(xlimp_file_changed(&st_, "big.xlsx", &items, &range, &msg), XLIMP_FILE_FAILED);
    EXPECT_EQ(msg, "The file you are attempting to open is too large.\n\n"
                   "The maximum size allowed for *.xlsx files is 40 megabytes.");
    // With large files allowed the size no longer stops the load, so the loader runs and fails on
    // the contents instead, and the too-large mark is cleared.
    g_set.excelxlsxlargefile = 1;
    EXPECT_EQ(xlimp_file_changed(&st_, "big.xlsx", &items, &range, &msg), XLIMP_FILE_FAILED);
    EXPECT_EQ(msg.rfind("Unable to load Excel file.\n\nError: ", 0), 0u) << msg;
    EXPECT_FALSE(st_.too_large);
}

TEST_F(ExcelImport, RangeBoxReadWithTheSheetCornerForMalformedParts)
{
    // The sheet's area counts from 0 with its end included, so 1 to 3 and 1 to 9 mean B to D and
    // rows 2 to 10.
    const xlimp_sheet sh{"S", 0, 1, 1, 3, 9};  // B2:D10
    // Results are upper row, left column, lower row, right column, counted from 1. A lone label is
    // taken as the lower-right cell: "C4" runs from the sheet's corner B2 to C4. A part that is no
    // cell label, such as "4C", falls back to the sheet's corner on its side. Nothing is clamped
    // here: ZZ stays 26 * 26 + 26 = 702.
    struct Case {
        const char* text;
        xlimp_range r;
    } cases[] = {
        {"B2:D10", {2, 2, 10, 4}},  {"c3:c5", {3, 3, 5, 3}},   {"C4", {2, 2, 4, 3}},
        {"4C:D5", {2, 2, 5, 4}},    {"B3:5D", {3, 2, 10, 4}},  {"", {2, 2, 10, 4}},
        {"A1:ZZ99", {1, 1, 99, 702}},
    };
    for (const Case& c : cases) {
        const xlimp_range r = xlimp_read_range(c.text, sh);
        EXPECT_EQ(r.ul_row, c.r.ul_row) << c.text;
        EXPECT_EQ(r.ul_col, c.r.ul_col) << c.text;
        EXPECT_EQ(r.lr_row, c.r.lr_row) << c.text;
        EXPECT_EQ(r.lr_col, c.r.lr_col) << c.text;
    }
}

TEST_F(ExcelImport, OkBuildsOneImportLine)
{
    write_book("book.xlsx");
    load("book.xlsx");
    struct Case {
        // cellrange() is left out when the box equals the used area, whatever the case of its
        // letters. case() is written with firstrow when the choice differs from what the setting
        // would give: preserve is silent under the command default but spelled out under the lower
        // setting, where lower is silent in turn.
        const char* range;
        bool first_row;
        int case_index;
        int setting;
        bool all_strings;
        const char* line;
    } cases[] = {
        {"B2:D10", false, 0, SET_IMPORT_CMDDEFAULT, false, "import excel \"book.xlsx\", sheet(\"S\")"},
        {"B2:C5", true, 1, SET_IMPORT_CMDDEFAULT, true,
         "import excel \"book.xlsx\", sheet(\"S\") cellrange(B2:C5) firstrow case(lower) allstring"},
        {"b2:d10", true, 0, SET_IMPORT_CMDDEFAULT, false, "import excel \"book.xlsx\", sheet(\"S\") firstrow"},
        {"B2:D10", true, 0, SET_IMPORT_LOWER, false,
         "import excel \"book.xlsx\", sheet(\"S\") firstrow case(preserve)"},
        {"B2:D10", true, 1, SET_IMPORT_LOWER, false, "import excel \"book.xlsx\", sheet(\"S\") firstrow"},
        {"B2:D10", true, 2, SET_IMPORT_PRESERVE, false,
         "import excel \"book.xlsx\", sheet(\"S\") firstrow case(upper)"},
        // A single label runs from the sheet's corner; a start beyond the
        // end is sent as parsed.
        {"C4", false, 0, SET_IMPORT_CMDDEFAULT, false, "import excel \"book.xlsx\", sheet(\"S\") cellrange(B2:C4)"},
        {"D9:B3", false, 0, SET_IMPORT_CMDDEFAULT, false,
         "import excel \"book.xlsx\", sheet(\"S\") cellrange(D9:B3)"},
        // The first-row option goes with the box's enabled state.
        {"B2:D10", false, 2, SET_IMPORT_CMDDEFAULT, false, "import excel \"book.xlsx\", sheet(\"S\")"},
    };
    for (const Case& c : cases) {
        in_.range = c.range;
        // The box counts as checked when it is enabled too, so it is enabled here and the rows
        // decide by the check alone.
        in_.first_row_enabled = true;
        in_.first_row_checked = c.first_row;
        in_.case_index = c.case_index;
        in_.all_strings_checked = c.all_strings;
        g_set.importcase = (uint8_t)c.setting;
        EXPECT_EQ(ok(), c.line) << c.range;
    }
    in_.range = "B2:D10";
    in_.first_row_checked = true;
    // Still checked but greyed out, so firstrow must disappear from the line.
    in_.first_row_enabled = false;
    EXPECT_EQ(ok(), "import excel \"book.xlsx\", sheet(\"S\")");
    // No data are in memory, so none of these lines needed a question.
    EXPECT_TRUE(g_asked.empty());
}

TEST_F(ExcelImport, OkRefusesMissingInputAndUnquotableNames)
{
    std::string cmd, msg;
    in_ = {};
    // The refusals come in order: no path at all, then a path without a loaded workbook, then no
    // sheet chosen.
    EXPECT_EQ(ok(), "message: An Excel file has not been selected.");
    in_.path = "book.xlsx";
    EXPECT_EQ(ok(), "message: A valid Excel file has not been selected.");
    write_book("book.xlsx");
    load("book.xlsx");
    // -1 is the list's value for no selection.
    in_.sheet = -1;
    EXPECT_EQ(ok(), "message: A workbook has not been selected.");

    // `$` and backquote would be expanded: compound quotes with them escaped.
    write_book("a$b`c.xlsx", SS_BOOK_XLSX, "say \"hi\" $x");
    load("a$b`c.xlsx");
    // Both names need compound quotes, the file name for its $ and backquote, the sheet name for
    // its double quotes and $. The inner double quotes stay as they are.
    EXPECT_EQ(ok(), "import excel `\"a\\$b\\`c.xlsx\"', sheet(`\"say \"hi\" \\$x\"')");
    write_book("q\"'.xlsx");
    load("q\"'.xlsx");
    // A double quote followed by a single quote is the end mark of compound quotes, so such a name
    // cannot be put inside them.
    EXPECT_EQ(ok(), "message: The file name holds the characters \"' and cannot be used in a command.");
    write_book("fine.xlsx", SS_BOOK_XLSX, "it\"'s");
    load("fine.xlsx");
    EXPECT_EQ(ok(), "message: The worksheet name holds the characters \"' and cannot be used in a command.");
    // A line break in a sheet's or a file's name would split the queued line
    // and run what follows it: refused, never split.
    write_book("lf.xls", SS_BOOK_XLS, "Data\nshell touch X\nrest");
    load("lf.xls");
    EXPECT_EQ(ok(), "message: The worksheet name holds a line break or another control character and cannot be "
                    "used in a command.");
    write_book("c\rr.xlsx");
    load("c\rr.xlsx");
    EXPECT_EQ(ok(), "message: The file name holds a line break or another control character and cannot be used "
                    "in a command.");
    EXPECT_TRUE(g_asked.empty());
}

// The line of OK brings in the sheet it names, whatever the name holds that
// the quotes carry ($, backquotes, a macro reference); names the quotes
// cannot carry whole are refused, never sent broken.
TEST_F(ExcelImport, OkLinesOfOddNamesImportThatSheet)
{
    // The line runs the shipped import excel of the source tree.
    const std::string base = path_sysdir_get("BASE");
    ASSERT_TRUE(path_sysdir_set("BASE", ORVEX_TEST_SOURCE_DIR "system/base/"));
    ASSERT_EQ(vima_init(), 0);
    const char* names[] = {"a$b", "c`d'", "y`=1+1'z", "$S_ADO", "it's \"q\""};
    int n = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The file name carries a $ and a backquote too, so both quoted parts of the line are put
        // to the test.
        const std::string file = "odd$`" + std::to_string(++n) + ".xlsx";
        write_book(file.c_str(), SS_BOOK_XLSX, name);
        load(file);
        const std::string line = ok();
        ASSERT_EQ(line.rfind("import excel ", 0), 0u) << line;
        // run as a typed line is: macros expanded, then the command
        { std::ofstream("line.do") << line << "\n"; }
        // Run from a do-file so that macro expansion is applied to the line first; a $ or
        // backquote left unescaped would change the name before the command sees it.
        ASSERT_EQ(kern_exec_text("run line.do"), 0) << line;
        // Without firstrow the header row is data as well: rows 2 to 10 make 9 observations and B
        // to D make 3 variables. The letter in the header row turns column B into strings, so its
        // second value is "20" in quotes.
        EXPECT_EQ(kern_exec_text("assert _N == 9 & c(k) == 3 & B[2] == \"20\""), 0) << line;
        // Emptied so that the next line is built without the question about data in memory.
        kern_exec_text("clear");
    }
    path_sysdir_set("BASE", base.c_str());
    // One row for each reason in the message: a backquote followed by a double quote, a backquote
    // at the end, and a backslash before $.
    struct Case {
        const char* file;
        const char* sheet;
        const char* what;
    } refused[] = {
        {"fine.xlsx", "a`\"b", "worksheet name"},
        {"fine.xlsx", "tick`", "worksheet name"},
        {"a\\$b.xlsx", "S", "file name"},
    };
    for (const Case& c : refused) {
        write_book(c.file, SS_BOOK_XLSX, c.sheet);
        load(c.file);
        EXPECT_EQ(ok(), std::string("message: The ") + c.what +
                            " holds the characters `\" or a backslash before $ or ` (or ends in `) and cannot be "
                            "used in a command.")
            << c.sheet;
    }
}

TEST_F(ExcelImport, ClearOnlyAfterTheRightQuestion)
{
    write_book("book.xlsx");
    load("book.xlsx");
    const char changed[] = "Data in memory have changed since last save. Do you want to continue and lose unsaved data?";
    const char in_memory[] = "Data in memory. Do you want to continue and overwrite it?";
    // One variable is enough to count as data in memory, while the change counter stays at 0 from
    // SetUp.
    ASSERT_EQ(ds_add_var(ds_, "x", ST_DOUBLE, "%9.0g"), 0);
    g_task_answer = GUI_ID_NO;
    // No means no command at all; the line with clear comes back just after a yes.
    EXPECT_EQ(ok(), "declined");
    g_task_answer = GUI_ID_YES;
    EXPECT_EQ(ok(), "import excel \"book.xlsx\", sheet(\"S\") clear");
    // Both attempts asked, the declined one included, and with nothing changed the milder question
    // is used.
    EXPECT_EQ(g_asked, (std::vector<std::string>{in_memory, in_memory}));
    g_asked.clear();
    // Changes since the last save now take precedence over the plain in-memory question.
    ds_change_counter = 3;
    EXPECT_EQ(ok(), "import excel \"book.xlsx\", sheet(\"S\") clear");
    g_task_answer = GUI_ID_NO;
    EXPECT_EQ(ok(), "declined");
    EXPECT_EQ(g_asked, (std::vector<std::string>{changed, changed}));
}

TEST_F(ExcelImport, PreviewFollowsTheClampedRangeAndIsBuiltOnce)
{
    write_book("book.xlsx");
    load("book.xlsx");
    std::vector<std::string> labels;
    // Collects the texts shown while the preview is being loaded; the final label is returned in
    // the result instead.
    st_.status = [&](const char* t) { labels.push_back(t); };
    in_.first_row_checked = true;
    xlimp_preview_result r = xlimp_update_preview(&st_, in_);
    EXPECT_EQ(r.kind, XLIMP_PREVIEW_BUILT);
    EXPECT_EQ(r.first_row_enabled, 1);
    EXPECT_TRUE(r.range_button);
    // Row 2 supplies the names, so the data shown start at row 3. The total of 9 still counts the
    // names row, while the grid has 8 rows.
    EXPECT_EQ(r.label, "Preview: (showing rows 3-10 of 9)");
    EXPECT_EQ(labels, std::vector<std::string>{"Preview: (Loading Preview...)"});
    ASSERT_EQ(xlimp_grid_columns(&st_), 3);
    EXPECT_EQ(xlimp_grid_header(&st_, 1), "a");
    EXPECT_EQ(xlimp_grid_rows(&st_), 8);
    // Grid column 0 holds the sheet's row number followed by a blank, so data columns start at 1
    // and column 2 is C, with 21 in row 3.
    EXPECT_EQ(xlimp_grid_cell(&st_, 0, 0), "3 ");
    EXPECT_EQ(xlimp_grid_cell(&st_, 0, 2), "21");
    EXPECT_TRUE(xlimp_grid_numeric(&st_, 2));
    EXPECT_FALSE(xlimp_column_set_state(&st_).visible);

    // Unchanged parameters: nothing rebuilt.
    EXPECT_EQ(xlimp_update_preview(&st_, in_).kind, XLIMP_PREVIEW_SAME);
    // Clamped to the used area; numbers in the names row give the letters.
    in_.range = "A1:C5";
    r = xlimp_update_preview(&st_, in_);
    EXPECT_EQ(r.label, "Preview: (showing rows 3-5 of 4)");
    EXPECT_EQ(xlimp_grid_columns(&st_), 2);
    // Row 3 becomes the names row, but it holds 20, 21 and 22, so the headers fall back to column
    // letters.
    in_.range = "B3:D4";
    r = xlimp_update_preview(&st_, in_);
    EXPECT_EQ(r.first_row_enabled, 1);
    EXPECT_EQ(r.label, "Preview: (showing rows 4-4 of 2)");
    EXPECT_EQ(xlimp_grid_header(&st_, 1), "B");
    // Below the used rows there is no names row: the option is off.
    in_.range = "B11:D12";
    r = xlimp_update_preview(&st_, in_);
    EXPECT_EQ(r.first_row_enabled, 0);
    EXPECT_EQ(r.label, "Preview:");
    EXPECT_EQ(xlimp_grid_rows(&st_), 0);
    // The start beyond the end previews nothing.
    in_.range = "D9:B3";
    // A reversed range still counts as built, just with an empty grid, so the dialog replaces the
    // old preview.
    r = xlimp_update_preview(&st_, in_);
    EXPECT_EQ(r.kind, XLIMP_PREVIEW_BUILT);
    EXPECT_EQ(r.label, "Preview:");
    EXPECT_EQ(xlimp_grid_rows(&st_), 0);
    EXPECT_EQ(xlimp_grid_columns(&st_), 0);
    // No sheet: emptied, the cache forgotten.
    in_.sheet = -1;
    r = xlimp_update_preview(&st_, in_);
    EXPECT_EQ(r.kind, XLIMP_PREVIEW_EMPTY);
    EXPECT_FALSE(r.range_button);
    // Forgetting the cache makes the next selection build anew, even with the same range as
    // before.
    EXPECT_FALSE(st_.cache.valid);
}

TEST_F(ExcelImport, WideRangesShowInSetsOf250Columns)
{
    ss_book* b = ss_book_new(SS_BOOK_XLSX);
    ss_sheet* s = ss_add_sheet(b, "Wide");
    ss_format* two = ss_add_format(b, nullptr);
    two->numfmt = 2;  // 0.00
    for (int c = 0; c < 300; ++c) {
        // Columns 0 to 249 have no format and the last 50 have two decimals, so the second set can
        // be told apart by the look of its numbers.
        ss_write_num(s, 0, c, c + 0.5, c < 250 ? nullptr : two);
        ss_write_num(s, 1, c, 1000 + c, c < 250 ? nullptr : two);
    }
    ASSERT_TRUE(ss_book_save(b, "wide.xlsx"));
    ss_book_free(b);
    load("wide.xlsx");
    ASSERT_EQ(xlimp_update_preview(&st_, in_).kind, XLIMP_PREVIEW_BUILT);
    xlimp_column_set cs = xlimp_column_set_state(&st_);
    EXPECT_TRUE(cs.visible);
    EXPECT_FALSE(cs.prev_enabled);
    EXPECT_TRUE(cs.next_enabled);
    EXPECT_EQ(cs.label, "Showing columns 1-250 of 300");
    EXPECT_EQ(xlimp_grid_columns(&st_), 250);
    // 250 is 9 * 26 + 16, which makes IP, the last column of the first set.
    EXPECT_EQ(xlimp_grid_header(&st_, 250), "IP");
    ASSERT_TRUE(xlimp_next_set(&st_));
    // There is no third set, so the call answers false and the offset stays where the label below
    // expects it.
    EXPECT_FALSE(xlimp_next_set(&st_));
    cs = xlimp_column_set_state(&st_);
    EXPECT_EQ(cs.label, "Showing columns 251-300 of 300");
    EXPECT_TRUE(cs.prev_enabled);
    EXPECT_FALSE(cs.next_enabled);
    ASSERT_EQ(xlimp_grid_columns(&st_), 50);
    EXPECT_EQ(xlimp_grid_header(&st_, 1), "IQ");
    EXPECT_TRUE(xlimp_grid_numeric(&st_, 1));
    char fmt[XL_FMT_BYTES];
    EXPECT_EQ(xl_xlfmt_to_dispfmt(2, nullptr, fmt), 0);
    char want[FMT_RESULT_BYTES];
    // The first data column of the second set is index 250, whose top value is 250 + 0.5. The
    // expected text is made by the same format conversion, and the literal after it pins the
    // result.
    EXPECT_EQ(xlimp_grid_cell(&st_, 0, 1), std::string(fmt_trim_spaces(fmt_number_to_buffer(fmt, 250.5, want))));
    EXPECT_EQ(xlimp_grid_cell(&st_, 0, 1), "250.50");
    // Rebuilding starts at the first set again.
    in_.all_strings_checked = true;
    ASSERT_EQ(xlimp_update_preview(&st_, in_).kind, XLIMP_PREVIEW_BUILT);
    EXPECT_EQ(st_.col_offset, 0);
    EXPECT_FALSE(xlimp_grid_numeric(&st_, 1));
    EXPECT_FALSE(xlimp_prev_set(&st_));
}

// Refuses whatever size is asked, which makes creating the preview dataset fail.
void* excel_refuse_alloc(size_t) { return nullptr; }

TEST_F(ExcelImport, WithoutAPreviewDatasetTheRestStillWorks)
{
    // The state from SetUp already has its preview, so it is freed before the second
    // initialisation.
    xlimp_free(&st_);
    g_ds_hooks.alloc = excel_refuse_alloc;
    EXPECT_EQ(xlimp_init(&st_), 1);
    // Taken back at once, so that just the preview's allocation fails and the rest of the test can
    // allocate.
    g_ds_hooks.alloc = nullptr;
    EXPECT_EQ(st_.preview, nullptr);
    write_book("book.xlsx");
    load("book.xlsx");
    const xlimp_preview_result r = xlimp_update_preview(&st_, in_);
    // A missing preview has its own kind, but the range button and the first-row box stay usable,
    // and OK still builds its line.
    EXPECT_EQ(r.kind, XLIMP_PREVIEW_NONE);
    EXPECT_TRUE(r.range_button);
    EXPECT_EQ(r.first_row_enabled, 1);
    EXPECT_EQ(xlimp_grid_rows(&st_), 0);
    EXPECT_EQ(xlimp_grid_columns(&st_), 0);
    EXPECT_FALSE(xlimp_column_set_state(&st_).visible);
    in_.first_row_enabled = true;
    in_.first_row_checked = true;
    EXPECT_EQ(ok(), "import excel \"book.xlsx\", sheet(\"S\") firstrow");
}

TEST_F(ExcelImport, RangeDialogTextsComeFromTheBoxAndTheSheet)
{
    write_book("book.xlsx");
    load("book.xlsx");
    xlrange_texts t;
    xlrange_bounds b;
    in_.range = "C4";
    ASSERT_TRUE(xlimp_range_dialog_texts(&st_, in_, &t, &b));
    EXPECT_EQ(xlrange_box_text(t), "B2:C4");  // the normalised form Cancel leaves
    // The bounds are the sheet's used area and not the box's range, so the user can widen C4 again
    // up to D10.
    EXPECT_EQ(b.first_col, 2);
    EXPECT_EQ(b.last_col, 4);
    EXPECT_EQ(b.first_row, 2);
    EXPECT_EQ(b.last_row, 10);
    // Reset and OK give the used area back: no cellrange() then.
    xlrange_reset(&t, b);
    std::string msg;
    ASSERT_EQ(xlrange_check(t, b, &msg), XLRANGE_OK);
    in_.range = xlrange_box_text(t);
    EXPECT_EQ(ok(), "import excel \"book.xlsx\", sheet(\"S\")");
    in_.sheet = -1;
    // Without a sheet there is no area to offer, and the range dialog must not be opened.
    EXPECT_FALSE(xlimp_range_dialog_texts(&st_, in_, &t, &b));
}

TEST_F(ExcelImport, CaseListStartsAtTheSetting)
{
    // Indexed by the setting itself, so the loop relies on the four values running from 0 to 3.
    // The command default starts the list at entry 0, the same as preserve.
    const int want[] = {0, 1, 2, 0};
    for (int s = SET_IMPORT_PRESERVE; s <= SET_IMPORT_CMDDEFAULT; ++s) {
        g_set.importcase = (uint8_t)s;
        EXPECT_EQ(xlimp_initial_case(), want[s]);
    }
}

}  // namespace
