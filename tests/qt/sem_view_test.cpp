// The SEM Builder's diagram view offscreen over the stand-in diagram model:
// the picture with its canvas, grid and selection, clicks and drags turned
// into signal lines that the model receives as sent, zoom and scrolling,
// the text dialog and the Save signal run at once.
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

#include "graphics/render/gdi/gr_screen.h"
#include "gui/models/sem/sem_names.h"
#include "gui/models/sem/sem_signal.h"
#include "gui/qt/sem/sem_view.h"
#include "gui/qt/sem/sem_text_dialog.h"
#include "tests/qt/picture_match.h"
#include "tests/qt/sem_fixture.h"

static ::testing::Environment* const g_sem_kernel = ::testing::AddGlobalTestEnvironment(new PanesKernel);

namespace {

class SemViewTest : public SemModelTest {
protected:
    void SetUp() override
    {
        SemModelTest::SetUp();
        if (HasFatalFailure()) return;
        gui_sem_view_install();
        view = new SemView(rec);
        view->resize(700, 500);
        view->show();
        picture = view->viewport()->grab().toImage();
        settle();
    }
    void TearDown() override
    {
        delete view;
        SemModelTest::TearDown();
    }
    // A device point of the model's drawing (inches from the bottom left) in
    // view pixels.
    QPoint at(double x_in, double y_in) const
    {
        const sem_canvas& c = view->model()->canvas;
        return QPoint(sem_dev_to_px_x(c, x_in / rec->st.width * c.xextent),
                      sem_dev_to_px_y(c, y_in / rec->st.height * c.yextent));
    }
    QColor pixel(QPoint p) { return view->viewport()->grab().toImage().pixelColor(p); }

    SemView* view = nullptr;
    QImage picture;
};

}  // namespace

TEST_F(SemViewTest, PaintsTheCanvasTheDiagramAndTheSelection)
{
    const sem_canvas& c = view->model()->canvas;
    ASSERT_EQ(view->model()->objects.size(), 4u);
    EXPECT_GT(c.zoom, 0);
    // the grey window around the white canvas, the filled node on it
    ASSERT_LT(c.rect.b + 5, picture.height());
    EXPECT_EQ(picture.pixelColor(5, c.rect.b + 5), QColor(248, 248, 248));
    EXPECT_EQ(picture.pixelColor(at(1.5, 2.75)), QColor(220, 220, 220));
    // the canvas shows its grid under the diagram: both line colours appear
    int minor = 0, major = 0;
    for (int x = c.rect.l; x < c.rect.r; x++) {
        const QColor q = picture.pixelColor(x, at(0.5, 3.5).y());
        minor += q == QColor(230, 230, 255);
        major += q == QColor(191, 191, 255);
    }
    EXPECT_GT(minor, 10);
    EXPECT_GT(major, 3);
    // a selected node is outlined in the selection blue
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(1.5, 2.75));
    settle();
    const sem_rect box = view->model()->sel_rect;
    ASSERT_LT(box.l, box.r);
    EXPECT_EQ(pixel(QPoint(box.l, (box.t + box.b) / 2)), QColor(79, 128, 255));
}

TEST_F(SemViewTest, PictureMatchesTheExpected)
{
    // the diagram at the fit zoom with its grid, a node selected with handles
    ASSERT_EQ(run("_sedi resize d1 1"), 0);  // the model shows the handles
    ASSERT_TRUE(sem_handles_shown(view->model()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(1.5, 2.75));
    EXPECT_TRUE(pictures_match(view->viewport()->grab().toImage(),
                               QString(ORVEX_QT_EXPECTED_DIR) + "/sem_diagram.png"));
}

TEST_F(SemViewTest, ClicksAndDragsReachTheModelAsSent)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(4.5, 2.75));  // the oval
    std::vector<std::string> lines = run_queued();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "vima: sg__global.signal(\"d1\", \"Selected\", `\"1\"', \"select objects\")");
    ASSERT_EQ(received(), 1);
    EXPECT_EQ(signal_text(1), "d1|Selected|1|select objects");
    // the Observed Variable tool: a 10 x 10 drag sends release and press points
    view->setTool(SEM_TOOL_OBSERVED);
    rec->sem_observed_width = rec->st.xextent / 12;
    rec->sem_observed_height = rec->st.yextent / 12;
    const QPoint p = at(3, 3.5);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseMove(view->viewport(), p + QPoint(10, 10));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, p + QPoint(10, 10));
    lines = run_queued();
    ASSERT_EQ(lines.size(), 2u);  // the press deselected the oval first
    EXPECT_EQ(signal_text(2), "d1|Selected||select objects");
    const sem_canvas& c = view->model()->canvas;
    char want[200];
    std::snprintf(want, sizeof want, "d1|AddObserved|%f %f %f %f|Add observed variable",
                  sem_px_to_dev_x(c, p.x() + 10), sem_px_to_dev_y(c, p.y() + 10), sem_px_to_dev_x(c, p.x()),
                  sem_px_to_dev_y(c, p.y()));
    EXPECT_EQ(signal_text(3), want);
    // a path released on its start node sends nothing
    view->setTool(SEM_TOOL_PATH);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at(1.5, 2.75));
    QTest::mouseMove(view->viewport(), at(1.6, 2.8));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at(1.6, 2.8));
    EXPECT_TRUE(run_queued().empty());
}

