// The Data Editor's clipboard with the real interpreter: a copy puts both
// forms on the system clipboard and a paste takes the program's own form
// back; the Paste Special dialog's preview, its delimiter choices, OK and
// Cancel.
#include <gtest/gtest.h>

// Before Qt, whose keyword macros clash with the store's field names (and
// without the keyword when Qt's headers come first, precompiled).
#pragma push_macro("slots")
#undef slots
#include "kernel/data/dataset.h"
#pragma pop_macro("slots")

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <string>
#include <vector>

#include "gui/models/dataeditor/clip_binary.h"
#include "gui/qt/dataeditor/de_clipboard.h"
#include "gui/qt/dataeditor/paste_special_dlg.h"
#include "tests/qt/panes_fixture.h"

namespace {

// The Paste Special dialog's delimiter button (PSP_TAB ... PSP_USER).
QRadioButton* radio(const QWidget& dlg, int which)
{
    return dlg.findChild<QRadioButton*>(QString("delimiter%1").arg(which));
}

class DeClipboard : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        ASSERT_EQ(run("set obs 3"), 0);
        ASSERT_EQ(run("generate x = _n * 10"), 0);
        ASSERT_EQ(run("generate str5 s = \"s\" + string(_n)"), 0);
        ASSERT_EQ(run("_label variable x \"Ten times\""), 0);
        queued();
    }
    paste_target target(int64_t row, int col)
    {
        shown_.clear();
        for (int v = 1; v <= ds_nvars(); v++) shown_.push_back(v);
        paste_target t{};
        t.row = row;
        t.col = col;
        t.vars = shown_.data();
        t.nvars = (int)shown_.size();
        return t;
    }
    static void set_clipboard_text(const std::string& text)
    {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text.c_str()));
    }
    static std::string cell_text(int64_t obs, int var)
    {
        char buf[ST_STR_MAX + 1];
        return ds_get_str(obs, ds_current, buf, var);
    }
    std::vector<int> shown_;
};

TEST_F(DeClipboard, CopyPutsBothFormsAndPasteTakesTheBlockBack)
{
    clip_block b;
    clip_block_from_selection(0, 2, 0, 1, shown_.data(), 0, nullptr, 3, &b);
    EXPECT_TRUE(b.vars.empty());  // no shown columns: nothing selected
    paste_target t = target(0, 0);
    clip_block_from_selection(1, 2, 0, 1, t.vars, t.nvars, nullptr, ds_nobs(), &b);
    ASSERT_TRUE(copy_to_clipboard(nullptr, b));
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->text().toStdString(), "x\ts\r\n20\ts2\r\n30\ts3\r\n");
    const QByteArray block = m->data(CLIPB_MIME_TYPE);
    EXPECT_EQ(block.size(), 12 + 2 * 197 + 2 * (4 + 5));

    // The block is preferred over the text: pasted right of the data it
    // makes x_01 (float, labelled) and s_01.
    paste_target p = target(0, 2);
    EXPECT_EQ(de_paste(nullptr, &p, true), PASTE_DONE);
    ASSERT_EQ(ds_nvars(), 4);
    EXPECT_STREQ(ds_current->names[2], "x_01");
    EXPECT_EQ(ds_current->types[2], ST_FLOAT);
    char label[VAR_LABEL_MAX + 1];
    EXPECT_STREQ(var_label_get(3, label), "Ten times");
    EXPECT_EQ(ds_get_num(2, ds_current, 3), 30);
    EXPECT_EQ(cell_text(1, 4), "s2");
    EXPECT_EQ(queued(), "\r");

    // Text alone (another program's copy) pastes by the text rules; its
    // letters come in as UTF-8, as typed ones do, those outside Windows-1252
    // too.
    set_clipboard_text("caf\xC3\xA9\n\xC5\x81\xC3\xB3" "d\xC5\xBA\n");
    paste_target q = target(0, 1);
    q.ask_first_row = [](void*) { return 0; };
    EXPECT_EQ(de_paste(nullptr, &q, true), PASTE_DONE);
    EXPECT_EQ(cell_text(1, 2), "caf\xC3\xA9");
    EXPECT_EQ(cell_text(2, 2), "\xC5\x81\xC3\xB3" "d\xC5\xBA");
}

