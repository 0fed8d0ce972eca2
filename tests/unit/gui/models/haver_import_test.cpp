// The Haver import dialog's state over the fake client library: listing a
// folder, loading and unloading databases, check marks, and the lines OK
// queues, with the questions and messages it shows.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foreign/haver/haver.h"
#include "gui/models/dataeditor/haver_import.h"
#include "dialogs/dlg_launch.h"
#include "gui/models/dataeditor/haver_table.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/alloc.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/ring.h"
#include "tests/unit/support/data_fixture.h"
#include "tests/unit/support/scratch_files.h"

namespace {

// Drives the dialog's state from opening to queued commands with no window on screen. The fixture
// writes small text databases into a scratch folder and points the settings at that folder and at
// a fake client library. Its frontend records the boxes here and answers Yes/No questions with
// g_reply. A typical test opens the state, loads databases, changes marks or the filter, presses
// OK and reads the command lines back from the queue. Boxes pile up until cleared, so a test
// empties them before the step it checks. The last test skips the fixture and checks only opening
// by name.
std::vector<std::string> g_boxes;  // message boxes and task dialogs shown, in order
int g_reply = GUI_ID_YES;          // the answer to Yes/No questions

// Keeps only the text and answers OK at once, so a message box never holds up a test.
int box_shown(int, const char* text, int)
{
    g_boxes.push_back(text);
    return GUI_ID_OK;
}
int task_shown(gui_task* t)
{
    // Title and content become one string, "title: content", with a null part taken as empty, so a
    // single comparison covers both.
    g_boxes.push_back(std::string(t->title ? t->title : "") + ": " + (t->content ? t->content : ""));
    // Only a box that offers Yes gets the test's chosen reply; g_reply has no effect on the
    // others.
    return (t->buttons & GUI_BTN_YES) ? g_reply : GUI_ID_OK;
}

// Each series line is followed by the text line that belongs to it. The seventh text field is
// empty for GDPH and holds BLS for CPIU, which lets a test see the table fall back to the third
// field, BEA.
const char k_usecon[] =
    "series GDPH 30 901 1004 0 3 1 1 1 0\n"
    "text LEVEL|ABCD|BEA|111|222|Real Gross Domestic Product||Bureau of Economic Analysis\n"
    "series CPIU 40 9001 9012 0 0 2 0 0 0\n"
    "text INDEX|PR|BLS|111||Consumer price index|BLS|Labor statistics\n";
const char k_weekly[] =
    "series FFED 60 1121231 1121231 0 0 2 0 0 0\n"
    "text PCT|R||||Federal funds rate|FRB|Federal Reserve\n"
    "series XANN 10 90 99 0 0 0 0 0 0\n"
    "text |||||Annual series||\n";

// SetUp prepares the folder, queue and settings but leaves st_ unopened, so that a test can still
// change the library, the allocator or the environment before it calls hvi_open.
class HaverImport : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        // Drops the library binding, which outlives a single test, so that the name set by
        // use_library below is the one bound.
        haver_bind_reset();
        fe_ = gui_frontend{};
        fe_.message_box = box_shown;
        fe_.task_dialog = task_shown;
        gui_frontend_install(&fe_);
        g_boxes.clear();
        g_reply = GUI_ID_YES;
        ds_change_counter = 0;  // the data in memory unchanged
        // No room and yet empty means the queue has no buffer; a full queue also has no room but
        // is not empty. Only the first case allocates.
        if (!gui_queue_room() && gui_queue_empty()) ASSERT_EQ(gui_queue_alloc(), 0);
        gui_queue_clear();
        ASSERT_FALSE(dir_.path.empty());
        write("usecon.DAT", k_usecon);
        write("weekly.dat", k_weekly);
        write("other.Dat", "series ONE 10 90 91 0 0 0 0 0 0\n");
        write("notes.txt", "");
        write("x.datx", "");
        write(".hidden.dat", "");
        // A folder with a matching extension shows that the listing looks at the file type and not
        // just at the name.
        mkdir((dir_.path + "/sub.dat").c_str(), 0700);
        use_library("libdlxapi32.so");
        snprintf(g_set.haverdir, sizeof g_set.haverdir, "%s", dir_.path.c_str());
    }
    void TearDown() override
    {
        // Runs also after a failed open and after a test that has closed the state itself, so
        // hvi_close must accept both.
        hvi_close(&st_);
        gui_queue_clear();
        // The installed frontend points into this fixture, so it has to be removed before the
        // fixture is destroyed.
        gui_frontend_install(nullptr);
        haver_bind_reset();
        ds_change_counter = 0;
        DataTest::TearDown();
    }
    void write(const char* name, const std::string& text)
    {
        FILE* f = fopen((dir_.path + "/" + name).c_str(), "w");
        // A failed ASSERT returns from this helper only, not from the test that called it, and it
        // needs a function returning void.
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
    }
    static void use_library(const char* name)
    {
        snprintf(g_set.haverdll, sizeof g_set.haverdll, "%s/%s", ORVEX_FAKE_HAVER_DIR, name);
    }
    // Takes characters until the queue answers with a negative value and cuts a line at each
    // RING_CR; text after the last one is not returned. Reading empties the queue, so a call whose
    // result is ignored serves to discard what is there.
    static std::vector<std::string> queued()
    {
        std::vector<std::string> lines;
        std::string line;
        for (int c; (c = gui_queue_take()) >= 0;) {
            if (c == RING_CR) {
                lines.push_back(line);
                line.clear();
            } else {
                line.push_back((char)c);
            }
        }
        return lines;
    }
    std::vector<std::string> db_names() const
    {
        std::vector<std::string> n;
        for (const hvi_database& d : st_.dbs) n.push_back(d.name);
        return n;
    }
    // Checks the named databases only and presses Load.
    void load(const std::vector<std::string>& names)
    {
        // Databases not named are unchecked explicitly, so a call gives the whole wanted set:
        // load({"usecon"}) after loading both takes weekly out. A name not in the list has no
        // effect.
        for (size_t i = 0; i < st_.dbs.size(); i++)
            hvi_check_database(&st_, i, std::find(names.begin(), names.end(), st_.dbs[i].name) != names.end());
        hvi_load(&st_);
    }
    // The shown rows as "database/series".
    std::vector<std::string> rows() const
    {
        std::vector<std::string> r;
        for (int64_t i = 0; i < hvi_rows(&st_); i++) r.push_back(hvi_cell(&st_, i, 1) + "/" + hvi_cell(&st_, i, 2));
        return r;
    }

    ScratchDir dir_{"haverdlg"};
    gui_frontend fe_{};
    hvi_state st_;
};

