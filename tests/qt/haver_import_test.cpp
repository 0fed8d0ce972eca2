// The Import Haver dialog and its options dialog on the offscreen platform,
// with the real interpreter and the fake Haver client library: opened by
// name, databases checked and loaded, the filter, the check boxes, sorting,
// the options and the lines OK queues.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

// Before Qt, whose "slots" keyword would rename a field of the dataset record
// (and without the keyword when Qt's headers come first, precompiled).
#pragma push_macro("slots")
#undef slots
#include "kernel/data/ds_hooks.h"
#pragma pop_macro("slots")

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "dialogs/dlg_launch.h"
#include "foreign/haver/haver.h"
#include "gui/qt/dataeditor/haver_import_dlg.h"
#include "gui/qt/dataeditor/haver_options_dlg.h"
#include "gui/qt/dataeditor/haver_table_view.h"
#include "kernel/base/alloc.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "panes_fixture.h"
#include "queued_lines.h"

// Drives the import dialog as a user would, with real clicks and keystrokes, and judges it by its
// rows, its buttons and the command lines it leaves in the queue. Each test gets a fresh temporary
// folder holding two small database files, with the global settings pointed at that folder and at
// the fake library. Message boxes are recorded instead of shown. Where a call blocks in a modal
// dialog, a zero-delay timer is armed first, and its lambda acts from inside the dialog's own
// event loop.
static ::testing::Environment* const g_haver_kernel = ::testing::AddGlobalTestEnvironment(new PanesKernel);

