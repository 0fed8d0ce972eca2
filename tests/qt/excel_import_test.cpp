// The Import Excel dialog and its "Edit cell range" dialog with the real
// interpreter over workbooks written by the spreadsheet kit: the sheet list,
// the preview rebuilt by timer 1, the column sets of a wide sheet, the
// range dialog's checks and hand-back, the questions before `clear`, the
// dialog without a preview dataset, and the line OK queues, echoed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

// The dataset store before Qt, whose headers define a macro S that the
// store's fields use as a name (and without Qt's "slots" keyword when Qt's
// headers come first, precompiled).
#pragma push_macro("slots")
#undef slots
#include "kernel/data/ds_hooks.h"
#pragma pop_macro("slots")

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "dialogs/dlg_launch.h"
#include "gui/qt/dataeditor/cell_range_dlg.h"
#include "gui/qt/dataeditor/excel_import_dlg.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/data/vartab.h"
#include "platform/spreadsheet/ss_book.h"
#include "platform/spreadsheet/ss_files.h"
#include "tests/qt/panes_fixture.h"
#include "tests/qt/queued_lines.h"
#include "vima/command/vima_state.h"

namespace {

std::vector<std::string>& boxes()
{
    static std::vector<std::string> b;
    return b;
}

class ExcelImportDlg : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        char tmpl[] = "/tmp/orvex-xlimp-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        cwd_ = buf;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        fe_ = *gui_frontend_current();
        fe_.message_box = [](int kind, const char* text, int) {
            boxes().push_back(text ? text : "");
            return kind == 0 || kind == 4 ? 1 : 0;
        };
        gui_frontend_install(&fe_);
        boxes().clear();
        ds_change_counter = 0;
        write_book("book.xlsx", SS_BOOK_XLSX);
    }
    void TearDown() override
    {
        g_ds_hooks.alloc = nullptr;
        EXPECT_EQ(chdir(cwd_.c_str()), 0);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        gui_queue_clear();
        PaneTest::TearDown();
    }
    // Sheet "People" holds the names row name, age, score in A1:C1 and four
    // people below it; sheet "Notes" one text in B2.
    static void write_book(const char* file, int kind)
    {
        ss_book* b = ss_book_new(kind);
        ss_sheet* s = ss_add_sheet(b, "People");
        const char* heads[] = {"Name", "Age", "Score"};
        const char* names[] = {"ann", "bob", "cy", "dee"};
        for (int c = 0; c < 3; ++c) ss_write_str(s, 0, c, heads[c], nullptr);
        for (int r = 0; r < 4; ++r) {
            ss_write_str(s, r + 1, 0, names[r], nullptr);
            ss_write_num(s, r + 1, 1, 30 + r, nullptr);
            ss_write_num(s, r + 1, 2, r + 0.5, nullptr);
        }
        ss_write_str(ss_add_sheet(b, "Notes"), 1, 1, "remember", nullptr);
        ASSERT_TRUE(ss_book_save(b, file)) << b->error;
        ss_book_free(b);
    }
    // The dialog with the file chosen and its first preview built.
    static void choose(qt_import_excel_dlg* d, const char* file)
    {
        d->set_file(file);
        d->on_timer();
    }
    static std::vector<std::string> items(const QComboBox* c)
    {
        std::vector<std::string> v;
        for (int i = 0; i < c->count(); ++i) v.push_back(c->itemText(i).toStdString());
        return v;
    }
    static std::string cell(const qt_import_excel_dlg* d, int row, int col)
    {
        return d->preview()->model()->index(row, col).data().toString().toStdString();
    }
    static std::string header(const qt_import_excel_dlg* d, int col)
    {
        return d->preview()->model()->headerData(col, Qt::Horizontal).toString().toStdString();
    }
    // Runs the range dialog from the "..." button; act works on the open dialog.
    template <typename F>
    static void with_range_dialog(qt_import_excel_dlg* d, F act)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* r = qobject_cast<qt_excel_range_dlg*>(QApplication::activeModalWidget());
            seen = r != nullptr;
            if (r) act(r);
            if (r && r->isVisible()) r->reject();
        });
        QTest::mouseClick(d->range_button(), Qt::LeftButton);
        EXPECT_TRUE(seen);
    }

    std::string dir_, cwd_;
    gui_frontend fe_{};
};