TEST_F(HaverImport, FolderListedLoadedAndUnloaded)
{
    ASSERT_TRUE(hvi_open(&st_));
    // .DAT in any case; hidden files, folders and other extensions skipped;
    // names kept as they are.
    EXPECT_EQ(db_names(), (std::vector<std::string>{"other", "usecon", "weekly"}));
    // The name loses its extension, while the file keeps the spelling it has on disk.
    EXPECT_EQ(st_.dbs[1].file, "usecon.DAT");
    EXPECT_FALSE(st_.load_enabled);
    EXPECT_EQ(hvi_rows(&st_), 0);

    load({"weekly", "usecon"});
    EXPECT_FALSE(st_.load_enabled);
    EXPECT_TRUE(st_.series_enabled);
    EXPECT_EQ(st_.status, "Series information:");
    // weekly was named first, yet usecon's rows lead: rows follow the order of the database list,
    // not of the request.
    EXPECT_EQ(rows(), (std::vector<std::string>{"usecon/GDPH", "usecon/CPIU", "weekly/FFED", "weekly/XANN"}));
    // Dates are read according to the series' frequency: 901 of a quarterly series shows as 1990q1
    // and 1004 as 2000q4, 9001 of a monthly one as 1990m1, and 99 of an annual one as 1999. The
    // dated series gives 1121231, that is year 112 after 1900, month 12, day 31.
    const struct { int64_t row; int col; const char* text; } cells[] = {
        {0, 3, "Real Gross Domestic Product"}, {0, 4, "Quarterly"}, {0, 5, "1990q1"}, {0, 6, "2000q4"},
        {0, 7, "3"}, {0, 13, "111"}, {0, 15, "BEA"},  // the source code stands in for an empty source
        {1, 4, "Monthly"}, {1, 5, "1990m1"}, {2, 5, "31dec2012"}, {3, 4, "Annual"}, {3, 6, "1999"},
        {0, 0, "0"},
    };
    for (const auto& c : cells) EXPECT_EQ(hvi_cell(&st_, c.row, c.col), c.text) << c.row << " " << c.col;

    // A database unchecked leaves the table at the next Load; checked again
    // it is read again, its series unchecked.
    hvi_check_all(&st_, true);
    load({"usecon"});
    EXPECT_EQ(rows(), (std::vector<std::string>{"usecon/GDPH", "usecon/CPIU"}));
    EXPECT_TRUE(hvi_checked(&st_, 0));  // kept rows keep their marks
    load({"usecon", "weekly"});
    EXPECT_EQ(rows().size(), 4u);
    // Row 2 is weekly's first. It was marked by Check All before weekly was dropped, so a clear
    // mark here proves that the row was built anew.
    EXPECT_FALSE(hvi_checked(&st_, 2));
}