TEST_F(DeClipboard, PasteSpecialPreviewsRowsAndNames)
{
    std::string text = "alpha\tbeta\n";
    for (int i = 1; i < 30; i++) text += std::to_string(i) + "\t" + std::to_string(i * 2) + "\n";
    set_clipboard_text(text);
    qt_paste_special_dlg dlg(nullptr, nullptr);
    EXPECT_TRUE(radio(dlg, PSP_TAB)->isChecked());
    EXPECT_TRUE(dlg.names_box()->isEnabled());
    EXPECT_EQ(dlg.status_label()->text().toStdString(), "Preview: (showing rows 1-30 of 30)");
    EXPECT_EQ(dlg.preview()->rowCount(), 30);
    EXPECT_EQ(dlg.preview()->font().family().toStdString(), "Courier New");
    EXPECT_EQ(dlg.preview()->horizontalHeaderItem(0)->text().toStdString(), "<var 1>");
    EXPECT_FALSE(dlg.next_button()->isVisibleTo(&dlg));

    dlg.names_box()->setChecked(true);
    EXPECT_EQ(dlg.preview()->horizontalHeaderItem(1)->text().toStdString(), "beta");
    EXPECT_EQ(dlg.status_label()->text().toStdString(), "Preview: (showing rows 1-29 of 29)");
    EXPECT_EQ(dlg.preview()->item(0, 1)->text().toStdString(), "2");

    // 200 lines show the first 50.
    std::string many;
    for (int i = 0; i < 200; i++) many += std::to_string(i) + "\n";
    set_clipboard_text(many);
    qt_paste_special_dlg big(nullptr, nullptr);
    EXPECT_EQ(big.status_label()->text().toStdString(), "Preview: (showing first 50 rows)");
    EXPECT_EQ(big.preview()->rowCount(), 50);
}

TEST_F(DeClipboard, PasteSpecialDelimitersAndTheMissingDelimiter)
{
    // A first row that cannot give names leaves the names box disabled; a
    // comma-delimited cell with a tab shows it expanded to 8 columns.
    set_clipboard_text("x-1,b\na\tb,2\n");
    qt_paste_special_dlg dlg(nullptr, nullptr);
    EXPECT_TRUE(radio(dlg, PSP_COMMA)->isChecked());
    radio(dlg, PSP_TAB)->setChecked(true);
    EXPECT_EQ(dlg.preview()->columnCount(), 2);  // "a" and "b,2" on the second line
    radio(dlg, PSP_COMMA)->setChecked(true);
    EXPECT_FALSE(dlg.names_box()->isEnabled());
    ASSERT_EQ(dlg.preview()->rowCount(), 2);
    EXPECT_EQ(dlg.preview()->item(1, 0)->text().toStdString(), "a       b");
    EXPECT_EQ(dlg.preview()->horizontalHeaderItem(1)->text().toStdString(), "<var 2>");

    // "User Specified:" with nothing typed: an empty preview, and OK says so.
    radio(dlg, PSP_USER)->setChecked(true);
    EXPECT_EQ(dlg.preview()->rowCount(), 0);
    EXPECT_EQ(dlg.status_label()->text().toStdString(), "Preview:");
    asked().clear();
    titles().clear();
    dlg.accept();
    EXPECT_EQ(asked(), "A delimiter must be specified.  Select a delimiter and try again.|");
    EXPECT_EQ(titles(), "Missing delimiter|");
    EXPECT_EQ(dlg.result(), 0);
    dlg.user_edit()->setText(",");
    EXPECT_EQ(dlg.preview()->rowCount(), 2);
}

TEST_F(DeClipboard, PasteSpecialOkPastesAndCancelChangesNothing)
{
    set_clipboard_text("q,r\n5,6\n7,8\n");
    {
        paste_target t = target(0, 2);
        qt_paste_special_dlg dlg(nullptr, &t);
        EXPECT_TRUE(radio(dlg, PSP_COMMA)->isChecked());
        dlg.reject();
        EXPECT_EQ(ds_nvars(), 2);
        EXPECT_EQ(queued(), "");
    }
    paste_target t = target(0, 2);
    qt_paste_special_dlg dlg(nullptr, &t);
    dlg.names_box()->setChecked(true);
    dlg.accept();
    EXPECT_EQ(dlg.paste_result(), PASTE_DONE);
    ASSERT_EQ(ds_nvars(), 4);
    EXPECT_STREQ(ds_current->names[2], "q");
    EXPECT_EQ(ds_get_num(2, ds_current, 4), 8);
    EXPECT_EQ(queued(), "\r");

    // Without text on the clipboard the dialog says so and shows nothing.
    QGuiApplication::clipboard()->clear();
    asked().clear();
    qt_paste_special_dlg none(nullptr, nullptr);
    EXPECT_EQ(asked(), "Text format not available on the clipboard.|");
    EXPECT_FALSE(radio(none, PSP_TAB)->isChecked());
    EXPECT_EQ(none.preview()->rowCount(), 0);
}

}  // namespace