TEST_F(ExcelImportDlg, SheetsPreviewAndTheQueuedLine)
{
    qt_import_excel_dlg d(nullptr);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Import Excel");
    EXPECT_FALSE(d.range_button()->isEnabled());
    EXPECT_FALSE(d.case_list()->isEnabled());
    d.set_file("book.xlsx");
    EXPECT_EQ(items(d.sheet_list()), (std::vector<std::string>{"People A1:C5", "Notes B2:B2"}));
    EXPECT_EQ(d.sheet_list()->itemData(1).toInt(), 1);
    EXPECT_EQ(d.range_box()->text(), "A1:C5");
    EXPECT_TRUE(d.timer()->isActive());
    EXPECT_EQ(d.timer()->interval(), 100);
    d.on_timer();
    EXPECT_FALSE(d.timer()->isActive());
    EXPECT_TRUE(d.range_button()->isEnabled());
    EXPECT_TRUE(d.first_row_box()->isEnabled());
    EXPECT_EQ(d.preview_label()->text(), "Preview: (showing rows 1-5 of 5)");
    EXPECT_EQ(header(&d, 1), "A");
    EXPECT_EQ(cell(&d, 0, 0), "1 ");
    EXPECT_EQ(cell(&d, 1, 2), "30");

    // First row as names: the case list follows the box, the preview the timer.
    QTest::mouseClick(d.first_row_box(), Qt::LeftButton);
    EXPECT_TRUE(d.case_list()->isEnabled());
    EXPECT_EQ(d.timer()->interval(), 100);
    d.on_timer();
    EXPECT_EQ(d.preview_label()->text(), "Preview: (showing rows 2-5 of 5)");
    EXPECT_EQ(header(&d, 1), "Name");
    EXPECT_EQ(cell(&d, 0, 1), "ann");
    EXPECT_EQ(d.preview()->model()->index(0, 3).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(d.preview()->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft,
              Qt::AlignLeft);
    d.case_list()->setCurrentIndex(1);
    QTest::mouseClick(d.all_strings_box(), Qt::LeftButton);
    d.on_timer();
    EXPECT_EQ(d.preview()->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft,
              Qt::AlignLeft);

    // Another sheet: its whole area, a longer wait.
    d.sheet_list()->setCurrentIndex(1);
    EXPECT_EQ(d.range_box()->text(), "B2:B2");
    EXPECT_EQ(d.timer()->interval(), 250);
    d.sheet_list()->setCurrentIndex(0);
    d.on_timer();

    gui_queue_clear();
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const std::vector<std::string> lines = queued_take();
    EXPECT_EQ(lines,
              std::vector<std::string>{"import excel \"book.xlsx\", sheet(\"People\") firstrow case(lower) allstring"});
    EXPECT_TRUE(boxes().empty());
    // The line runs: the glue over the workbook layer makes what the preview showed.
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(vima_init(), 0);
    ASSERT_EQ(kern_exec_text(lines[0].c_str()), 0);
    EXPECT_EQ(kern_exec_text("assert _N == 4 & c(k) == 3 & name[1] == \"ann\" & age[4] == \"33\""), 0);
    EXPECT_EQ(kern_exec_text("confirm string variable score"), 0);
    kern_exec_text("clear");
}

// The file and range boxes take typing: a typed path is loaded when the
// typing ends (here Return, which then presses OK as in any dialog), a typed
// range restarts the preview's timer and goes into the queued line.
TEST_F(ExcelImportDlg, TypedFileAndRangeAreTakenAsBrowseAndTheRangeDialogGiveThem)
{
    qt_import_excel_dlg d(nullptr);
    d.show();
    QTest::keyClicks(d.file_box(), "book.xlsx");
    EXPECT_EQ(d.file_box()->text(), "book.xlsx");
    EXPECT_EQ(d.sheet_list()->count(), 0);  // not loaded while typing
    QTest::keyClick(d.file_box(), Qt::Key_Return);
    EXPECT_EQ(items(d.sheet_list()), (std::vector<std::string>{"People A1:C5", "Notes B2:B2"}));
    EXPECT_EQ(d.range_box()->text(), "A1:C5");
    EXPECT_EQ(queued_take(), std::vector<std::string>{"import excel \"book.xlsx\", sheet(\"People\")"});

    // Tab out of the file box loads it too; the range typed over the whole area.
    qt_import_excel_dlg t(nullptr);
    t.show();
    t.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    t.file_box()->setFocus();
    QTest::keyClicks(t.file_box(), "book.xlsx");
    QTest::keyClick(t.file_box(), Qt::Key_Tab);
    EXPECT_EQ(t.sheet_list()->count(), 2);
    EXPECT_TRUE(queued_take().empty());
    t.on_timer();
    t.range_box()->setFocus();
    QTest::keyClick(t.range_box(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(t.range_box(), "B2:C3");
    EXPECT_EQ(t.range_box()->text(), "B2:C3");
    EXPECT_TRUE(t.timer()->isActive());
    EXPECT_EQ(t.timer()->interval(), 100);
    t.on_timer();
    EXPECT_EQ(t.preview_label()->text(), "Preview: (showing rows 2-3 of 2)");
    EXPECT_EQ(header(&t, 1), "B");
    EXPECT_EQ(cell(&t, 1, 2), "1.5");
    QTest::keyClick(t.range_box(), Qt::Key_Return);
    EXPECT_EQ(queued_take(),
              std::vector<std::string>{"import excel \"book.xlsx\", sheet(\"People\") cellrange(B2:C3)"});

    // A typed name that is no workbook is said once, and the box emptied.
    { std::ofstream("junk.xlsx") << "no workbook here"; }
    qt_import_excel_dlg j(nullptr);
    j.show();
    QTest::keyClicks(j.file_box(), "junk.xlsx");
    EXPECT_TRUE(boxes().empty());
    QTest::keyClick(j.file_box(), Qt::Key_Return);
    ASSERT_EQ(boxes().size(), 2u);  // the load, then OK without a file
    EXPECT_EQ(boxes()[0].rfind("Unable to load Excel file.", 0), 0u) << boxes()[0];
    EXPECT_EQ(boxes()[1], "An Excel file has not been selected.");
    EXPECT_EQ(j.file_box()->text(), "");
    EXPECT_TRUE(queued_take().empty());
}

TEST_F(ExcelImportDlg, RangeDialogChecksAndHandsBackAsTyped)
{
    qt_import_excel_dlg d(nullptr);
    d.show();
    choose(&d, "book.xlsx");
    // A bad column keeps the dialog open with its message; lower-case
    // letters are taken as typed.
    with_range_dialog(&d, [](qt_excel_range_dlg* r) {
        EXPECT_EQ(r->windowTitle(), "Edit cell range");
        EXPECT_EQ(r->ul_col_edit()->text(), "A");
        EXPECT_EQ(r->lr_row_edit()->text(), "5");
        r->ul_col_edit()->setText("1");
        r->accept();
        EXPECT_TRUE(r->isVisible());
        r->lr_row_edit()->clear();
        QTest::keyClicks(r->lr_row_edit(), "4x");  // digits only
        EXPECT_EQ(r->lr_row_edit()->text(), "4");
        r->ul_col_edit()->setText("b");
        r->ul_row_edit()->setText("2");
        r->accept();
        EXPECT_FALSE(r->isVisible());
    });
    EXPECT_EQ(boxes(), std::vector<std::string>{"For the upper-left cell, \"1\" is not a valid column."});
    EXPECT_EQ(d.range_box()->text(), "b2:C4");
    EXPECT_EQ(d.timer()->interval(), 100);
    d.on_timer();
    EXPECT_EQ(d.preview_label()->text(), "Preview: (showing rows 2-4 of 3)");

    // Cancel leaves the texts but writes the box in its normalised form.
    d.range_box()->setText("C3");
    with_range_dialog(&d, [](qt_excel_range_dlg* r) { r->ul_col_edit()->setText("ZZ"); });
    EXPECT_EQ(d.range_box()->text(), "A1:C3");
    // Reset and OK: the whole used area, so no cellrange() is sent.
    with_range_dialog(&d, [](qt_excel_range_dlg* r) {
        QTest::mouseClick(r->reset_button(), Qt::LeftButton);
        EXPECT_EQ(r->lr_col_edit()->text(), "C");
        EXPECT_EQ(r->lr_row_edit()->text(), "5");
        r->accept();
    });
    EXPECT_EQ(d.range_box()->text(), "A1:C5");
    d.accept();
    EXPECT_EQ(queued_take(), std::vector<std::string>{"import excel \"book.xlsx\", sheet(\"People\")"});
}

TEST_F(ExcelImportDlg, WideSheetShowsColumnSetsOf250)
{
    ss_book* b = ss_book_new(SS_BOOK_XLSX);
    ss_sheet* s = ss_add_sheet(b, "Wide");
    ss_format* two = ss_add_format(b, nullptr);
    two->numfmt = 2;  // 0.00
    for (int c = 0; c < 300; ++c) ss_write_num(s, 0, c, c + 0.5, c < 250 ? nullptr : two);
    ASSERT_TRUE(ss_book_save(b, "wide.xlsx"));
    ss_book_free(b);
    qt_import_excel_dlg d(nullptr);
    d.show();
    choose(&d, "wide.xlsx");
    EXPECT_TRUE(d.next_button()->isVisible());
    EXPECT_FALSE(d.prev_button()->isEnabled());
    EXPECT_EQ(d.column_label()->text(), "Showing columns 1-250 of 300");
    EXPECT_EQ(d.preview()->model()->columnCount(), 251);
    QTest::mouseClick(d.next_button(), Qt::LeftButton);
    EXPECT_EQ(d.column_label()->text(), "Showing columns 251-300 of 300");
    EXPECT_TRUE(d.prev_button()->isEnabled());
    EXPECT_FALSE(d.next_button()->isEnabled());
    EXPECT_EQ(d.preview()->model()->columnCount(), 51);
    EXPECT_EQ(header(&d, 1), "IQ");
    EXPECT_EQ(cell(&d, 0, 1), "250.50");
    EXPECT_EQ(d.preview()->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);
    const int w = d.preview()->horizontalHeader()->sectionSize(1);
    EXPECT_GE(w, 40);
    EXPECT_LE(w, 180);
    QTest::mouseClick(d.prev_button(), Qt::LeftButton);
    EXPECT_EQ(header(&d, 1), "A");
}

TEST_F(ExcelImportDlg, DataInMemoryIsReplacedOnlyAfterYes)
{
    ASSERT_EQ(run("set obs 2"), 0);
    ASSERT_EQ(run("generate x = 1"), 0);
    ds_change_counter = 0;
    write_book("old.xls", SS_BOOK_XLS);
    qt_import_excel_dlg d(nullptr);
    d.show();
    choose(&d, "old.xls");
    EXPECT_FALSE(d.state().loaded_xlsx);
    reply() = GUI_ID_NO;
    d.accept();
    EXPECT_EQ(asked(), "Data in memory. Do you want to continue and overwrite it?|");
    EXPECT_TRUE(queued_take().empty());
    asked().clear();
    ds_change_counter = 1;
    reply() = GUI_ID_YES;
    d.accept();
    EXPECT_EQ(asked(), "Data in memory have changed since last save. Do you want to continue and lose unsaved data?|");
    EXPECT_EQ(queued_take(), std::vector<std::string>{"import excel \"old.xls\", sheet(\"People\") clear"});
}

TEST_F(ExcelImportDlg, LoadFailuresAndMissingInputKeepTheDialogOpen)
{
    qt_import_excel_dlg d(nullptr);
    d.show();
    d.accept();
    { std::ofstream("junk.xlsx") << "no workbook here"; }
    d.set_file("junk.xlsx");
    EXPECT_EQ(d.file_box()->text(), "");
    EXPECT_EQ(d.sheet_list()->count(), 0);
    EXPECT_TRUE(d.timer()->isActive());
    d.on_timer();
    EXPECT_EQ(d.preview_label()->text(), "Preview:");
    d.set_file("gone.xlsx");  // no such file: nothing said
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0], "An Excel file has not been selected.");
    EXPECT_EQ(boxes()[1].rfind("Unable to load Excel file.\n\nError: \"", 0), 0u) << boxes()[1];
    d.accept();
    EXPECT_EQ(boxes().back(), "A valid Excel file has not been selected.");
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(queued_take().empty());
}

// A workbook whose relationships name a styles part that the package lacks
// opens: its sheet is listed and previewed, nothing is said.
TEST_F(ExcelImportDlg, AWorkbookWithoutItsStylesPartOpens)
{
    const std::pair<std::string, std::string> parts[] = {
        {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Scores\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"s.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/s.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>ann</t></is></c>"
                     "<c r=\"B1\" s=\"1\"><v>12.5</v></c></row></sheetData></worksheet>"}};
    std::string zip;
    ASSERT_TRUE(ss_zip_write(parts, 3, &zip));
    { std::ofstream("nostyles.xlsx", std::ios::binary) << zip; }
    qt_import_excel_dlg d(nullptr);
    d.show();
    choose(&d, "nostyles.xlsx");
    EXPECT_TRUE(boxes().empty()) << boxes().front();
    EXPECT_EQ(items(d.sheet_list()), std::vector<std::string>{"Scores A1:B1"});
    EXPECT_EQ(cell(&d, 0, 1), "ann");
    EXPECT_EQ(cell(&d, 0, 2), "12.5");
}

void* xl_refuse_alloc(size_t) { return nullptr; }

TEST_F(ExcelImportDlg, WithoutPreviewDatasetTheDialogStillImports)
{
    g_ds_hooks.alloc = xl_refuse_alloc;
    qt_import_excel_dlg d(nullptr);
    g_ds_hooks.alloc = nullptr;
    EXPECT_EQ(asked(), "Unable to allocate memory for preview.|");
    EXPECT_EQ(titles(), "Unable to allocate memory|");
    EXPECT_FALSE(d.preview()->isEnabled());
    d.show();
    choose(&d, "book.xlsx");
    EXPECT_TRUE(d.range_button()->isEnabled());
    EXPECT_EQ(d.preview()->model()->rowCount(), 0);
    QTest::mouseClick(d.first_row_box(), Qt::LeftButton);
    d.on_timer();
    d.accept();
    EXPECT_EQ(queued_take(), std::vector<std::string>{"import excel \"book.xlsx\", sheet(\"People\") firstrow"});
}

TEST_F(ExcelImportDlg, NamedDialogOpensItModally)
{
    const gui_hooks saved = g_gui_hooks;
    qt_import_excel_install();
    std::string title;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<qt_import_excel_dlg*>(QApplication::activeModalWidget());
        if (!d) return;
        title = d->windowTitle().toStdString();
        d->reject();
    });
    EXPECT_EQ(dlg_named_dialog("import_excel_dlg"), 0);
    EXPECT_EQ(title, "Import Excel");
    EXPECT_TRUE(queued_take().empty());
    g_gui_hooks = saved;
}

}  // namespace