TEST_F(HaverImport, OkNamesWholeDatabasesOrTheirCheckedSeries)
{
    ASSERT_TRUE(hvi_open(&st_));
    load({"usecon", "weekly"});
    // Nothing checked: the message, and the dialog stays.
    EXPECT_FALSE(hvi_ok(&st_));
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"A Haver series has not been selected."}));
    EXPECT_TRUE(queued().empty());

    // Check All without a filter names the databases alone.
    hvi_check_all(&st_, true);
    ASSERT_TRUE(hvi_ok(&st_));
    EXPECT_EQ(queued(), (std::vector<std::string>{"import haver usecon weekly"}));

    // With a filter Check All marks only the shown rows.
    hvi_check_all(&st_, false);
    hvi_filter_edited(&st_, "gdp rate");
    EXPECT_TRUE(st_.apply_enabled);
    hvi_apply(&st_, "gdp rate");
    EXPECT_FALSE(st_.apply_enabled);
    // The filter's words are alternatives and letter case does not matter: "gdp" finds GDPH, and
    // "rate" finds FFED through its description, Federal funds rate.
    EXPECT_EQ(rows(), (std::vector<std::string>{"usecon/GDPH", "weekly/FFED"}));
    hvi_check_all(&st_, true);
    // The options follow a comma.
    st_.options.end = "2000q4";
    hvi_options_done(&st_);
    ASSERT_TRUE(hvi_ok(&st_));
    // One of two series is checked in each database, so the series are listed before the @. The
    // blank at the end comes from the options text, which carries its own blanks.
    EXPECT_EQ(queued(), (std::vector<std::string>{"import haver (GDPH)@usecon (FFED)@weekly, fin(,2000q4) "}));
}

TEST_F(HaverImport, DataInMemoryIsAskedAboutFirst)
{
    ASSERT_TRUE(hvi_open(&st_));
    load({"other"});
    hvi_check_all(&st_, true);
    ASSERT_EQ(var_add("x", ST_DOUBLE), 0);
    // Set back after the variable is added, so the data count as unchanged and the shorter
    // question is asked.
    ds_change_counter = 0;
    g_reply = GUI_ID_NO;
    EXPECT_FALSE(hvi_ok(&st_));
    EXPECT_TRUE(queued().empty());
    g_reply = GUI_ID_YES;
    // The refused attempt asked the question too; its box must not be counted with the next one.
    g_boxes.clear();
    ASSERT_TRUE(hvi_ok(&st_));
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"Warning: Data in memory. Do you want to continue and overwrite it?"}));
    // clear is added because a variable exists; the same kind of import with no data in memory
    // carries no such option.
    EXPECT_EQ(queued(), (std::vector<std::string>{"import haver other, clear"}));
    // A nonzero counter stands for unsaved changes and selects the other wording.
    ds_change_counter = 1;
    g_boxes.clear();
    ASSERT_TRUE(hvi_ok(&st_));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("Data in memory have changed since last save."), std::string::npos);
    queued();
}