namespace {

// Emptied in SetUp, so a test can compare the whole list and thereby also prove that no further
// box appeared.
std::vector<std::string> g_shown;  // message boxes shown

// Answers OK at once, so code that raises a message continues without a modal box waiting for a
// click.
int box_shown(int, const char* text, int)
{
    g_shown.push_back(text);
    return GUI_ID_OK;
}

// Setup runs from the base fixture outward: front end, library binding, folder, then settings.
// TearDown puts the globals back before the base fixture's own teardown, because settings, hooks
// and front end are shared by the whole process.
class HaverImportWindow : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        under_ = gui_frontend_current();
        // The whole table is copied and one entry replaced, so every other front end call still
        // goes where it went before.
        fe_ = *under_;
        fe_.message_box = box_shown;
        gui_frontend_install(&fe_);
        g_shown.clear();
        haver_bind_reset();
        // mkdtemp writes the final name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/orvex-haver-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // Three series here and one in weekly give the four rows the tests count on, in this
        // order. The two extensions differ in case, and both files are expected in the database
        // list.
        write("usecon.DAT",
              "series GDPH 30 901 1004 0 3 1 1 1 0\n"
              "text LEVEL|A|BEA|111||Real Gross Domestic Product|BEA|Bureau\n"
              "series CPIU 40 9001 9012 0 0 2 0 0 0\n"
              "text INDEX|P|BLS|111||Consumer price index|BLS|Labor\n"
              "series AAAX 10 90 99 0 0 0 0 0 0\n"
              "text |||||Another||\n");
        write("weekly.dat", "series FFED 60 1121231 1121231 0 0 2 0 0 0\ntext PCT|R||||Federal funds rate|FRB|F\n");
        snprintf(g_set.haverdll, sizeof g_set.haverdll, "%s/libdlxapi32.so", ORVEX_FAKE_HAVER_DIR);
        snprintf(g_set.haverdir, sizeof g_set.haverdir, "%s", dir_.c_str());
    }
    void TearDown() override
    {
        g_gui_hooks.open_import_haver = nullptr;
        haver_bind_reset();
        g_set.haverdir[0] = g_set.haverdll[0] = '\0';
        gui_frontend_install(under_);
        // Removal is recursive because one test adds a subfolder with its own database file.
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
        PaneTest::TearDown();
    }
    // The name may include a subfolder, which must already exist, since fopen creates no
    // directories.
    void write(const std::string& name, const std::string& text)
    {
        FILE* f = fopen((dir_ + "/" + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
    }
    // Checks the named database's box as a click does.
    static void check_database(qt_haver_import_dlg& d, const char* name)
    {
        // The name is looked up in column 1, while the check box set below sits in column 0.
        QList<QTreeWidgetItem*> items = d.database_list()->findItems(name, Qt::MatchExactly, 1);
        ASSERT_EQ(items.size(), 1);
        items[0]->setCheckState(0, Qt::Checked);
    }
    // The rows of the series list as "database/series", as the view shows them.
    static std::vector<std::string> rows(qt_haver_import_dlg& d)
    {
        // Reads the view's own model, so the result reflects the current filter and sort order,
        // and row numbers mean shown positions.
        QAbstractItemModel* m = d.series_list()->model();
        std::vector<std::string> r;
        for (int i = 0; i < m->rowCount(); i++)
            r.push_back(m->index(i, 1).data().toString().toStdString() + "/" +
                        m->index(i, 2).data().toString().toStdString());
        return r;
    }
    static bool checked(qt_haver_import_dlg& d, int row)
    {
        return d.series_list()->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    static void click_check_box(qt_haver_import_dlg& d, int row)
    {
        qt_haver_table_view* v = d.series_list();
        // visualRect answers in viewport coordinates, so the click goes to the viewport and not to
        // the view itself. The dialog must already be shown and laid out.
        const QRect r = v->visualRect(v->model()->index(row, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Leaves both databases loaded: rows 0 to 2 are from usecon and row 3 is from weekly. The size
    // is set before showing, so that later clicks land on laid-out cells.
    void loaded(qt_haver_import_dlg& d)
    {
        d.resize(900, 600);
        d.show();
        ASSERT_TRUE(d.init());
        check_database(d, "usecon");
        check_database(d, "weekly");
        ASSERT_TRUE(d.load_button()->isEnabled());
        QTest::mouseClick(d.load_button(), Qt::LeftButton);
        settle();
    }

    std::string dir_;
    const gui_frontend* under_ = nullptr;
    gui_frontend fe_{};
};

TEST_F(HaverImportWindow, OpenedByNameOverTheMainWindowAndCancelled)
{
    qt_haver_import_install();
    std::string folder;
    // Must be armed before the call below, which does not return until the dialog closes. The
    // folder text is copied out because the dialog is looked at only while it is open.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<qt_haver_import_dlg*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        folder = d->folder_box()->text().toStdString();
        EXPECT_EQ(d->windowTitle(), "Import Haver");
        EXPECT_EQ(d->database_list()->topLevelItemCount(), 2);
        EXPECT_FALSE(d->load_button()->isEnabled());
        QTest::mouseClick(d->cancel_button(), Qt::LeftButton);
    });
    EXPECT_EQ(dlg_named_dialog("import_haver_dlg"), 0);
    EXPECT_EQ(folder, dir_);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(HaverImportWindow, WithoutTheLibraryNothingOpens)
{
    // Replaces the path from SetUp with a file that does not exist, before anything asks for the
    // library.
    snprintf(g_set.haverdll, sizeof g_set.haverdll, "%s/libnosuch.so", ORVEX_FAKE_HAVER_DIR);
    qt_haver_import_install();
    bool opened = false;
    // Should a dialog open after all, closing it here lets the test fail instead of hanging.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            opened = true;
            w->close();
        }
    });
    EXPECT_EQ(dlg_named_dialog("import_haver_dlg"), 0);
    // Gives the timer its turn even if no modal loop ran, while the local flag it refers to is
    // still alive.
    settle();
    EXPECT_FALSE(opened);
    ASSERT_EQ(g_shown.size(), 1u);
    // rfind with position 0 tests for a prefix, so any text after this first sentence is left
    // open.
    EXPECT_EQ(g_shown[0].rfind("The " + std::string(g_set.haverdll) + " could not be found on this system.", 0),
              0u);
}

TEST_F(HaverImportWindow, LoadFilterCheckAndOkQueueTheImport)
{
    qt_haver_import_dlg d;
    loaded(d);
    EXPECT_EQ(rows(d), (std::vector<std::string>{"usecon/GDPH", "usecon/CPIU", "usecon/AAAX", "weekly/FFED"}));
    // With the checked databases already loaded there is nothing new to load, so the button goes
    // off again.
    EXPECT_FALSE(d.load_button()->isEnabled());
    EXPECT_EQ(d.status_label()->text(), "Series information:");
    // The first record starts at 901 in the file, which the view shows as 1990q1.
    EXPECT_EQ(d.series_list()->model()->index(0, 5).data().toString(), "1990q1");

    // Typing a new filter enables Apply; Apply shows either word's rows.
    QTest::keyClicks(d.filter_box(), "GDP funds");
    EXPECT_TRUE(d.apply_button()->isEnabled());
    QTest::mouseClick(d.apply_button(), Qt::LeftButton);
    EXPECT_FALSE(d.apply_button()->isEnabled());
    EXPECT_EQ(rows(d), (std::vector<std::string>{"usecon/GDPH", "weekly/FFED"}));
    click_check_box(d, 0);
    EXPECT_TRUE(checked(d, 0));
    EXPECT_FALSE(checked(d, 1));

    // The empty filter again: OK names the checked series of usecon and
    // nothing of weekly; the folder is c(haverdir): no set haverdir.
    d.filter_box()->selectAll();
    QTest::keyClick(d.filter_box(), Qt::Key_Backspace);
    QTest::mouseClick(d.apply_button(), Qt::LeftButton);
    EXPECT_EQ(rows(d).size(), 4u);
    // Row 2 is AAAX now that all rows are back. GDPH, checked while the filter was on, must have
    // kept its mark.
    click_check_box(d, 2);
    QTest::mouseClick(d.ok_button(), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Two of the three usecon series are checked, so they are listed in parentheses; a database
    // with no checked series is left out.
    EXPECT_EQ(queued(), "import haver (GDPH AAAX)@usecon\r");
}

TEST_F(HaverImportWindow, ClickInsideASelectionSetsItAllAndHeaderClickSorts)
{
    qt_haver_import_dlg d;
    loaded(d);
    qt_haver_table_view* v = d.series_list();
    // Selects rows 0 to 2; the click on row 1 must then set all three boxes without shrinking the
    // selection to one row.
    v->selectionModel()->select(QItemSelection(v->model()->index(0, 0), v->model()->index(2, HVI_COLUMNS - 1)),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    click_check_box(d, 1);
    EXPECT_TRUE(checked(d, 0) && checked(d, 1) && checked(d, 2));
    EXPECT_FALSE(checked(d, 3));
    EXPECT_EQ(v->selectionModel()->selectedRows().size(), 3);

    // A click on the Series header sorts the table by series.
    const int x = v->horizontalHeader()->sectionViewportPosition(2) + 5;
    QTest::mouseClick(v->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    const std::vector<std::string> r = rows(d);
    // Only the series name decides the order, so the weekly row lands between rows of usecon.
    EXPECT_EQ(r, (std::vector<std::string>{"usecon/AAAX", "usecon/CPIU", "weekly/FFED", "usecon/GDPH"}));
    // Check All over every shown row: OK names both databases whole.
    v->check_all(true);
    QTest::mouseClick(d.ok_button(), Qt::LeftButton);
    EXPECT_EQ(queued(), "import haver usecon weekly\r");
}

TEST_F(HaverImportWindow, AnotherFolderSetsHaverdirAndTheOptionsFollowTheSeries)
{
    // The space in the folder name makes the quotes around the path in the queued line matter.
    const std::string other = dir_ + "/more data";
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    write("more data/gdp.DAT", "series Q1 30 901 902 0 0 0 0 0 0\n");
    qt_haver_import_dlg d;
    d.show();
    ASSERT_TRUE(d.init());
    d.choose_folder(other);
    EXPECT_EQ(d.folder_box()->text().toStdString(), other);
    check_database(d, "gdp");
    QTest::mouseClick(d.load_button(), Qt::LeftButton);
    d.series_list()->check_all(true);

    // The options dialog: a yearly start with a monthly end is refused and
    // the dialog stays; fixed, the options button shows the mark.
    QTimer::singleShot(0, [&] {
        auto* o = qobject_cast<qt_haver_options_dlg*>(QApplication::activeModalWidget());
        ASSERT_NE(o, nullptr);
        // The box becomes available only once dates are typed, as the check after the keystrokes
        // shows.
        EXPECT_FALSE(o->within_box()->isEnabled());
        QTest::keyClicks(o->start_box(), "1990");
        QTest::keyClicks(o->end_box(), "2000m3");
        EXPECT_TRUE(o->within_box()->isEnabled());
        o->on_ok();
        EXPECT_TRUE(o->isVisible());
        // 1990 and 2000 are both yearly, so the second OK passes; the single recorded message
        // confirms it raised no complaint.
        o->end_box()->setText("2000");
        o->within_box()->setChecked(true);
        o->agg_list()->setCurrentIndex(1);
        o->on_ok();
    });
    QTest::mouseClick(d.options_button(), Qt::LeftButton);
    EXPECT_EQ(g_shown, (std::vector<std::string>{"Invalid Date Range!\nDates must be of the same frequency."}));
    EXPECT_EQ(d.options_button()->text(), "Options *  ");

    QTest::mouseClick(d.ok_button(), Qt::LeftButton);
    std::vector<std::string> lines = queued_take();
    ASSERT_EQ(lines.size(), 2u);
    // The folder line has to come first, because the import line names only the database and
    // relies on the setting.
    EXPECT_EQ(lines[0], "set haverdir \"" + other + "\"");
    // Every series of gdp is checked, so the database stands without a list. The comparison is
    // exact, including the double space between the two options.
    EXPECT_EQ(lines[1], "import haver gdp, fwithin(1990,2000)  aggmethod(relaxed)");
    // The first line runs: the setting follows the folder.
    EXPECT_EQ(queued_run(lines[0]), 0);
    EXPECT_EQ(std::string(g_set.haverdir), other);

    // Reset in the options dialog clears the dates at once.
    QTimer::singleShot(0, [&] {
        auto* o = qobject_cast<qt_haver_options_dlg*>(QApplication::activeModalWidget());
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->start_box()->text(), "1990");
        EXPECT_EQ(o->agg_list()->currentText(), "relaxed");
        QTest::mouseClick(o->reset_button(), Qt::LeftButton);
        EXPECT_TRUE(o->start_box()->text().isEmpty());
        o->reject();
    });
    qt_haver_import_dlg d2;
    d2.show();
    ASSERT_TRUE(d2.init());
    // A new dialog takes over the options of the accepted one, so the reset starts from filled-in
    // dates.
    d2.state()->options = d.state()->options;
    QTest::mouseClick(d2.options_button(), Qt::LeftButton);
    EXPECT_EQ(d2.options_button()->text(), "Options *  ");  // the aggregation is still set
    // The options dialog was rejected after Reset, yet the dates are gone from the text, so Reset
    // does not wait for OK.
    EXPECT_EQ(d2.state()->options_text, " aggmethod(relaxed)");
}

TEST_F(HaverImportWindow, AColumnHiddenFromTheHeaderMenuLeavesTheSearch)
{
    qt_haver_import_dlg d;
    loaded(d);
    QTest::keyClicks(d.filter_box(), "funds");
    QTest::mouseClick(d.apply_button(), Qt::LeftButton);
    EXPECT_EQ(rows(d), (std::vector<std::string>{"weekly/FFED"}));
    // The word "funds" was found in column 3 alone, so hiding it drops the row at once, without
    // another Apply; showing it again brings the row back.
    d.series_list()->toggle_column(3);
    EXPECT_TRUE(d.series_list()->isColumnHidden(3));
    EXPECT_TRUE(rows(d).empty());
    d.series_list()->toggle_column(3);
    EXPECT_EQ(rows(d).size(), 1u);
}

TEST_F(HaverImportWindow, WithoutItsTableTheSeriesListIsDisabledAndTheRestWorks)
{
    // Refuses requests of 1 MiB (1,048,576 bytes) or more and passes smaller ones on, so only the
    // large table allocation fails while the dialog itself can still be built.
    g_ds_hooks.alloc = [](size_t size) { return size >= (1u << 20) ? nullptr : mem_alloc(size); };
    qt_haver_import_dlg d;
    d.show();
    const bool opened = d.init();
    // Cleared before the assertion, since a failed ASSERT leaves the test at once and the hook
    // would stay set for later tests.
    g_ds_hooks.alloc = nullptr;
    ASSERT_TRUE(opened);
    EXPECT_FALSE(d.series_list()->isEnabled());
    EXPECT_EQ(d.database_list()->topLevelItemCount(), 2);
    check_database(d, "usecon");
    QTest::mouseClick(d.load_button(), Qt::LeftButton);
    EXPECT_EQ(d.series_list()->model()->rowCount(), 0);
    EXPECT_FALSE(d.series_list()->isEnabled());
    QTest::mouseClick(d.ok_button(), Qt::LeftButton);
    // With no series to import, OK neither accepts the dialog nor queues a line.
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(queued().empty());
}

TEST_F(HaverImportWindow, PlacementIsKeptForTheNextOpening)
{
    {
        qt_haver_import_dlg d;
        d.show();
        ASSERT_TRUE(d.init());
        d.setGeometry(40, 50, 700, 480);
        // Cancelling must store the placement too. The block then destroys this dialog before the
        // next one is created.
        d.on_cancel();
    }
    {
        qt_haver_import_dlg d;
        ASSERT_TRUE(d.init());
        // Read without showing the dialog, so the stored placement is already applied by init.
        EXPECT_EQ(d.geometry(), QRect(40, 50, 700, 480));
    }
    // Reset of the window preferences: the default size again.
    gui_import_haver_pref_manager()->ResetPrefs();
    qt_haver_import_dlg d;
    ASSERT_TRUE(d.init());
    // Only the size is compared here; the position after a reset is left open.
    EXPECT_EQ(d.geometry().size(), QSize(670, 450));
}

}  // namespace
