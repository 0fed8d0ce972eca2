// Dialog boxes on the Qt back end, driven through their widgets as a user
// drives them: each control's widget mirrors its window record, and typing,
// clicking and picking reach the control's own handlers, which change the
// members that the dialog programs read.
#include <fstream>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include "dialog_fixture.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/window/dlgw_hooks.h"
#include "gui/qt/dialogs/qt_std_buttons.h"
#include "gui/models/menus/menu_dispatch.h"
#include "gui/qt/panes/cmdwin_link.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/scratch.h"

namespace {

const char SCRIPTS[] =
    "SCRIPT entered\nBEGIN\n  log.append \"r\"\nEND\n"
    "SCRIPT pushed\nBEGIN\n  log.append \"p\"\nEND\n"
    "SCRIPT on\nBEGIN\n  log.append \"+\"\nEND\n"
    "SCRIPT off\nBEGIN\n  log.append \"-\"\nEND\n";

const char LISTS[] =
    "LIST lc\nBEGIN\n  one\n  two\n  three\nEND\n"
    "LIST lv\nBEGIN\n  1\n  2\n  3\nEND\n"
    "LIST letters\nBEGIN\n  a\n  b\n  c\nEND\n";

QPoint row_centre(QListWidget* l, int row) { return l->visualItemRect(l->item(row)).center(); }

}  // namespace

TEST_F(DialogWindowTest, ShowOpensABoxWithItsTabsButtonsAndControlsInPlace)
{
    show("  EDIT e1 10 10 120 20, label(Name)\n"
         "  TEXT t1 10 40 120 20, label(\"Some text\")\n",
         "DIALOG second, tabtitle(\"Second\")\nBEGIN\n  CHECKBOX c2 10 10 100 20, label(Later)\nEND\n");
    QDialog* b = box();
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->windowTitle(), "Test box");
    QTabBar* tabs = b->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Main");
    EXPECT_EQ(tabs->tabText(1), "Second");
    QStringList texts;
    for (QPushButton* p : b->findChildren<QPushButton*>()) texts << p->text();
    EXPECT_TRUE(texts.contains("OK") && texts.contains("Cancel") && texts.contains("Submit")) << texts.join(",").toStdString();
    // OK is the default push button.
    auto* ok = qobject_cast<QPushButton*>(qtdlg_widget(dlg_blob_handle("cwnd", obj("t_dlg.ok1"))));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    // Every control sits where its record says, the record in device pixels.
    for (const char* c : {"e1", "t1"}) {
        QWidget* w = widget(c);
        ASSERT_NE(w, nullptr) << c;
        dlgw_rect r = dlgw_rect_of(win(c));
        EXPECT_EQ(w->geometry(), QRect(r.x, r.y, r.w, r.h)) << c;
        EXPECT_EQ(w->parentWidget(), qtdlg_widget(dlgw_parent(win(c)))) << c;
    }
    EXPECT_EQ(widget("e1")->geometry().topLeft(), QPoint(10, 10));
    EXPECT_EQ(widget<QLabel>("t1")->text(), "Some text");
    // A box's size follows the record's client area at 96 dpi.
    dlgw_rect client = dlgw_client_rect(dlg_blob_handle("_dlg_hwnd", obj("t_dlg")));
    EXPECT_EQ(b->size(), QSize(client.w, client.h));
    EXPECT_EQ(dlgw_dpi_x(), 96);
    // Member programs change the records, and the widgets follow.
    ASSERT_EQ(kern_exec_text(".t_dlg.main.e1.disable"), 0);
    EXPECT_FALSE(widget("e1")->isEnabled());
    ASSERT_EQ(kern_exec_text(".t_dlg.main.t1.hide"), 0);
    EXPECT_TRUE(widget("t1")->isHidden());
    ASSERT_EQ(kern_exec_text(".t_dlg.main.e1.setposition 20 30 150 20"), 0);
    EXPECT_EQ(widget("e1")->geometry(), QRect(20, 30, 150, 20));
    // A box moved on the screen is where the record and the dialog remember it.
    b->move(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(dlgw_rect_of(dlg_blob_handle("_dlg_hwnd", obj("t_dlg"))).x, 300);
    EXPECT_EQ(dbl("t_dlg._dlg_POSITION.xloc"), 300);
}

TEST_F(DialogWindowTest, EditLimitsDigitsPasswordsAndEnter)
{
    show("  EDIT ed 10 10 100 20, max(5)\n"
         "  EDIT num 10 40 100 20, numonly\n"
         "  EDIT pw 10 70 100 20, password\n"
         "  EDIT ret 10 100 100 20, onreturnkey(script entered)\n",
         SCRIPTS);
    auto* ed = widget<QLineEdit>("ed");
    ASSERT_NE(ed, nullptr);
    QTest::keyClicks(ed, "abcdefg");
    EXPECT_EQ(ed->text(), "abcde");
    EXPECT_EQ(value("ed"), "abcde");

    auto* num = widget<QLineEdit>("num");
    int beeps = dlgw_beep_count();
    QTest::keyClicks(num, "a");
    EXPECT_GT(dlgw_beep_count(), beeps);
    EXPECT_EQ(num->text(), "");
    QTest::keyClicks(num, "-1.5");
    EXPECT_EQ(value("num"), "-1.5");
    // A letter a program put there does not stop the digits typed after it.
    ASSERT_EQ(kern_exec_text(".t_dlg.main.num.setvalue \"x\""), 0);
    num->end(false);
    QTest::keyClicks(num, "7");
    EXPECT_EQ(value("num"), "x7");

    auto* pw = widget<QLineEdit>("pw");
    QTest::keyClicks(pw, "secret");
    EXPECT_EQ(value("pw"), "secret");
    EXPECT_EQ(pw->displayText(), "******");

    QTest::keyClick(widget("ret"), Qt::Key_Return);
    EXPECT_EQ(log(), "r");
    EXPECT_NE(box(), nullptr) << "onreturnkey took Enter: OK was not pressed";
}