TEST_F(HaverImport, AnotherFolderIsSetFirstAndQuotedAgainstExpansion)
{
    ASSERT_TRUE(hvi_open(&st_));
    const std::string other = dir_.path + "/a$b `c";
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    write("a$b `c/gdp.dat", "series Q1 30 901 902 0 0 0 0 0 0\nseries Q2 30 901 902 0 0 0 0 0 0\n");
    load({"usecon"});
    hvi_choose_folder(&st_, other);
    EXPECT_EQ(hvi_rows(&st_), 0);
    EXPECT_EQ(db_names(), (std::vector<std::string>{"gdp"}));
    EXPECT_TRUE(st_.load_enabled);
    load({"gdp"});
    // Row 1 is Q2, and false means that no remembered selection was applied. With one series of
    // two marked, OK has to name it instead of the whole database.
    ASSERT_TRUE(hvi_click_check(&st_, 1) == false);
    ASSERT_TRUE(hvi_ok(&st_));
    // The set line goes first because the import names the database without its folder. Inside the
    // compound quotes `"..."' a dollar sign and a backquote would start a macro, so each gets a
    // backslash.
    EXPECT_EQ(queued(), (std::vector<std::string>{"set haverdir `\"" + dir_.path + "/a\\$b \\`c\"'",
                                                  "import haver (Q2)@gdp"}));
    // A folder holding "' cannot be carried by any quoting: refused.
    const std::string bad = dir_.path + "/q\"'q";
    ASSERT_EQ(mkdir(bad.c_str(), 0700), 0);
    write("q\"'q/gdp.dat", "series Q1 30 901 902 0 0 0 0 0 0\n");
    hvi_choose_folder(&st_, bad);
    load({"gdp"});
    // Something must be checked, or the refusal would be the one about a missing selection.
    hvi_check_all(&st_, true);
    g_boxes.clear();
    EXPECT_FALSE(hvi_ok(&st_));
    EXPECT_EQ(g_boxes, (std::vector<std::string>{
                           "The folder name holds the characters \"' and cannot be used in a command."}));
    EXPECT_TRUE(queued().empty());
    // A line break in the folder's name, or in a database's, would split
    // the queued line: refused, never split.
    const std::string lf = dir_.path + "/l\nshell touch X\nf";
    ASSERT_EQ(mkdir(lf.c_str(), 0700), 0);
    write("l\nshell touch X\nf/gdp.dat", "series Q1 30 901 902 0 0 0 0 0 0\n");
    // The break is in the database's name this time, and it is a carriage return, the character at
    // which queued() ends a line.
    write("l\nshell touch X\nf/g\rdp.dat", "series Q1 30 901 902 0 0 0 0 0 0\n");
    hvi_choose_folder(&st_, lf);
    load({"gdp"});
    hvi_check_all(&st_, true);
    g_boxes.clear();
    EXPECT_FALSE(hvi_ok(&st_));
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"The folder name holds a line break or another control character "
                                                 "and cannot be used in a command."}));
    load({"g\rdp"});
    hvi_check_all(&st_, true);
    g_boxes.clear();
    EXPECT_FALSE(hvi_ok(&st_));
    // The folder still holds its line breaks, yet the message is about the file: database names
    // are checked before the folder.
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"A Haver file name holds a line break or another control character "
                                                 "and cannot be used in a command."}));
    EXPECT_TRUE(queued().empty());
}

