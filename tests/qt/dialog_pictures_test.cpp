// Pictures of dialog boxes, one for each family of controls, taken with
// QWidget::grab() on the offscreen platform (the font pinned by the fixture)
// and compared with the committed expected pictures within a per-pixel
// tolerance. A run with ORVEX_WRITE_EXPECTED=1 writes the pictures instead;
// each one written is looked at before it is committed.
#include <QImage>

#include <algorithm>
#include <cstdlib>

#include "dialog_fixture.h"
#include "picture_match.h"

namespace {

// Adds one picture check to the dialog fixture. A test calls show() first, because compare() grabs
// whatever box() finds at that moment.
class DialogPictures : public DialogWindowTest {
protected:
    // The ASSERT and the skip in here return from this helper only, not from the calling test, so
    // the callers make it their last statement.
    void compare(const char* name)
    {
        // Delivers pending layout and paint events, so the grab shows the box in its settled
        // state.
        QApplication::processEvents();
        QImage shot = box()->grab().toImage();
        const QString expected = QString(ORVEX_QT_EXPECTED_DIR) + "/" + name;
        const char* w = std::getenv("ORVEX_WRITE_EXPECTED");
        // Only the exact value "1" turns writing on; with "0" or an empty value the comparison
        // still runs.
        if (w && std::string(w) == "1") {
            ASSERT_TRUE(shot.save(expected));
            // A writing run compares nothing, so it is reported as skipped rather than passed.
            GTEST_SKIP() << "wrote " << expected.toStdString();
        }
        EXPECT_TRUE(pictures_match(shot, expected)) << name;
    }
};

// The two lists pair up by position: lc holds the captions and lv the values, so default(median)
// names the second entry of lv, beside "Median" in lc. Keep both the same length and order.
const char LISTS[] =
    "LIST lc\nBEGIN\n  Mean\n  Median\n  Mode\n  Range\nEND\n"
    "LIST lv\nBEGIN\n  mean\n  median\n  mode\n  range\nEND\n";

}  // namespace

TEST_F(DialogPictures, Buttons)
{
    // The words first and last bound a radio group: r1 to r3 form one and p1 to p2 another, which
    // lets each have its own default(1).
    show("  BUTTON bt 10 10 80 24, label(\"Push me\")\n"
         "  CHECKBOX ck 10 45 120 20, label(\"Checked\") default(1)\n"
         "  CHECKBOX gk 150 10 130 80, label(\"Group\") groupbox\n"
         "  RADIO r1 10 70 100 20, first label(\"First\")\n"
         "  RADIO r2 10 90 100 20, middle label(\"Second\") default(1)\n"
         "  RADIO r3 10 110 100 20, last label(\"Third\")\n"
         "  RADIO p1 150 100 60 30, first label(\"Left\") panebutton default(1)\n"
         "  RADIO p2 215 100 60 30, last label(\"Right\") panebutton\n"
         "  COLOR co 10 140 40 20, default(\"0 128 255\")\n");
    compare("dialog_buttons.png");
}

TEST_F(DialogPictures, EditsAndLists)
{
    // dd has no values() list, and its default is text that is not in lc.
    show("  EDIT ed 10 10 120 20, default(\"typed text\")\n"
         "  EDIT pw 10 35 120 20, password default(\"secret\")\n"
         "  SPINNER sp 10 60 60 ., min(0) max(20) default(7)\n"
         "  COMBOBOX dl 150 10 120 ., dropdownlist contents(lc) values(lv) default(median)\n"
         "  COMBOBOX dd 150 40 120 ., dropdown contents(lc) default(\"own text\")\n"
         "  LISTBOX lb 150 70 120 70, contents(lc) values(lv) default(mode)\n"
         "  TEXTBOX tb 10 90 120 50, label(\"A text box of two lines\")\n",
         LISTS);
    compare("dialog_edits_lists.png");
}

TEST_F(DialogPictures, StaticsAndTabs)
{
    // The second DIALOG block gives the box another page, so the grab includes tabs.
    show("  GROUPBOX gb 5 5 280 70, label(\"Options\")\n"
         "  TEXT tx 15 25 120 ., label(\"A label\")\n"
         "  HLINK hl 15 45 120 ., label(\"A link\")\n"
         "  FRAME fr 150 25 120 40\n"
         "  VARLIST vl 10 90 200 .\n"
         "  FILE fn 10 120 270 ., label(\"Browse...\")\n",
         "DIALOG second, tabtitle(\"Second\")\nBEGIN\n  TEXT t2 10 10 100 ., label(\"Second page\")\nEND\n");
    compare("dialog_statics_tabs.png");
}

TEST_F(DialogPictures, VariablePopup)
{
    // The kernel stays open between tests, so variables left by an earlier one would otherwise
    // appear in the popup.
    ASSERT_EQ(kern_exec_text("clear"), 0);
    ASSERT_EQ(kern_exec_text("quietly set obs 1"), 0);
    for (const char* v : {"price", "mpg", "weight", "length"})
        ASSERT_EQ(kern_exec_text((std::string("generate ") + v + " = 1").c_str()), 0);
    show("  VARLIST vl 10 10 200 .\n");
    // The edit is a separate window inside the VARLIST control, reached through the control's
    // "edit" property.
    QWidget* edit = qtdlg_widget((dlgw_handle)dlgw_prop(win("vl"), "edit"));
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Down);
    QWidget* popup = qtdlg_widget(dlg_varpopup_frame());
    ASSERT_TRUE(popup && popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Down);
    QApplication::processEvents();
    const char* w = std::getenv("ORVEX_WRITE_EXPECTED");
    // The popup has its own frame, and compare() grabs the dialog box, so the write-or-match steps
    // are repeated here for the popup.
    QImage shot = popup->grab().toImage();
    const QString expected = QString(ORVEX_QT_EXPECTED_DIR) + "/dialog_popup.png";
    if (w && std::string(w) == "1") {
        ASSERT_TRUE(shot.save(expected));
        GTEST_SKIP() << "wrote " << expected.toStdString();
    }
    EXPECT_TRUE(pictures_match(shot, expected));
    ASSERT_EQ(kern_exec_text("clear"), 0);
}