TEST_F(DialogWindowTest, ButtonsCheckBoxesAndRadioGroups)
{
    show("  BUTTON bt 10 10 60 20, label(Go) onpush(script pushed)\n"
         "  CHECKBOX ck 10 40 100 20, label(Check) onclickon(script on) onclickoff(script off)\n"
         "  RADIO r1 10 70 100 20, first label(One)\n"
         "  RADIO r2 10 90 100 20, middle label(Two)\n"
         "  RADIO r3 10 110 100 20, last label(Three)\n",
         SCRIPTS);
    // The box starts unchecked: its off action ran once at creation.
    const std::string start = log();
    QTest::mouseClick(widget("bt"), Qt::LeftButton);
    EXPECT_EQ(log(), start + "p");

    auto* ck = widget<QCheckBox>("ck");
    ASSERT_NE(ck, nullptr);
    QTest::mouseClick(ck, Qt::LeftButton);
    EXPECT_EQ(number("ck"), 1);
    EXPECT_TRUE(ck->isChecked());
    QTest::mouseClick(ck, Qt::LeftButton);
    EXPECT_EQ(number("ck"), 0);
    EXPECT_FALSE(ck->isChecked());
    EXPECT_EQ(log(), start + "p+-");

    QTest::mouseClick(widget("r3"), Qt::LeftButton);
    const char* radios[] = {"r1", "r2", "r3"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(number(radios[i]), i == 2 ? 1 : 0) << radios[i];
        EXPECT_EQ(widget<QRadioButton>(radios[i])->isChecked(), i == 2) << radios[i];
    }
    // The space bar clicks the focused check box once.
    QTest::keyClick(ck, Qt::Key_Space);
    EXPECT_EQ(number("ck"), 1);
}

// Group boxes and frames lie over the controls drawn inside them (they are
// made first), yet a click on such a control is the control's: the box's
// window takes the click where the widget under the pointer is the control.
TEST_F(DialogWindowTest, ControlsInsideGroupBoxesAndFramesTakeTheirClicks)
{
    show("  CHECKBOX gk 10 10 130 90, groupbox label(Grouped) onclickon(script on) onclickoff(script off)\n"
         "  RADIO ra 20 40 100 20, first label(RA)\n"
         "  RADIO rb 20 60 100 20, last label(RB)\n"
         "  GROUPBOX gb 150 10 140 60, label(Group)\n"
         "  CHECKBOX in2 160 35 100 20, label(Inner2)\n"
         "  FRAME fr 150 80 140 50\n"
         "  CHECKBOX in3 160 95 100 20, label(Inner3)\n",
         SCRIPTS);
    box()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box()));
    // A click at a point of a control, delivered to the box's window as the
    // pointer delivers it: the widget found there takes it.
    auto click_at = [&](const char* c) {
        QWidget* w = widget(c);
        ASSERT_NE(w, nullptr) << c;
        QPoint p = w->mapTo(box(), QPoint(6, w->height() / 2));
        QTest::mouseClick(box()->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
    };
    const std::string start = log();
    for (const char* c : {"gk", "rb", "in2", "in3"}) click_at(c);
    const std::pair<const char*, double> values[] = {{"gk", 1}, {"ra", 0}, {"rb", 1}, {"in2", 1}, {"in3", 1}};
    for (const auto& [c, v] : values) EXPECT_EQ(number(c), v) << c;
    EXPECT_EQ(log(), start + "+");
}

TEST_F(DialogWindowTest, CombosAppendAndListsStoreTheirValues)
{
    show("  COMBOBOX cb 10 10 120 ., dropdown contents(letters) append\n"
         "  LISTBOX one 10 40 100 60, contents(lc) values(lv)\n"
         "  LISTBOX many 150 40 100 60, contents(lc) values(lv) multiselect\n",
         LISTS);
    auto* cb = widget<QComboBox>("cb");
    ASSERT_NE(cb, nullptr);
    ASSERT_EQ(cb->count(), 3);
    emit cb->activated(0);
    emit cb->activated(1);
    EXPECT_EQ(value("cb"), "a b");
    EXPECT_EQ(cb->lineEdit()->text(), "a b");

    auto* one = widget<QListWidget>("one");
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->count(), 3);
    QTest::mouseClick(one->viewport(), Qt::LeftButton, {}, row_centre(one, 1));
    EXPECT_EQ(value("one"), "2");
    EXPECT_EQ(one->currentRow(), 1);

    auto* many = widget<QListWidget>("many");
    QTest::mouseClick(many->viewport(), Qt::LeftButton, {}, row_centre(many, 0));
    QTest::mouseClick(many->viewport(), Qt::LeftButton, {}, row_centre(many, 2));
    EXPECT_EQ(value("many"), "1 3");
    EXPECT_TRUE(many->item(0)->isSelected());
    EXPECT_FALSE(many->item(1)->isSelected());
    EXPECT_TRUE(many->item(2)->isSelected());
}