TEST_F(SemViewTest, ArrowKeysMoveTheSelection)
{
    QTest::keyClick(view, Qt::Key_Right);  // nothing selected: nothing sent
    EXPECT_TRUE(run_queued().empty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(1.5, 2.75));
    run_queued();
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    run_queued();
    ASSERT_EQ(received(), 2);
    char want[120];
    std::snprintf(want, sizeof want, "d1|MovedBy|%f %f|move selection",
                  sem_px_to_dev_len(view->model()->canvas, 10), 0.0);
    EXPECT_EQ(signal_text(2), want);
}

TEST_F(SemViewTest, EscapedTextsArriveAsTyped)
{
    ASSERT_TRUE(gui_sem_text_ok(rec, false, 10, 20, "cost $x `y' and \"q\""));
    run_queued();
    ASSERT_EQ(received(), 2);
    EXPECT_EQ(signal_text(1), "d1|AddText|10 20 \"cost $x `y' and \"q\"\"|add text");
    EXPECT_EQ(signal_text(2), "d1|UpdateDlg|text|");
}

TEST_F(SemViewTest, SaveRunsAtOnce)
{
    EXPECT_EQ(gui_sem_save(rec, "/tmp/diagram one.qvsem"), 0);
    EXPECT_TRUE(run_queued().empty());
    ASSERT_EQ(received(), 1);
    EXPECT_EQ(signal_text(1), "d1|Save|/tmp/diagram one.qvsem|");
}

TEST_F(SemViewTest, ZoomAndScrolling)
{
    QSignalSpy shown(view, &SemView::zoomShown);
    const int fit = view->zoom();
    ASSERT_TRUE(view->setZoom(400));
    view->viewport()->grab();
    ASSERT_GE(shown.count(), 1);
    EXPECT_EQ(shown.last().at(0).toInt(), 400);
    const sem_canvas& c = view->model()->canvas;
    EXPECT_EQ(c.rect.r - c.rect.l, (int)std::lround(4.0 * 96 * rec->st.width));
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(view->setZoom(SEM_ZOOM_MAX));
    EXPECT_FALSE(view->setZoom(1000));  // 800 already
    EXPECT_EQ(view->zoom(), 800);
    // the wheel scrolls by whole notches of the minor grid spacing
    view->verticalScrollBar()->setValue(200);
    const int top = c.rect.t;
    QWheelEvent wheel(QPointF(50, 50), view->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_EQ(c.rect.t, top + sem_scroll_line(c));
    // Control with the wheel zooms: out from 800 to the next level down
    QWheelEvent zoom_out(QPointF(50, 50), view->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &zoom_out);
    EXPECT_EQ(view->zoom(), 400);
    // the objects follow the scroll: the node is hit where it is shown
    view->setZoom(fit);
    view->viewport()->grab();
    EXPECT_EQ(gui_sem_object_at(view->model(), at(1.5, 2.75).x(), at(1.5, 2.75).y()), 0);
}

// Fit in Window gives the same zoom whether or not scroll bars showed before.
TEST_F(SemViewTest, FitIsTheSameFromAZoomWithScrollBars)
{
    view->setZoom(SEM_ZOOM_FIT);
    view->viewport()->grab();
    const int fit = view->zoom();
    const QSize fitted = view->viewport()->size();
    for (int zoom : {150, 200, 400}) {
        ASSERT_TRUE(view->setZoom(zoom));
        view->viewport()->grab();
        settle();
        ASSERT_TRUE(view->horizontalScrollBar()->isVisible() || view->verticalScrollBar()->isVisible());
        view->setZoom(SEM_ZOOM_FIT);
        view->viewport()->grab();
        settle();
        EXPECT_EQ(view->zoom(), fit) << "from " << zoom;
        EXPECT_EQ(view->viewport()->size(), fitted) << "from " << zoom;
    }
}

TEST_F(SemViewTest, TextDialogAddsAText)
{
    view->setTool(SEM_TOOL_TEXT);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = dlg->windowTitle() == "Add text";
        auto* edit = dlg->findChild<QPlainTextEdit*>("sem_text_edit");
        if (edit) edit->setPlainText("first\nsecond");
        dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(3, 1.5));
    EXPECT_TRUE(seen);
    run_queued();
    ASSERT_EQ(received(), 2);
    const std::string t = signal_text(1);
    EXPECT_EQ(t.substr(0, 11), "d1|AddText|");
    EXPECT_NE(t.find("\"first\x1A" "second\"|add text"), std::string::npos);
}


TEST_F(SemViewTest, ModelOpensTheTextDialogToModify)
{
    std::string seen;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        auto* edit = dlg->findChild<QPlainTextEdit*>("sem_text_edit");
        seen = dlg->windowTitle().toStdString() + "|" + (edit ? edit->toPlainText().toStdString() : "");
        if (edit) edit->setPlainText("one\ntwo");
        dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_EQ(run("_sedi showdialog d1 sg__textedit"), 0);
    EXPECT_EQ(seen, "Modify text|");  // no text block text is known
    run_queued();
    ASSERT_EQ(received(), 2);
    EXPECT_EQ(signal_text(1), "d1|SetTextSelected|one\x1Atwo|modify text");
}
