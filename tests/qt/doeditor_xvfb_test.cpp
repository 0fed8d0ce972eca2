// The Do-file Editor on a real X display (run by ctest under xvfb-run with the
// xcb platform; skipped elsewhere): a coloured and folded do-file compared
// with the committed picture, and the keys of its commands as the X
// desktop's key bindings give them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <cstdlib>
#include <map>

#include "gui/models/doeditor/doedit_settings.h"
#include "gui/qt/doeditor/qt_doeditor.h"
#include "kernel/interp/kern_open.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "picture_match.h"

namespace {

TEST(DoEditorXvfb, ColouredDoFileMatchesTheCommittedPicture)
{
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    if (!out_main_ctx) {
        set_reset_defaults();
        kern_open_options opts{2048, 0};
        ASSERT_EQ(kern_open(&opts), 0);
    }
    qt_doedit_install();
    doedit_settings* s = gui_doedit_settings();
    s->syntax_colour = 1;
    s->fold = 1;
    gui_doedit_load_styles(s, 1);
    auto* f = new qt_doedit_frame();
    qt_doedit_view* v = f->new_document();
    const char text[] =
        "* a star comment\n"
        "/* block /* nested */ still */\n"
        "sysuse auto, clear  // line comment\n"
        "local n = 10\n"
        "forvalues i = 1/`n' {\n"
        "    display \"row `i'\" max(1, $scale) + 2.5e3\n"
        "    if `i' > 5 {\n"
        "        regress price mpg weight\n"
        "    }\n"
        "}\n"
        "display `\"say \"hi\"\"' ${g}x abs(-3)\n"
        "display \"not closed\n";
    v->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, text);
    v->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
    f->resize(640, 330);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    v->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    QTest::qWait(50);
    QApplication::processEvents();
    const QImage shot = v->grab().toImage();
    if (const char* out = std::getenv("ORVEX_QT_SHOTS")) shot.save(QString::fromUtf8(out) + "/doeditor_colours.png");
    EXPECT_TRUE(pictures_match(shot, QString::fromUtf8(ORVEX_QT_EXPECTED_DIR) + "/doeditor_colours.png"));
    v->setModified(false);
    f->close();
    QApplication::processEvents();
}

TEST(DoEditorXvfb, NoTwoCommandsShareAKeyAndRedoRedoesOnTheKeyItShows)
{
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    // Two actions of one window on the same key make the key ambiguous: it
    // then does neither. The X desktop's Redo key is Ctrl+Shift+Z, one of the
    // keys that do nothing in the editor.
    auto* f = new qt_doedit_frame();
    qt_doedit_view* v = f->new_document();
    std::map<QString, QString> owner;
    for (QAction* a : f->actions())
        for (const QKeySequence& k : a->shortcuts()) {
            const QString name = a->text().isEmpty() ? QString("(nothing)") : a->text();
            auto [it, fresh] = owner.emplace(k.toString(), name);
            EXPECT_TRUE(fresh) << k.toString().toStdString() << ": " << it->second.toStdString() << " and "
                               << name.toStdString();
        }
    f->show();
    f->activateWindow();
    v->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QTest::keyClicks(v, "abc");
    QTest::keyClick(v, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(v->bytes().toStdString(), "");
    QAction* redo = nullptr;
    for (QAction* a : f->actions())
        if (a->text() == "&Redo") redo = a;
    ASSERT_TRUE(redo && !redo->shortcut().isEmpty());
    QTest::keySequence(v, redo->shortcut());
    EXPECT_EQ(v->bytes().toStdString(), "abc") << "Redo's key " << redo->shortcut().toString().toStdString();
    delete f;
}

}  // namespace