TEST_F(DialogWindowTest, SpinnerTypedAboveItsMaximumStoresTheMaximum)
{
    show("  SPINNER sp 10 10 60 ., min(0) max(20) default(4)\n");
    auto* field = widget<QLineEdit>("sp");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "4");
    field->selectAll();
    QTest::keyClicks(field, "99");
    EXPECT_EQ(number("sp"), 20);
    // The arrows step the value.
    field->selectAll();
    QTest::keyClicks(field, "5");
    EXPECT_EQ(number("sp"), 5);
    auto* arrows = qtdlg_widget(win("sp", "cwnd2"));
    ASSERT_NE(arrows, nullptr);
    QList<QToolButton*> b = arrows->findChildren<QToolButton*>();
    ASSERT_EQ(b.size(), 2);
    QTest::mouseClick(b[0], Qt::LeftButton);
    EXPECT_EQ(number("sp"), 6);
    EXPECT_EQ(field->text(), "6");
    QTest::mouseClick(b[1], Qt::LeftButton);
    EXPECT_EQ(number("sp"), 5);
}

TEST_F(DialogWindowTest, VariablePopupOpensWithDownAndEscapeClosesItAlone)
{
    ASSERT_EQ(kern_exec_text("clear"), 0);
    ASSERT_EQ(kern_exec_text("quietly set obs 2"), 0);
    ASSERT_EQ(kern_exec_text("generate price = 1"), 0);
    ASSERT_EQ(kern_exec_text("generate mpg = 2"), 0);
    show("  VARLIST vl 10 10 200 .\n");
    QWidget* edit = qtdlg_widget((dlgw_handle)dlgw_prop(win("vl"), "edit"));
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Down);
    QWidget* popup = qtdlg_widget(dlg_varpopup_frame());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    auto* list = popup->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "mpg");
    // Typing goes on in the field while the popup is open.
    QTest::keyClicks(popup, "p");
    EXPECT_EQ(value("vl"), "p");
    // Down in the open popup moves the highlight; Enter chooses the row.
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(value("vl"), "p mpg") << "a chosen name goes in after a blank";
    EXPECT_TRUE(popup->isVisible()) << "a VARLIST popup stays open for more names";
    // A click on a row chooses it too.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row_centre(list, 0));
    EXPECT_EQ(value("vl"), "p mpg price");
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    ASSERT_NE(box(), nullptr) << "Escape closed the popup, not the dialog";
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(ring(), "");
    ASSERT_EQ(kern_exec_text("clear"), 0);
}