TEST_F(HaverImport, ClickOnARememberedSelectionSetsEveryRow)
{
    ASSERT_TRUE(hvi_open(&st_));
    load({"usecon", "weekly"});
    // The selection is remembered at button down. The click on row 2 turns its mark on, and rows 0
    // and 3 take the same new value; true tells the caller that the whole selection was set.
    hvi_button_down(&st_, 2, {0, 2, 3});
    EXPECT_TRUE(hvi_click_check(&st_, 2));
    EXPECT_EQ((std::vector<bool>{hvi_checked(&st_, 0), hvi_checked(&st_, 1), hvi_checked(&st_, 2),
                                 hvi_checked(&st_, 3)}),
              (std::vector<bool>{true, false, true, true}));
    // A row outside the selection toggles alone.
    hvi_button_down(&st_, 1, {0, 2, 3});
    EXPECT_FALSE(hvi_click_check(&st_, 1));
    EXPECT_TRUE(hvi_checked(&st_, 1));
    // Rows 0 and 1 are both checked by now, so clicking row 0 clears the two together.
    hvi_button_down(&st_, 0, {0, 1});
    hvi_click_check(&st_, 0);
    EXPECT_FALSE(hvi_checked(&st_, 0) || hvi_checked(&st_, 1));
}

TEST_F(HaverImport, HiddenColumnLeavesTheSearchSortByColumn)
{
    ASSERT_TRUE(hvi_open(&st_));
    load({"usecon", "weekly"});
    hvi_apply(&st_, "quarterly");
    EXPECT_EQ(rows(), (std::vector<std::string>{"usecon/GDPH"}));
    // "quarterly" matches GDPH only in this column, and hiding it takes effect on the rows at
    // once, without another Apply.
    hvi_toggle_column(&st_, 4);  // Frequency hidden
    EXPECT_TRUE(rows().empty());
    hvi_apply(&st_, "");
    // Column 2 is the series name and false asks for descending order, so rows of the two
    // databases mix.
    hvi_sort(&st_, 2, false);
    EXPECT_EQ(rows(), (std::vector<std::string>{"weekly/XANN", "usecon/GDPH", "weekly/FFED", "usecon/CPIU"}));
    EXPECT_EQ(st_.status, "Series information:");
}

TEST_F(HaverImport, WithoutTheLibraryTheDialogClosesWithItsMessages)
{
    use_library("libnosuch.so");
    EXPECT_FALSE(hvi_open(&st_));
    // The box names the shared library looked for.
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"The " + std::string(g_set.haverdll) +
                                                 " could not be found on this system.\n"
                                                 "Contact Haver Analytics for instructions on how \n"
                                                 "to install the latest version of this library."}));
    // The state is closed and the binding dropped before another library is tried, so the second
    // open starts afresh.
    hvi_close(&st_);
    haver_bind_reset();
    g_boxes.clear();
    // This library is found but lacks a function, which leads to a different message from a
    // missing file.
    use_library("libdlxapi32_nomerge.so");
    EXPECT_FALSE(hvi_open(&st_));
    ASSERT_EQ(g_boxes.size(), 1u);
    // rfind with position 0 tests for a prefix, so the text after the library's name is left open.
    EXPECT_EQ(g_boxes[0].rfind("A function needed for the dialog could not be found\nin " +
                                   std::string(g_set.haverdll) + ".",
                               0),
              0u);
    // Without `set haverdll` the name is the one looked for on the library path.
    g_set.haverdll[0] = '\0';
    EXPECT_STREQ(haver_library_file(), "libdlxapi32.so");
}

// Refuses requests of 1048576 bytes or more and passes smaller ones on, so the series table fails
// while small allocations still work.
void* refuse_big(size_t size) { return size >= (1u << 20) ? nullptr : mem_alloc(size); }

TEST_F(HaverImport, WithoutATableTheRestOfTheDialogWorks)
{
    // The hook is in place only during the open, where the table is allocated. Opening still
    // succeeds, with a null table.
    g_ds_hooks.alloc = refuse_big;
    ASSERT_TRUE(hvi_open(&st_));
    g_ds_hooks.alloc = nullptr;
    EXPECT_EQ(st_.table, nullptr);
    EXPECT_FALSE(st_.series_enabled);
    EXPECT_EQ(g_boxes, (std::vector<std::string>{
                           "Unable to allocate memory: Unable to allocate memory for series preview."}));
    EXPECT_EQ(db_names().size(), 3u);
    load({"usecon"});
    // Filtering and marking must cope with the null table: there are no rows, and any cell read is
    // empty.
    hvi_apply(&st_, "gdp");
    hvi_check_all(&st_, true);
    EXPECT_EQ(hvi_rows(&st_), 0);
    EXPECT_EQ(hvi_cell(&st_, 0, 1), "");
    EXPECT_FALSE(st_.series_enabled);
    g_boxes.clear();
    EXPECT_FALSE(hvi_ok(&st_));
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"A Haver series has not been selected."}));
}

