// The SEM Builder frame over the stand-in diagram model (tests/qt/sem_fixture.h):
// the frame the model's drawing opens, Save and Save As running the model's
// Save at once, Select All and the Open dialog's files reaching the model.
#include <gtest/gtest.h>

#include <QAction>

#include "graphics/render/device/gr_hooks.h"
#include "gui/qt/sem/sem_doc.h"
#include "gui/qt/sem/sem_view.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/interp/interp_hooks.h"
#include "tests/qt/sem_fixture.h"

namespace {

class SemFrameModel : public SemModelTest {
protected:
    void SetUp() override
    {
        saved_gr_ = g_gr_hooks;
        saved_interp_ = g_interp_hooks;
        saved_gui_ = g_gui_hooks;
        gui_sem_view_install();
        qt_sem_install();
        SemModelTest::SetUp();
        frame = gui_sem_find_frame(rec);
        ASSERT_NE(frame, nullptr) << "the model's drawing opened a frame";
        frame->resize(900, 600);
        frame->view()->rebuild();
        frame->view()->viewport()->repaint();
        settle();
    }
    void TearDown() override
    {
        for (qt_sem_frame* f : qt_sem_frames()) f->close_silently();
        settle();
        SemModelTest::TearDown();
        g_gr_hooks = saved_gr_;
        g_interp_hooks = saved_interp_;
        g_gui_hooks = saved_gui_;
    }
    qt_sem_frame* frame = nullptr;
    gr_hooks saved_gr_{};
    interp_hooks saved_interp_{};
    gui_hooks saved_gui_{};
};

TEST_F(SemFrameModel, SaveRunsAtOnceAndSaveAsAddsTheExtension)
{
    EXPECT_EQ(frame->view()->model()->objects.size(), 4u) << "the view holds the model's objects";
    g_semdoc_view.choose_save_path = [](sem_doc*, const std::string& proposed, std::string* out) {
        EXPECT_EQ(proposed, "d1");
        *out = "/tmp/fit";
        return true;
    };
    ASSERT_EQ(run("_sedi dirty d1 1"), 0);
    qt_sem_update_all();
    ASSERT_TRUE(frame->action(SEMCMD_SAVE)->isEnabled());
    frame->action(SEMCMD_SAVE)->trigger();
    ASSERT_EQ(received(), 1) << "nothing waits in the queue: Save ran at once";
    EXPECT_EQ(signal_text(1), "d1|Save|/tmp/fit.QVSEM|");
    EXPECT_EQ(frame->doc()->path, "/tmp/fit.QVSEM");
    EXPECT_EQ(frame->windowTitle(), "SEM Builder - /tmp/fit.QVSEM (d1)*") << "the model clears dirty itself";
    // Save again needs no dialog.
    g_semdoc_view.choose_save_path = nullptr;
    frame->action(SEMCMD_SAVE)->trigger();
    ASSERT_EQ(received(), 2);
    EXPECT_EQ(signal_text(2), "d1|Save|/tmp/fit.QVSEM|");
}

// Select All follows the objects the view holds: a fresh layout (a zoom)
// draws them anew, and the command is enabled again once they are drawn,
// without a tool key or a click first.
TEST_F(SemFrameModel, SelectAllIsEnabledOnceTheObjectsAreDrawnAgain)
{
    QAction* all = frame->action(SEMCMD_SELECT_ALL);
    for (int zoom : {150, 50, 100}) {
        ASSERT_TRUE(frame->view()->setZoom(zoom));
        frame->view()->viewport()->repaint();
        settle();
        EXPECT_TRUE(all->isEnabled()) << "after a zoom to " << zoom;
    }
}

TEST_F(SemFrameModel, SelectAllAndOpenedFilesReachTheModel)
{
    frame->action(40100)->trigger();
    run_queued();
    const int base = received();
    frame->update_ui();
    ASSERT_TRUE(frame->action(SEMCMD_SELECT_ALL)->isEnabled());
    frame->action(SEMCMD_SELECT_ALL)->trigger();
    semcmd_open_files({"/w/a.qvsem", "/w/b.qvsem", "/w/c.qvsem"});
    run_queued();
    ASSERT_EQ(received() - base, 4);
    EXPECT_EQ(signal_text(base + 1), "d1|Selected|0 1 2 3|select objects");
    EXPECT_EQ(signal_text(base + 2), "|Open|/w/a.qvsem|");
    EXPECT_EQ(signal_text(base + 4), "|Open|/w/c.qvsem|");
    EXPECT_EQ(frame->view()->model()->selection.size(), 4u);
    frame->update_ui();
    EXPECT_TRUE(frame->action(SEMCMD_DELETE)->isEnabled());
}

}  // namespace

#include <QTest>

#include <algorithm>

#include "gui/qt/menus/qt_cust_sheet.h"
#include "tests/qt/cust_sheet_check.h"

namespace {

// Customize from the Standard bar's context menu: Cancel changes nothing;
// OK puts Help > Example Diagrams first on the bar with large icons.
TEST_F(SemFrameModel, CustomizeArrangesTheStandardBar)
{
    cust_check::forget("SEM_Builder");
    cust_check::check_frame(frame->findChild<QToolBar*>("Standard"), "SEM_Builder", "Help", "Example Diagrams",
                            SEMCMD_HELP_EXAMPLES);
    // The zoom box is still on the bar, once.
    int boxes = 0;
    for (QAction* a : frame->findChild<QToolBar*>("Standard")->actions()) boxes += a->data().toInt() == SEMCMD_ZOOM_BOX;
    EXPECT_EQ(boxes, 1);
    cust_check::forget("SEM_Builder");
}

// The zoom and group boxes are the frame's own: the kept layout, read as a
// new frame reads it, puts them back where it lists them.
TEST_F(SemFrameModel, AKeptStandardBarKeepsTheZoomAndGroupBoxes)
{
    cust_check::forget("SEM_Builder");
    QToolBar* bar = frame->findChild<QToolBar*>("Standard");
    ASSERT_NE(bar, nullptr);
    std::vector<int> want = cust_check::bar_ids(bar);
    ASSERT_EQ(std::count(want.begin(), want.end(), (int)SEMCMD_ZOOM_BOX), 1);
    ASSERT_EQ(std::count(want.begin(), want.end(), (int)SEMCMD_GROUP_BOX), 1);
    ASSERT_TRUE(cust_check::run_sheet(bar, [](QDialog* dlg) {
        auto* list = dlg->findChild<QTreeWidget*>("customizeToolbar");
        ASSERT_NE(list, nullptr);
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Delete);
        dlg->accept();
    }));
    want.erase(want.begin());
    ASSERT_EQ(cust_check::bar_ids(bar), want);
    qt_cust_bars* bars = frame->findChild<qt_cust_bars*>();
    ASSERT_NE(bars, nullptr);
    bars->restore();
    EXPECT_EQ(cust_check::bar_ids(bar), want);
    // The boxes show in the sheet's list under their names.
    EXPECT_EQ(bars->caption_of(SEMCMD_GROUP_BOX).toStdString(), "Estimation Group");
    EXPECT_EQ(bars->caption_of(SEMCMD_ZOOM_BOX).toStdString(), "Zoom");
    cust_check::forget("SEM_Builder");
}

}  // namespace