TEST_F(DialogWindowTest, KeysNavigateAndPressTheDefaultButtons)
{
    show("  EDIT e1 10 10 100 20\n  EDIT e2 10 40 100 20\n",
         "DIALOG second, tabtitle(\"Second\")\nBEGIN\n  EDIT e3 10 10 100 20\nEND\n"
         "PROGRAM command\nBEGIN\n  put \"display 1\"\nEND\n");
    dlgw_handle e1 = win("e1"), e2 = win("e2");
    EXPECT_EQ(dlgw_focus(), e1);
    QTest::keyClick(widget("e1"), Qt::Key_Tab);
    EXPECT_EQ(dlgw_focus(), e2);
    QTest::keyClick(widget("e2"), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(dlgw_focus(), e1);
    QTabBar* tabs = box()->findChild<QTabBar*>();
    QTest::keyClick(widget("e1"), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(dbl("t_dlg._dlg_activetab"), 1);
    QTest::keyClick(qtdlg_widget(dlgw_focus()), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Shift+Enter submits and keeps the box; Enter presses OK and closes it.
    ASSERT_EQ(kern_exec_text(".t_dlg.ok1.uaction = \"command\""), 0);
    ASSERT_EQ(kern_exec_text(".t_dlg.sub1.uaction = \"command\""), 0);
    QTest::keyClick(widget("e1"), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(ring(), "display 1\r");
    ASSERT_NE(box(), nullptr);
    QTest::keyClick(widget("e1"), Qt::Key_Return);
    EXPECT_EQ(ring(), "display 1\r");
    EXPECT_EQ(box(), nullptr);
}

// A button whose target is cmdwin puts its command into the Command window,
// replacing what it holds, and runs nothing.
TEST_F(DialogWindowTest, ACmdwinTargetFillsTheCommandWindowAndRunsNothing)
{
    show("  EDIT e1 10 10 100 20\n", "PROGRAM command\nBEGIN\n  put \"display \" main.e1\nEND\n",
         "OK ok1\nCANCEL can1\nSUBMIT sub1, target(cmdwin)\n");
    ASSERT_EQ(kern_exec_text(".t_dlg.sub1.uaction = \"command\""), 0);
    QTest::keyClicks(widget("e1"), "7");
    static std::string filled;
    filled = "<none>";
    gui_frontend fe = *g_gui_frontend;
    fe.cmdwin_replace_text = [](const char* text) { filled = text; };
    const gui_frontend* before = g_gui_frontend;
    gui_frontend_install(&fe);
    QTest::keyClick(widget("e1"), Qt::Key_Return, Qt::ShiftModifier);
    gui_frontend_install(before);
    EXPECT_EQ(filled, "display 7");
    EXPECT_EQ(ring(), "") << "nothing runs";
    EXPECT_NE(box(), nullptr) << "Submit keeps the box";
}

TEST_F(DialogWindowTest, EscapeCancelsAndTheTitleBarCloseRunsCancel)
{
    show("  EDIT e1 10 10 100 20\n");
    QTest::keyClick(widget("e1"), Qt::Key_Escape);
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(ring(), "");
    show("  EDIT e1 10 10 100 20\n");
    box()->close();
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(ring(), "");
}

// The box given the keyboard back without a control (as when a message box
// over it closes) hands it to the control that had it last, so that Escape
// then presses Cancel at once.
TEST_F(DialogWindowTest, TheBoxGivenTheKeyboardBackPutsItIntoTheLastFocusedControl)
{
    show("  EDIT e1 10 10 100 20\n  EDIT e2 10 40 100 20\n");
    box()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box()));
    QTest::keyClick(widget("e1"), Qt::Key_Tab);
    ASSERT_EQ(dlgw_focus(), win("e2"));
    box()->setFocus(Qt::ActiveWindowFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(dlgw_focus(), win("e2"));
    EXPECT_EQ(QApplication::focusWidget(), widget("e2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(box(), nullptr);
}

TEST_F(DialogWindowTest, ATypedAndClickedDialogSubmitsWhatGetSubmitShows)
{
    show("  VARLIST vl 10 10 200 ., label(Variables)\n"
         "  CHECKBOX ck 10 40 100 20, label(Detail) option(detail)\n",
         "PROGRAM command\nBEGIN\n  put \"summarize \"\n  varlist main.vl\n  beginoptions\n"
         "  option main.ck\n  endoptions\nEND\n");
    ASSERT_EQ(kern_exec_text(".t_dlg.ok1.uaction = \"command\""), 0);
    ASSERT_EQ(kern_exec_text(".t_dlg.sub1.uaction = \"command\""), 0);
    QWidget* edit = qtdlg_widget((dlgw_handle)dlgw_prop(win("vl"), "edit"));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "price mpg");
    QTest::mouseClick(widget("ck"), Qt::LeftButton);
    ASSERT_EQ(kern_exec_text(".t_dlg.create STRING s"), 0);
    ASSERT_EQ(kern_exec_text(".t_dlg.GetSubmit s"), 0);
    EXPECT_EQ(str("t_dlg.s.value"), "summarize price mpg, detail");
    QPushButton* ok = qobject_cast<QPushButton*>(qtdlg_widget(dlg_blob_handle("cwnd", obj("t_dlg.ok1"))));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(ring(), "summarize price mpg, detail\r");
    EXPECT_EQ(box(), nullptr);
}

TEST_F(DialogWindowTest, StaticsTooltipsAndTheBrowseFieldsTabOrder)
{
    show("  GROUPBOX gb 5 5 250 60, label(Group)\n"
         "  HLINK hl 10 80 100 ., label(\"Open it\")\n"
         "  FRAME fr 10 110 100 30\n"
         "  TEXTBOX tb 120 110 100 40, label(\"Read only\")\n"
         "  EDIT tip 10 150 100 20, tooltip(\"Type here\")\n"
         "  FILE fn 10 20 200 20, label(Browse...)\n");
    // Under visual styles the group box's caption is a label of its own.
    EXPECT_NE(widget<QGroupBox>("gb"), nullptr);
    auto* link = widget<QLabel>("hl");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().contains("<a ")) << link->text().toStdString();
    auto* tb = widget<QPlainTextEdit>("tb");
    ASSERT_NE(tb, nullptr);
    EXPECT_TRUE(tb->isReadOnly());
    EXPECT_EQ(tb->toPlainText(), "Read only");
    EXPECT_EQ(widget("tip")->toolTip(), "Type here");
    EXPECT_EQ(widget("tip")->toolTipDuration(), 30000);
    // Tab in the file field goes to its button, Shift+Tab on the button back.
    dlgw_handle field = win("fn", "cwnd2"), button = win("fn");
    dlgw_set_focus(field);
    QTest::keyClick(qtdlg_widget(field), Qt::Key_Tab);
    EXPECT_EQ(dlgw_focus(), button);
    QTest::keyClick(qtdlg_widget(button), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(dlgw_focus(), field);
}

// A text's "&" marks its mnemonic: the letter is shown underlined, not the
// "&", and Alt with the letter puts the keyboard into the control after the
// text (the file field's edit when that comes next); "&&" shows one "&".
TEST_F(DialogWindowTest, ATextsMnemonicShowsUnderlinedAndAltLetterFocusesTheNextControl)
{
    show("  EDIT first 10 10 100 20\n"
         "  TEXT tt 10 40 100 ., label(\"&Title:\")\n"
         "  EDIT title 10 60 100 20\n"
         "  TEXT tf 10 90 100 ., label(\"Fi&le && path:\")\n"
         "  FILE fn 10 110 200 20, label(Browse...)\n");
    box()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box()));
    auto* tt = widget<QLabel>("tt");
    ASSERT_NE(tt, nullptr);
    // The label draws its text with the mnemonic: it has a buddy, so "&"
    // is not drawn as a character.
    EXPECT_NE(tt->buddy(), nullptr) << "the \"&\" of \"&Title:\" is drawn as it stands";
    EXPECT_EQ(dlgw_focus(), win("first"));
    QTest::keyClick(widget("first"), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(dlgw_focus(), win("title"));
    EXPECT_EQ(value("first"), "") << "the letter was typed into the field that had the keyboard";
    QTest::keyClick(widget("title"), Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(dlgw_focus(), win("fn", "cwnd2"));
    EXPECT_EQ(value("title"), "");
}

namespace {

struct tree_seen {
    int notes = 0;
};
tree_seen g_tree_seen;

intptr_t tree_parent_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (msg == DLGW_M_NOTIFY && a == DLGW_N_TREE_SELCHANGED) ++g_tree_seen.notes;
    return dlgw_default_proc(h, msg, a, b);
}

}  // namespace

TEST_F(DialogWindowTest, TreeRowsFollowTheRecordAndAUserSelectionReachesTheLayer)
{
    g_tree_seen = {};
    dlgw_handle top = dlgw_create(DLGW_BOX, "resourceclass", "Tree", DLGW_S_CAPTION, {10, 10, 300, 300}, 0, 0,
                                  tree_parent_proc, nullptr);
    dlgw_handle tree = dlgw_create(DLGW_TREE, "SysTreeView32", "", DLGW_S_CHILD, {5, 5, 200, 200}, top, 1, nullptr,
                                   nullptr);
    dlgw_show(top, true);
    dlgw_show(tree, true);
    int fn = dlgw_tree_insert(tree, -1, "Functions", 1);
    int math = dlgw_tree_insert(tree, fn, "Math", 2);
    dlgw_tree_insert(tree, -1, "Operators", 3);
    dlgw_tree_insert(tree, fn, "String", 4);
    auto* t = qobject_cast<QTreeWidget*>(qtdlg_widget(tree));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->topLevelItemCount(), 2);
    EXPECT_EQ(t->topLevelItem(0)->text(0), "Functions");
    ASSERT_EQ(t->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(t->topLevelItem(0)->child(1)->text(0), "String");
    EXPECT_EQ(t->topLevelItem(1)->text(0), "Operators");
    // The user's selection goes through the layer and tells the parent.
    t->setCurrentItem(t->topLevelItem(0)->child(0));
    EXPECT_EQ(dlgw_item_cursel(tree), math);
    EXPECT_EQ(g_tree_seen.notes, 1);
    // A program's selection shows without a second notice from the widget.
    dlgw_tree_select(tree, 3);
    EXPECT_EQ(t->currentItem()->text(0), "Operators");
    EXPECT_EQ(g_tree_seen.notes, 2);
    dlgw_destroy(top);
}

// A row wider than the tree is shown whole: the tree scrolls sideways
// instead of cutting the name.
TEST_F(DialogWindowTest, ATreeRowWiderThanTheTreeIsShownWhole)
{
    dlgw_handle top = dlgw_create(DLGW_BOX, "resourceclass", "Tree", DLGW_S_CAPTION, {10, 10, 300, 300}, 0, 0,
                                  tree_parent_proc, nullptr);
    dlgw_handle tree = dlgw_create(DLGW_TREE, "SysTreeView32", "", DLGW_S_CHILD, {5, 5, 60, 120}, top, 1, nullptr,
                                   nullptr);
    dlgw_show(top, true);
    dlgw_show(tree, true);
    const int est = dlgw_tree_insert(tree, -1, "Estimation results", 1);
    dlgw_tree_insert(tree, est, "Scalars", 2);
    auto* t = qobject_cast<QTreeWidget*>(qtdlg_widget(tree));
    ASSERT_NE(t, nullptr);
    QApplication::processEvents();
    const int text_w = t->fontMetrics().horizontalAdvance("Estimation results");
    EXPECT_GE(t->visualItemRect(t->topLevelItem(0)).width(), text_w)
        << "the name is cut";
    EXPECT_EQ(t->textElideMode(), Qt::ElideNone);
    dlgw_destroy(top);
}

TEST_F(DialogWindowTest, NamesFromTheVariablesPaneGoIntoTheFocusedVariableField)
{
    show("  VARLIST vl 10 10 200 .\n"
         "  VARNAME vn 10 40 200 ., default(mpg)\n");
    QWidget* list_edit = qtdlg_widget((dlgw_handle)dlgw_prop(win("vl"), "edit"));
    QWidget* name_edit = qtdlg_widget((dlgw_handle)dlgw_prop(win("vn"), "edit"));
    ASSERT_TRUE(list_edit && name_edit);
    QTest::mouseClick(list_edit, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(g_var_paste_target.window, list_edit);
    g_var_paste_target.insert("price", g_var_paste_target.window);
    g_var_paste_target.insert(" weight", g_var_paste_target.window);
    EXPECT_EQ(value("vl"), "price weight");
    // A VARNAME field is replaced, not extended.
    QTest::mouseClick(name_edit, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(g_var_paste_target.window, name_edit);
    g_var_paste_target.insert(" rep78", g_var_paste_target.window);
    EXPECT_EQ(value("vn"), "rep78");
    // The box gone, its fields are nobody's paste target.
    QTest::keyClick(name_edit, Qt::Key_Escape);
    EXPECT_EQ(g_var_paste_target.window, nullptr);
}

TEST_F(DialogWindowTest, EditMenuCopyAndPasteReachTheFocusedField)
{
    show("  EDIT ed 10 10 100 20\n  EDIT other 10 40 100 20\n");
    auto* ed = widget<QLineEdit>("ed");
    QTest::keyClicks(ed, "abc");
    ed->selectAll();
    ASSERT_NE(g_menu_targets.copy, nullptr);
    g_menu_targets.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "abc");
    dlgw_set_focus(win("other"));
    g_menu_targets.paste();
    EXPECT_EQ(value("other"), "abc");
    EXPECT_EQ(widget<QLineEdit>("other")->text(), "abc");
}

// The Edit menu opened over a focused dialog field greys Copy until the user
// selects text in the field and Paste while the clipboard holds no text.
TEST_F(DialogWindowTest, EditMenuItemsFollowTheFieldsSelectionAndTheClipboard)
{
    show("  EDIT ed 10 10 100 20\n");
    auto* ed = widget<QLineEdit>("ed");
    QTest::keyClicks(ed, "price");
    QApplication::clipboard()->clear();
    EXPECT_FALSE(mdsp_enabled(MID_COPY));
    EXPECT_FALSE(mdsp_enabled(MID_PASTE));
    ed->setSelection(1, 3);
    QApplication::clipboard()->setText("weight");
    EXPECT_TRUE(mdsp_enabled(MID_COPY));
    EXPECT_TRUE(mdsp_enabled(MID_PASTE));
    ed->deselect();
    EXPECT_FALSE(mdsp_enabled(MID_COPY));
    // the field's text and caret are the user's, untouched by the record
    EXPECT_EQ(ed->text(), "price");
    EXPECT_EQ(ed->cursorPosition(), 4);
}

// A box shown again after Cancel makes new windows for its controls: a
// check box whose click-off action, run as its window is made, disables an
// edit that comes after it reaches no window of the last showing, and the
// edit's new widget opens disabled.
TEST_F(DialogWindowTest, ABoxShownAgainAfterCancelGetsNewWindowsInTheStateItsActionsSet)
{
    const char* controls = "  CHECKBOX ck 10 10 120 20, label(Off disables) onclickoff(script off)\n"
                           "  EDIT ed 10 40 120 20\n";
    const char* blocks = "SCRIPT off\nBEGIN\n  main.ed.disable\nEND\n";
    show(controls, blocks);
    EXPECT_FALSE(widget("ed")->isEnabled());
    ASSERT_EQ(kern_exec_text(".t_dlg.Cancel"), 0);
    QApplication::processEvents();
    ASSERT_EQ(kern_exec_text(".t_dlg.main.ed.enable"), 0);
    show(controls, blocks);
    ASSERT_NE(widget("ed"), nullptr);
    EXPECT_FALSE(widget("ed")->isEnabled());
    EXPECT_TRUE(widget("ck")->isEnabled());
}

// A button's insert goes in place of the text the user selected in the
// field before clicking the button, whichever way the selection was made:
// the selection reaches the control's iStart and iEnd when the field loses
// the keyboard, not only its caret.
TEST_F(DialogWindowTest, InsertReplacesTheSelectionTheFieldHadWhenItLostTheKeyboard)
{
    struct way { const char* name; Qt::Key from; Qt::Key step; };
    for (way w : {way{"forward", Qt::Key_Home, Qt::Key_Right}, way{"backward", Qt::Key_End, Qt::Key_Left}}) {
        SCOPED_TRACE(w.name);
        show("  EDIT ed 10 10 120 20\n  BUTTON ins 10 40 60 20, label(Ins) onpush(script ins)\n",
             "SCRIPT ins\nBEGIN\n  main.ed.insert \"x\"\nEND\n");
        auto* ed = widget<QLineEdit>("ed");
        ASSERT_EQ(kern_exec_text(".t_dlg.main.ed.setvalue \"abcd\""), 0);
        QApplication::processEvents();
        ASSERT_EQ(ed->text(), "abcd");
        QTest::mouseClick(ed, Qt::LeftButton);
        QTest::keyClick(ed, w.from);
        QTest::keyClick(ed, w.step);
        QTest::keyClick(ed, w.step, Qt::ShiftModifier);
        QTest::keyClick(ed, w.step, Qt::ShiftModifier);
        ASSERT_EQ(ed->selectedText(), "bc");
        QTest::mouseClick(widget("ins"), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(value("ed"), "axd");
        EXPECT_EQ(ed->text(), "axd");
        EXPECT_EQ(dbl("t_dlg.main.ed.iStart"), 2);
        EXPECT_EQ(dbl("t_dlg.main.ed.iEnd"), 4);
        ASSERT_EQ(kern_exec_text("_dialog discard t_dlg"), 0);
        QApplication::processEvents();
    }
}

namespace {

struct ticking {
    int ticks = 0;
    volatile uint8_t running = 1;
};
ticking g_ticking;

intptr_t ticking_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (msg == DLGW_M_TIMER && a == 7 && ++g_ticking.ticks == 2) {
        dlgw_kill_timer(h, 7);
        g_ticking.running = 0;
    }
    return dlgw_default_proc(h, msg, a, b);
}

}  // namespace

TEST_F(DialogWindowTest, TimersTickFromQtAndTheModalLoopRunsUntilItsFlagDrops)
{
    g_ticking = {};
    dlgw_handle w = dlgw_create(DLGW_BOX, "resourceclass", "Ticks", DLGW_S_CAPTION, {0, 0, 100, 100}, 0, 0,
                                ticking_proc, nullptr);
    dlgw_set_timer(w, 7, 5);
    ASSERT_NE(g_dlgw_hooks.modal_loop, nullptr);
    g_dlgw_hooks.modal_loop(w, &g_ticking.running);
    EXPECT_EQ(g_ticking.ticks, 2);
    EXPECT_FALSE(dlgw_has_timer(w, 7));
    dlgw_destroy(w);
}

TEST_F(DialogWindowTest, SimpleCombosLinksAndTheSmallStandardButtons)
{
    show("  COMBOBOX sc 10 10 120 80, contents(letters)\n"
         "  HLINK hl 10 100 100 ., label(\"Open it\") onpush(script pushed)\n",
         std::string(LISTS) + SCRIPTS, "OK ok1\nCANCEL can1\nHELP hlp\nCOPY cpy\n");
    // The simple form: a field with its list always shown below it.
    QWidget* sc = widget("sc");
    ASSERT_NE(sc, nullptr);
    EXPECT_EQ(qobject_cast<QComboBox*>(sc), nullptr);
    auto* list = sc->findChild<QListWidget*>();
    auto* field = qobject_cast<QLineEdit*>(qtdlg_widget((dlgw_handle)dlgw_prop(win("sc"), "edit")));
    ASSERT_TRUE(list && field);
    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 3);
    EXPECT_GE(list->geometry().top(), field->geometry().bottom());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row_centre(list, 2));
    EXPECT_EQ(value("sc"), "c");
    EXPECT_EQ(field->text(), "c");
    field->selectAll();
    QTest::keyClicks(field, "typed");
    EXPECT_EQ(value("sc"), "typed");

    const std::string start = log();
    QTest::mouseClick(widget("hl"), Qt::LeftButton);
    EXPECT_EQ(log(), start + "p");

    // Help and Copy: buttons at the left that draw their own pictures in the
    // themed look, carrying their tooltips.
    QStringList tips;
    const struct { const char* name; int btnid; } small[] = {{"t_dlg.hlp", DLG_BTNID_HELP},
                                                             {"t_dlg.cpy", DLG_BTNID_COPY}};
    for (const auto& b : small) {
        auto* pb = qobject_cast<qtdlg_std_button*>(qtdlg_widget(dlg_blob_handle("cwnd", obj(b.name))));
        ASSERT_NE(pb, nullptr) << b.name;
        EXPECT_EQ(pb->btnid(), b.btnid) << b.name;
        EXPECT_TRUE(pb->themed()) << b.name;
        tips << pb->toolTip();
        EXPECT_LT(pb->geometry().left(), 60) << b.name;
    }
    EXPECT_EQ(tips, QStringList({"Help", "Copy Command to Clipboard"}));
}

namespace {

// The Expression builder on the screen, or null.
QDialog* open_builder()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Expression builder") return qobject_cast<QDialog*>(w);
    return nullptr;
}

// The builder's expression field (its one text field that is not read-only).
QPlainTextEdit* builder_expression(QDialog* builder)
{
    for (QPlainTextEdit* e : builder->findChildren<QPlainTextEdit*>())
        if (!e->isReadOnly()) return e;
    return nullptr;
}

}  // namespace

TEST_F(DialogWindowTest, TheExpressionBuilderRunsInItsOwnLoopOverTheBox)
{
    show("  EXP ex 10 10 250 ., label(Create...)\n");
    bool seen = false, tree_filled = false;
    QTimer::singleShot(0, [&] {
        QDialog* builder = open_builder();
        if (!builder) return;
        seen = builder->parentWidget() == box();
        auto* tree = builder->findChild<QTreeWidget*>();
        tree_filled = tree && tree->topLevelItemCount() > 0;
        QPlainTextEdit* expr = builder_expression(builder);
        if (expr) QTest::keyClicks(expr, "price*2");
        for (QPushButton* b : builder->findChildren<QPushButton*>())
            if (b->text() == "OK") QTest::mouseClick(b, Qt::LeftButton);
    });
    QTest::mouseClick(widget("ex"), Qt::LeftButton);
    EXPECT_TRUE(seen) << "the builder is a window of the box";
    EXPECT_TRUE(tree_filled);
    EXPECT_EQ(value("ex"), "price*2");
    EXPECT_EQ(widget<QLineEdit>("ex", "cwnd2")->text(), "price*2");
}

// The builder's pads insert at the caret and leave it after what they put
// in, so that typing goes on after them; "( )" leaves the blank between the
// parentheses selected. A letter outside ASCII before them counts as one.
TEST_F(DialogWindowTest, TheBuildersPadsInsertAtTheCaret)
{
    show("  EXP ex 10 10 250 ., label(Create...)\n");
    QString typed;
    QTimer::singleShot(0, [&] {
        QDialog* builder = open_builder();
        if (!builder) return;
        QPlainTextEdit* expr = builder_expression(builder);
        auto pad = [builder](const char* caption) {
            for (QPushButton* b : builder->findChildren<QPushButton*>())
                if (b->text() == caption) return QTest::mouseClick(b, Qt::LeftButton);
            ADD_FAILURE() << "no pad " << caption;
        };
        if (!expr) return;
        // A key whose text is a letter outside ASCII, then y.
        QTest::sendKeyEvent(QTest::Click, expr, Qt::Key_Eacute, QString::fromUtf8("\xC3\xA9"), Qt::NoModifier);
        QTest::keyClicks(expr, "y");
        pad(">");
        QTest::keyClicks(expr, "9");
        pad("( )");
        QTest::keyClicks(expr, "x");
        // A click moves the caret: the next pad goes there.
        QTextCursor c = expr->textCursor();
        c.setPosition(1);
        expr->setTextCursor(c);
        pad("-");
        typed = expr->toPlainText();
        pad("OK");
    });
    QTest::mouseClick(widget("ex"), Qt::LeftButton);
    EXPECT_EQ(typed, QString::fromUtf8("\xC3\xA9-y>9(x)"));
    EXPECT_EQ(value("ex"), "\xC3\xA9-y>9(x)");
}

// A function or parameter double-clicked in the builder's list goes in with
// its argument selected, so that what is typed next replaces the argument.
TEST_F(DialogWindowTest, TheBuildersInsertedFunctionHasItsArgumentSelected)
{
    show("  EXP ex 10 10 250 ., label(Create...) parameter\n");
    QStringList typed;
    QTimer::singleShot(0, [&] {
        QDialog* builder = open_builder();
        if (!builder) return;
        QPlainTextEdit* expr = builder_expression(builder);
        auto* tree = builder->findChild<QTreeWidget*>();
        auto* list = builder->findChild<QListWidget*>();
        if (!expr || !tree || !list) return;
        // Picks the category (a leaf under a root, or a root) and double-clicks
        // the line, types over the selection and reads the expression.
        auto insert = [&](const QString& root, const QString& leaf, const QString& line, const char* keys) {
            QTreeWidgetItem* item = nullptr;
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                QTreeWidgetItem* r = tree->topLevelItem(i);
                if (r->text(0) != root) continue;
                item = r;
                for (int j = 0; j < r->childCount(); ++j)
                    if (r->child(j)->text(0) == leaf) item = r->child(j);
            }
            if (!item) return ADD_FAILURE() << "no category " << root.toStdString();
            tree->setCurrentItem(item);
            list->doItemsLayout();  // the rows' places, before the list is next painted
            const QList<QListWidgetItem*> rows = list->findItems(line, Qt::MatchExactly);
            if (rows.isEmpty()) return ADD_FAILURE() << "no line " << line.toStdString();
            const QPoint at = list->visualItemRect(rows.first()).center();
            // A double click begins with the click of its first press.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::keyClicks(expr, keys);
            typed << expr->toPlainText();
        };
        insert("Functions", "Mathematical", "abs()", "Z");
        expr->clear();
        insert("Parameters", "", "{xb: varlist}", "W");
        for (QPushButton* b : builder->findChildren<QPushButton*>())
            if (b->text() == "Cancel") QTest::mouseClick(b, Qt::LeftButton);
    });
    QTest::mouseClick(widget("ex"), Qt::LeftButton);
    EXPECT_EQ(typed, (QStringList{" abs(Z) ", " {xb:W} "}));
}