TEST_F(HaverImport, SizesAndDescriptions)
{
    // Units are cut to whole numbers before the decimals are printed: 1536 bytes is 1.00K, not
    // 1.50K. Megabytes start at 1048576, so one byte less is still shown as 1,023.00K.
    const struct { long long bytes; const char* text; } sizes[] = {
        {0, "0"}, {1023, "1023"}, {1024, "1.00K"}, {1536, "1.00K"}, {1048575, "1,023.00K"},
        {5 * 1048576LL + 7, "5.00M"},
    };
    for (const auto& s : sizes) EXPECT_EQ(hvi_size_text(s.bytes), s.text) << s.bytes;
    // A backslash line opens a database's section, matched without regard to case, and DESC counts
    // only inside it; blanks around the description are trimmed.
    write("dlxpar", "\\OTHER\nDESC wrong\n\\USECon\n  DESC   US Economic Statistics  \n");
    const std::string par = dir_.path + "/dlxpar";
    EXPECT_EQ(hvi_dlxpar_description(par.c_str(), "usecon"), "US Economic Statistics");
    EXPECT_EQ(hvi_dlxpar_description(par.c_str(), "nosuch"), "");
    // The parameter file is read as a text file whatever its line ends.
    for (const char* end : {"\r", "\r\n"}) {
        const std::string e = end;
        write("dlxpar_ends", "\\OTHER" + e + "DESC wrong" + e + "\\USECON" + e + "DESC US Economic" + e);
        const std::string ends = dir_.path + "/dlxpar_ends";
        EXPECT_EQ(hvi_dlxpar_description(ends.c_str(), "usecon"), "US Economic") << (e.size() == 1 ? "CR" : "CR LF");
    }
    // The variable has to be set before the open, which reads the descriptions. They are kept in
    // the state, so it can be removed straight afterwards.
    setenv("DLXPAR", par.c_str(), 1);
    ASSERT_TRUE(hvi_open(&st_));
    unsetenv("DLXPAR");
    EXPECT_EQ(st_.dbs[1].description, "US Economic Statistics");
    // "wrong" is the expected text here: it stands in the section OTHER, which belongs to this
    // database.
    EXPECT_EQ(st_.dbs[0].description, "wrong");
    EXPECT_EQ(st_.dbs[2].description, "");
}

int g_opened = 0;  // times the window hook was asked to open the dialog

TEST(HaverImportByName, TheWindowOpensThroughItsHookOutsideBatchMode)
{
    // Batch mode is global and no fixture restores it, so the test saves it here and puts it back
    // at the end.
    const int batch = gui_batch_mode;
    gui_batch_mode = 0;
    g_gui_hooks.open_import_haver = nullptr;
    EXPECT_EQ(dlg_named_dialog("import_haver_dlg"), 0);  // the console: nothing opens
    g_opened = 0;
    // The comma expression counts the call and then returns 0 for success.
    g_gui_hooks.open_import_haver = [] { return ++g_opened, 0; };
    EXPECT_EQ(dlg_named_dialog("import_haver_dlg"), 0);
    EXPECT_EQ(g_opened, 1);
    // Another dialog's name must not reach the Haver hook, so the count stays at 1.
    EXPECT_EQ(dlg_named_dialog("import_excel_dlg"), 0);
    EXPECT_EQ(g_opened, 1);
    // The hook is still installed, so only batch mode can keep the count from rising.
    gui_batch_mode = 1;
    EXPECT_EQ(dlg_named_dialog("import_haver_dlg"), 0);
    EXPECT_EQ(g_opened, 1);
    g_gui_hooks.open_import_haver = nullptr;
    gui_batch_mode = batch;
}

}  // namespace