namespace {

// When the prompt comes back after a command typed in the Command window,
// an open dialog runs its ON_DOTPROMPT program.
TEST_F(DialogWindowTest, TheReturningPromptRunsTheDialogsDotPromptProgram)
{
    show("  EDIT ed 10 10 100 20\n", "PROGRAM ON_DOTPROMPT\nBEGIN\n  call main.ed.setvalue \"back\"\nEND\n");
    ASSERT_EQ(value("ed"), "");
    const unsigned char typed[] = "display 1\r";
    ASSERT_TRUE(gui_queue_push_bytes(typed, sizeof typed - 1));
    ASSERT_EQ(kern_next_line(0, 0), 0);
    EXPECT_STREQ(kern_line_buf, "display 1");
    EXPECT_EQ(value("ed"), "back");
    EXPECT_EQ(widget<QLineEdit>("ed")->text(), "back");
}

}  // namespace

namespace {

// A child box, modal (owned by the main window) or not, is a window transient
// for its parent box: the window manager keeps it in front of that box, also
// when the user clicks the parent box.
TEST_F(DialogWindowTest, AChildBoxStaysInFrontOfItsParentBox)
{
    std::ofstream(dir_ + "/kid.dlg") << "VERSION 12\nPOSITION . . 200 100\nOK ok2\nCANCEL can2\n"
                                     << "DIALOG m, label(\"Kid\")\nBEGIN\n  EDIT e 10 10 100 20\nEND\n";
    for (const char* how : {"", ", nomodal"}) {
        SCOPED_TRACE(how);
        show("  BUTTON b 10 10 100 20, label(Kid) onpush(script openkid)\n",
             std::string("SCRIPT openkid\nBEGIN\n  create CHILD kid") + how + "\nEND\n");
        QTest::mouseClick(widget<QPushButton>("b"), Qt::LeftButton);
        QApplication::processEvents();
        const char* name = dlg_member_string("_dlg_rsrcname", obj("t_dlg.kid"));
        ASSERT_NE(name, nullptr);
        QWidget* kid = qtdlg_widget(dlg_blob_handle("_dlg_hwnd", obj(name)));
        ASSERT_NE(kid, nullptr);
        ASSERT_NE(kid->windowHandle(), nullptr);
        EXPECT_EQ(kid->windowHandle()->transientParent(), box()->windowHandle());
        ASSERT_EQ(kern_exec_text((std::string(".") + name + ".Cancel").c_str()), 0);
        QApplication::processEvents();
        ASSERT_EQ(kern_exec_text(".t_dlg.Cancel"), 0);
        QApplication::processEvents();
        ASSERT_EQ(box(), nullptr);
    }
}

// A child box whose OK sends its command to a parent that lacks the property
// named for it: the line says so and the child box stays open for the user
// to correct, the parent open too with nothing queued.
TEST_F(DialogWindowTest, AChildsOkToAParentWithoutItsPropertyKeepsTheChildOpen)
{
    show("  EDIT ed 10 10 100 20\n");
    std::ofstream(dir_ + "/kid.dlg") << "VERSION 12\nPOSITION . . 200 100\nOK ok2\nCANCEL can2\n"
                                     << "DIALOG m, label(\"Kid\")\nBEGIN\n  EDIT e 10 10 100 20\nEND\n"
                                     << "PROGRAM command\nBEGIN\n  put \"from child\"\nEND\n";
    ASSERT_EQ(kern_exec_text("_dialog show kid"), 0);
    QApplication::processEvents();
    ASSERT_EQ(dlg_set_string_member("t_dlg", "_parent", obj("kid_dlg")), 0);
    ASSERT_EQ(dlg_set_string_member("x", "_dlg_cmdExitString", obj("kid_dlg")), 0);
    ASSERT_EQ(dlg_set_string_member("_parent", "target", obj("kid_dlg.ok2")), 0);
    ASSERT_EQ(dlg_set_string_member("command", "uaction", obj("kid_dlg.ok2")), 0);
    auto kid = [] { return qtdlg_widget(dlg_blob_handle("_dlg_hwnd", obj("kid_dlg"))); };
    ASSERT_NE(kid(), nullptr);
    auto* ok = qobject_cast<QPushButton*>(qtdlg_widget(dlg_blob_handle("cwnd", obj("kid_dlg.ok2"))));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_NE(kid(), nullptr);
    EXPECT_EQ(str("kid_dlg._dlg_CLSTODO"), "");
    EXPECT_NE(box(), nullptr);
    EXPECT_EQ(ring(), "");
    ASSERT_EQ(kern_exec_text(".kid_dlg.Cancel"), 0);
    QApplication::processEvents();
    EXPECT_EQ(kid(), nullptr);
}

}  // namespace
