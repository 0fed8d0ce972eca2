// The Results and Command windows over the interpreter's stores: output
// through the sink into the ring, the output line width from the window's
// width, scrolling, typing, the history, completion, function keys, Break,
// --more--, the clipboard copies and printing to PDF.
#include <gtest/gtest.h>

#include <QLabel>
#include <QApplication>
#include <QMdiSubWindow>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gui/models/command/cmdwin_model.h"
#include "gui/models/menus/menu_dispatch.h"
#include "gui/qt/results/command_window.h"
#include "gui/qt/results/pane_paint.h"
#include "gui/qt/results/results_print.h"
#include "gui/qt/results/results_host.h"
#include "gui/qt/results/results_view.h"
#include "gui/models/shell/placement.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_front.h"
#include "gui/qt/shell/qt_parts.h"
#include <QDockWidget>
#include "kernel/base/breakctl.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/ring.h"
#include "platform/fs.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kern_open.h"
#include "kernel/output/output.h"
#include "kernel/output/scrollback.h"
#include "kernel/system/settings/settings.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "platform/prefs.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>

namespace {

// Gives a test one Results view and one Command window, both built anew, with the interpreter's
// output led into the view's pane. Tests drive them with key and mouse events, or with run() and
// print(), then read the pane's fields, the keystroke queue or the clipboard. The interpreter,
// g_set and the output context are shared by the whole process, so a test that changes them has to
// put them back itself.
class ResultsWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The kernel opens once per process. Another suite in the same program may have opened it
        // already, which a non-null out_main_ctx shows.
        if (!out_main_ctx) {
            kern_open_options opts{2048, 0};
            ASSERT_EQ(kern_open(&opts), 0);
        }
    }
    void SetUp() override
    {
        ASSERT_EQ(gui_queue_alloc(), 0);
        ASSERT_FALSE(kern_review_init());
        // With more at 1 the output does not pause. Tests of the pause set it to 0 and put 1 back
        // before they end.
        g_set.more = 1;
        // The place in the history is a global that outlives the window. Without this reset the
        // first PageUp of a test could start from where an earlier test stopped.
        g_cmdwin_history = CMDWIN_NO_HISTORY;
        results_ = qt_results_make(nullptr);
        cmd_ = new qt_command_window(nullptr);
        pane_ = results_->pane();
        // A fresh ring for each test.
        out_sb_destroy(pane_->ring);
        // The old ring has just been destroyed, so the pane needs its new one before anything
        // prints, paints or counts lines. The font is then set again on the newly initialised
        // pane.
        gui_pane_init_results(pane_, out_sb_create(200000));
        results_->set_pane_font(results_->fonts().variant[0]);
        out_main_ctx->sink = qt_results_sink;
        // Sink and sink_data belong together: the sink is handed this pointer, so it has to be the
        // pane of the present test before the first print.
        out_main_ctx->sink_data = pane_;
        out_current_ctx = out_main_ctx;
        results_->resize(640, 300);
        results_->show();
        // Until the window is exposed its layout may not be final, and the tests read rows,
        // columns and viewport sizes that follow from it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(results_));
    }
    void TearDown() override
    {
        delete cmd_;
        delete results_;
        // The queue and the Break flag are globals. A key left over would be taken by the next
        // test's queued() or by its pause, and a pending Break could stop its first command.
        gui_queue_clear();
        g_break.pending = 0;
    }
    // A failed ASSERT here returns from run() alone: the test is marked as failed but goes on with
    // its next statement.
    void run(const std::string& cmd) { ASSERT_EQ(kern_exec_text(cmd.c_str()), 0) << cmd; }
    // Writes marked-up text straight to the output, past the interpreter, so directives in braces
    // take effect. The flush hands the sink what is still buffered, so the ring can be read as
    // soon as this returns.
    void print(const char* qmrk)
    {
        out_print_qmrk(qmrk);
        out_ctx_flush(out_main_ctx);
    }
    std::string line(int index)
    {
        std::string s;
        return gui_pane_line_text(pane_, index, &s) ? s : "<none>";
    }
    // What the keystroke queue holds, taken out.
    std::string queued()
    {
        std::string s;
        // gui_queue_take() gives a negative number once the queue is empty. Reading empties the
        // queue, so a second call shows just the keys queued since the first, and a call whose
        // result is dropped serves to drain it.
        for (int c; (c = gui_queue_take()) >= 0;) s += (char)c;
        return s;
    }
    qt_results_view* results_ = nullptr;
    qt_command_window* cmd_ = nullptr;
    text_pane* pane_ = nullptr;
};

TEST_F(ResultsWindowTest, WidthSetsTheOutputLineWidthAndOutputWrapsAtIt)
{
    // Fixed cells of 8 by 12 pixels make the expected columns independent of the font: a 400 pixel
    // viewport has room for 50 cells and the pane reports 49, a 2400 pixel one has room for 300
    // and it reports 299.
    gui_pane_set_metrics(pane_, 8, 12, 0);
    // resize() sets the outer size. Adding what the frame and scroll bar take, the view's width
    // less the viewport's, leaves the viewport itself at 400.
    results_->resize(400 + (results_->width() - results_->viewport()->width()), 300);
    QApplication::processEvents();
    EXPECT_EQ(results_->viewport()->width(), 400);
    EXPECT_EQ(pane_->columns, 49);
    EXPECT_EQ(out_main_ctx->width, 49);
    run("display \"" + std::string(60, 'x') + "\"");
    // Sixty characters at a width of 49 make two lines: 49 in the last but one, the other 11 in
    // the last. A finished line adds no empty line after it to the count.
    EXPECT_EQ(line(pane_->line_count - 2), std::string(49, 'x'));
    results_->resize(2400 + (results_->width() - results_->viewport()->width()), 300);
    QApplication::processEvents();
    EXPECT_EQ(pane_->columns, 299);
    // The output width follows the pane's columns up to 255. At 299 columns the pane is wider than
    // the lines the kernel writes.
    EXPECT_EQ(out_main_ctx->width, 255);
    results_->set_pane_font(results_->fonts().variant[0]);
}

TEST_F(ResultsWindowTest, PartialLinesJoinAndTheViewFollowsOutput)
{
    // Text without a line end, flushed by itself, already reaches the ring as an unfinished line.
    // The next print has to continue that line, so the count is 1 and not 2.
    out_print_text("abc");
    out_ctx_flush(out_main_ctx);
    print("def\n");
    EXPECT_EQ(pane_->line_count, 1);
    EXPECT_EQ(line(0), "abcdef");
    for (int i = 0; i < 100; i++) run("display " + std::to_string(i));
    results_->flush_paint();
    // At the bottom the last whole page is shown, so the first visible line is the line count less
    // the visible rows. The scroll bar counts in lines too and must hold the same value.
    EXPECT_EQ(pane_->top_line, pane_->line_count - pane_->rows);
    EXPECT_EQ(results_->verticalScrollBar()->value(), pane_->top_line);
    const int bottom = pane_->top_line;
    QTest::keyClick(results_, Qt::Key_PageUp);
    // A page is exactly the number of whole rows, with no line of overlap. The hundred lines
    // printed above leave room for a full page upwards, so the move is not cut short at the top.
    EXPECT_EQ(pane_->top_line, bottom - pane_->rows);
    QTest::keyClick(results_, Qt::Key_Home);
    EXPECT_EQ(pane_->top_line, 0);
    QTest::keyClick(results_, Qt::Key_End);
    EXPECT_EQ(pane_->top_line, bottom);
}

TEST_F(ResultsWindowTest, TheWheelScrollsALinePerFortyUnits)
{
    for (int i = 0; i < 100; i++) run("display " + std::to_string(i));
    results_->flush_paint();
    const int bottom = pane_->top_line;
    // The delta goes in as the angle delta, with an empty pixel delta. The event is sent straight
    // to the viewport, at its centre, so the pointer's real position does not matter.
    auto wheel = [&](int delta) {
        const QPointF at(results_->viewport()->width() / 2.0, results_->viewport()->height() / 2.0);
        QWheelEvent e(at, results_->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(results_->viewport(), &e);
    };
    // The move is the delta divided by 40 and cut towards zero: 79 gives 1 and 39 gives 0. The
    // remainder is not carried over, since the 39 left from 79 plus the next 39 would make 78 and
    // move one line. The order of the cases is therefore part of the test.
    const struct {
        int delta, moved;
    } cases[] = {{120, 3}, {40, 1}, {79, 1}, {39, 0}, {-80, -2}};
    for (const auto& c : cases) {
        const int before = pane_->top_line;
        wheel(c.delta);
        EXPECT_EQ(pane_->top_line, before - c.moved) << c.delta;
    }
    // The moves add up to 3 + 1 + 1 + 0 - 2 = 3 lines upwards. The downward case comes last, when
    // the view is five lines above the bottom and has room to move.
    EXPECT_EQ(pane_->top_line, bottom - 3);
}

TEST_F(ResultsWindowTest, TypingInResultsGoesToTheCommandWindow)
{
    // The key goes to the Results view, and the fixture has not connected the two windows: the
    // view has to reach the Command window without help from the test.
    QTest::keyClick(results_, Qt::Key_A);
    EXPECT_EQ(cmd_->toPlainText(), "a");
}

TEST_F(ResultsWindowTest, EnterQueuesTheTrimmedLineWhole)
{
    QTest::keyClicks(cmd_, "  summarize price  ");
    QTest::keyClick(cmd_, Qt::Key_Return);
    // Blanks at both ends go, the one inside stays, and a carriage return ends the command as the
    // Enter key would. The window is emptied once the line is queued.
    EXPECT_EQ(queued(), "summarize price\r");
    EXPECT_EQ(cmd_->toPlainText(), "");
    // A line that cannot fit is not queued in part.
    const std::string big(g_ring.capacity + 10, 'x');
    // The text is ten characters longer than the whole queue. Queuing the part that fits would
    // leave a cut-off command to be run, so the queue must stay empty.
    cmd_->setPlainText(QString::fromStdString(big));
    QTest::keyClick(cmd_, Qt::Key_Return);
    EXPECT_EQ(queued(), "");
}

TEST_F(ResultsWindowTest, HistoryAndShiftPaging)
{
    kern_review_add("first");
    kern_review_add("second");
    kern_review_add("third");
    // The first PageUp shows the newest command, "third", the second one "second". PageDown goes
    // back the same way, and one step past the newest leaves the window empty.
    QTest::keyClick(cmd_, Qt::Key_PageUp);
    QTest::keyClick(cmd_, Qt::Key_PageUp);
    EXPECT_EQ(cmd_->toPlainText(), "second");
    QTest::keyClick(cmd_, Qt::Key_PageDown);
    EXPECT_EQ(cmd_->toPlainText(), "third");
    QTest::keyClick(cmd_, Qt::Key_PageDown);
    EXPECT_EQ(cmd_->toPlainText(), "");

    for (int i = 0; i < 100; i++) run("display " + std::to_string(i));
    const int bottom = pane_->top_line;
    cmd_->setPlainText("kept");
    // With Shift the key pages the Results window although the Command window has the focus. The
    // typed text has to survive, since without Shift the same key would replace it with a history
    // entry.
    QTest::keyClick(cmd_, Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(pane_->top_line, bottom - pane_->rows);
    EXPECT_EQ(cmd_->toPlainText(), "kept");
}

TEST_F(ResultsWindowTest, TabCompletesVariableNames)
{
    run("clear");
    run("set obs 1");
    for (const char* v : {"price", "pricecat", "weight"}) run(std::string("generate ") + v + " = 1");
    // Two names begin with "pr", so Tab adds just what they share, "price", and no blank, because
    // "pricecat" is still possible. One name begins with "w", so it is completed and a blank
    // follows, ready for the next word.
    struct row {
        const char* typed;
        const char* after;
    } rows[] = {{"sum pr", "sum price"}, {"sum w", "sum weight "}};
    for (const row& r : rows) {
        cmd_->clear();
        QTest::keyClicks(cmd_, r.typed);
        QTest::keyClick(cmd_, Qt::Key_Tab);
        EXPECT_EQ(cmd_->toPlainText().toStdString(), r.after) << r.typed;
    }
    // With a selection Tab does nothing.
    cmd_->setPlainText("sum w");
    cmd_->selectAll();
    QTest::keyClick(cmd_, Qt::Key_Tab);
    EXPECT_EQ(cmd_->toPlainText(), "sum w");
    // The data belong to the shared interpreter, not to the fixture, and would still be there in
    // the next test.
    run("clear");
}

TEST_F(ResultsWindowTest, FunctionKeyMacrosInsertOrRun)
{
    // A semicolon at the end of a function key's macro stands for Enter: F5 queues "display 42"
    // with a carriage return and leaves the window empty. F6 has none, so its text is inserted and
    // nothing is queued.
    run("global F5 \"display 42;\"");
    run("global F6 \"describe\"");
    QTest::keyClick(cmd_, Qt::Key_F6);
    EXPECT_EQ(cmd_->toPlainText(), "describe");
    EXPECT_EQ(queued(), "");
    cmd_->clear();
    QTest::keyClick(cmd_, Qt::Key_F5);
    EXPECT_EQ(queued(), "display 42\r");
    EXPECT_EQ(cmd_->toPlainText(), "");
}

TEST_F(ResultsWindowTest, CtrlKRaisesBreak)
{
    // Break is allowed and the flag cleared first, so a nonzero value afterwards can have come
    // from the key alone.
    g_break.allowed = 1;
    g_break.pending = 0;
    QTest::keyClick(cmd_, Qt::Key_K, Qt::ControlModifier);
    EXPECT_NE(g_break.pending, 0);
    g_break.pending = 0;
}

TEST_F(ResultsWindowTest, MoreWaitTakesTypedKeysAndStaysOffWithTypedText)
{
    g_set.more = 0;
    // Text typed but not submitted: no wait.
    cmd_->setPlainText("sum");
    // A blank returned at once means that there was no wait. No key has been queued and no timer
    // set here, so a wait that did begin would have nothing to end it.
    EXPECT_EQ(qt_more_wait(), ' ');
    cmd_->clear();
    // The main window minimised: no wait.
    results_->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(qt_more_wait(), ' ');
    results_->setWindowState(Qt::WindowNoState);
    // A q typed during the wait goes to the queue, not into the window.
    QTimer::singleShot(20, cmd_, [this] { QTest::keyClick(cmd_, Qt::Key_Q); });
    EXPECT_EQ(qt_more_wait(), 'q');
    EXPECT_EQ(cmd_->toPlainText(), "");
    // The flag that marks a key wait must be down again, or later typing would still be taken for
    // an answer to the prompt.
    EXPECT_EQ(g_key_wait.key_wait, 0);
    g_set.more = 1;
}

TEST_F(ResultsWindowTest, MorePromptIsReplacedByTheNextLine)
{
    g_set.more = 0;
    gui_queue_push_byte(' ');  // a key already queued: the wait does not stop
    // Five rows against a page of three lines carry the output past a page end, where a prompt is
    // due. The loop below then looks through the whole ring, as a prompt that was not replaced
    // could stand in any line.
    out_main_ctx->page_length = 3;
    out_main_ctx->more_on = 1;
    for (int i = 0; i < 5; i++) run("display \"row " + std::to_string(i) + "\"");
    for (int i = 0; i < pane_->line_count; i++)
        EXPECT_EQ(line(i).find("--more--"), std::string::npos) << line(i);
    // The page length sits in the shared output context and would make later tests pause as well.
    out_main_ctx->page_length = 0;
    g_set.more = 1;
    // Throws away the key pushed above if it is still in the queue.
    queued();
}

TEST_F(ResultsWindowTest, ContextMenuOffersCopiesOnlyWithASelection)
{
    print("one\n");
    // The menu is built afresh at each call, because its entries depend on the selection at that
    // moment. The caller owns it, hence the delete.
    auto texts = [this] {
        QMenu* m = results_->build_context_menu();
        QStringList t;
        for (QAction* a : m->actions())
            if (!a->isSeparator()) t << a->text();
        delete m;
        return t;
    };
    // contains() on a string list compares whole entries, ampersand included, so "Copy Table as
    // &HTML" does not count as "&Copy".
    EXPECT_FALSE(texts().contains("&Copy"));
    qt_results_select_all();
    const QStringList with = texts();
    EXPECT_TRUE(with.contains("&Copy"));
    EXPECT_TRUE(with.contains("Copy Table as &HTML"));
    EXPECT_TRUE(with.contains("&Print..."));
}

TEST_F(ResultsWindowTest, ClipboardTextTableHtmlAndPicture)
{
    // Cells are divided by bars and padded with blanks. The plain copy keeps both, while the table
    // copies drop the bars and trim the cells. The cell "x<y & z" is there for the HTML copy,
    // which has to escape both special characters.
    print("    name |  mean\n x<y & z |   1.5\n abcdefg |   2.5\n");
    QTest::keyClick(results_, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(results_, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "    name |  mean\n x<y & z |   1.5\n abcdefg |   2.5\n");
    QTest::keyClick(results_, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "name\tmean\nx<y & z\t1.5\nabcdefg\t2.5\n");
    QTest::keyClick(results_, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const QMimeData* md = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(md->hasHtml());
    EXPECT_TRUE(md->html().contains("<tr><td>x&lt;y &amp; z</td><td>1.5</td></tr>")) << md->html().toStdString();
    // One selected line copies without a line end.
    pane_->sel_anchor_line = pane_->sel_end_line = 0;
    pane_->sel_anchor_col = 4;
    // The end column is part of the selection: columns 4 to 7 are the four letters of "name".
    pane_->sel_end_col = 7;
    QTest::keyClick(results_, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "name");

    // A picture of three lines, the selection starting mid-line.
    pane_->sel_anchor_line = 0, pane_->sel_anchor_col = 4;
    // The selection starts at column 4 and ends at column 1, yet the picture must hold three full
    // lines at the pane's whole width: it is made of lines, not of the selected cells.
    pane_->sel_end_line = 2, pane_->sel_end_col = 1;
    qt_results_copy(PANE_COPY_PICTURE);
    const QByteArray png = QApplication::clipboard()->mimeData()->data("image/png");
    QImage image;
    ASSERT_TRUE(image.loadFromData(png, "PNG"));
    EXPECT_EQ(image.height(), 3 * pane_->line_height);
    EXPECT_GE(image.width(), pane_->columns * pane_->char_width);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 255, 255));  // the printing background
}

TEST_F(ResultsWindowTest, DragSelectsWithTheMouse)
{
    print("abcdefghij\nklmnopqrst\n");
    pane_->follow_output = false;
    pane_->top_line = 0;
    const int lh = pane_->line_height, cw = pane_->char_width, m = pane_->left_margin;
    QWidget* vp = results_->viewport();
    // One pixel inside the cell of column 2, the "c", in the first row. The extra pixel keeps the
    // point off the boundary between two cells.
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(m + 2 * cw + 1, 2));
    // The event is built by hand so that it reports the left button as held, which makes the move
    // a drag. It ends in column 3 of the second row, the "n", and that cell is included:
    // "cdefghij" and "klmn" are copied, with a line end after the last line as the selection spans
    // two.
    QMouseEvent move(QEvent::MouseMove, QPointF(m + 3 * cw + 1, lh + 2), vp->mapToGlobal(QPointF(m + 3 * cw + 1, lh + 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(m + 3 * cw + 1, lh + 2));
    ASSERT_TRUE(pane_->has_selection);
    qt_results_copy(PANE_COPY_TEXT);
    EXPECT_EQ(QApplication::clipboard()->text(), "cdefghij\nklmn\n");
}

TEST_F(ResultsWindowTest, TheStatusBarShowsTheHoveredLinkAndEmptiesOffIt)
{
    // The Results window in its host, as the main frame holds it: the link
    // under the mouse is shown in the first part of the window's status bar,
    // and that part is emptied off the links and once the mouse has left.
    print("{search r(199):r(199);} plain text\n");
    pane_->follow_output = false;
    pane_->top_line = 0;
    QWidget frame;
    // The host takes the view in, and both hang below a frame that lives on the stack. The view
    // must be taken out again before the frame goes, or it would be deleted there and once more in
    // TearDown.
    auto* host = new qt_results_host(results_, &frame);
    frame.resize(640, 320);
    host->resize(640, 320);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    std::vector<std::string> seen;
    QLabel* part = host->status_part(RESULTS_STATUS_LINK);
    const int lh = pane_->line_height, cw = pane_->char_width, m = pane_->left_margin;
    QWidget* vp = results_->viewport();
    // Moves the mouse with no button down and notes what the status part then shows. The link's
    // visible text "r(199);" fills columns 0 to 6, so columns 1 and 2 are on it and column 12 lies
    // in "plain".
    auto move_to = [&](int col) {
        const QPointF at(m + col * cw + 1, lh / 2);
        QMouseEvent e(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
        seen.push_back(part->text().toStdString());
    };
    move_to(1);   // on the link
    move_to(12);  // on plain text
    move_to(2);   // on the link again
    // The last move left the mouse on the link, so the part still shows its text. If it is empty
    // now, the leave event emptied it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(vp, &leave);
    seen.push_back(part->text().toStdString());
    EXPECT_EQ(seen, (std::vector<std::string>{"search r(199)", "", "search r(199)", ""}));
    // The view goes back to the fixture, which deletes it.
    results_->setParent(nullptr);
}

TEST_F(ResultsWindowTest, PrintingToPdfReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int i = 1; i <= 5; i++) print(("printed line " + std::to_string(i) + "\n").c_str());
    struct row {
        bool selection;
        const char* present;
        const char* absent;
    } rows[] = {{false, "printed line 1", nullptr}, {true, "printed line 3", "printed line 5"}};
    for (const row& r : rows) {
        const QString pdf = dir.filePath(r.selection ? "sel.pdf" : "all.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        print_scheme rec;
        gui_print_scheme_init(&rec);
        rec.do_logo = false;
        pane_->sel_anchor_line = 1, pane_->sel_anchor_col = 3;
        pane_->sel_end_line = 2, pane_->sel_end_col = 0;
        pane_->has_selection = r.selection;
        ASSERT_EQ(qt_print_pane_job(pane_, &printer, &rec, r.selection), 0);
        // The PDF is read back with the pdftotext program, which has to be installed. The quotes
        // keep a path with blanks together in the shell.
        const std::string cmd = "pdftotext -layout '" + pdf.toStdString() + "' -";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string text;
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
        pclose(p);
        EXPECT_NE(text.find(r.present), std::string::npos) << text;
        if (r.absent) {
            EXPECT_EQ(text.find(r.absent), std::string::npos) << text;
            // Selected lines print whole.
            EXPECT_NE(text.find("printed line 2"), std::string::npos) << text;
        }
    }
}

// Runs pdftotext over a PDF: its text.
std::string pdf_text(const QString& pdf)
{
    const std::string cmd = "pdftotext -layout '" + pdf.toStdString() + "' -";
    FILE* p = popen(cmd.c_str(), "r");
    // When no process can be started the text is empty. Callers should therefore also look for a
    // text that must be there, not just for one that must be missing.
    if (!p) return "";
    std::string text;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    pclose(p);
    return text;
}

TEST_F(ResultsWindowTest, PrintingAFileAsTextOrQmrk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString src = dir.filePath("notes.txt");
    FILE* f = fopen(src.toUtf8().constData(), "w");
    ASSERT_NE(f, nullptr);
    fputs("first {bf:plain} line\nsecond line\n", f);
    // Closing writes the buffered text out, so the print job, which opens the file separately,
    // finds all of it.
    fclose(f);
    // Printed as plain text, the braces are characters like others and appear on paper. Otherwise
    // the directive is carried out and just its word "plain" is left.
    struct row {
        bool plain;
        const char* want;
    } rows[] = {{true, "first {bf:plain} line"}, {false, "first plain line"}};
    for (const row& r : rows) {
        const QString pdf = dir.filePath(r.plain ? "plain.pdf" : "qmrk.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        print_scheme rec;
        gui_print_scheme_init(&rec);
        rec.do_logo = false;
        // The job reads from a descriptor that the test opens and closes. A new one for each row
        // starts at the beginning of the file, where a used one would stand further on.
        const int fd = plat_open(src.toUtf8().constData(), PLAT_O_READ, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(qt_print_file_job(fd, r.plain, &printer, &rec), 0);
        plat_close(fd);
        const std::string text = pdf_text(pdf);
        EXPECT_NE(text.find(r.want), std::string::npos) << text;
        EXPECT_NE(text.find("second line"), std::string::npos) << text;
    }
}

TEST_F(ResultsWindowTest, PageHeaderNeedsARowOfTopMargin)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int i = 1; i <= 3; i++) print(("body line " + std::to_string(i) + "\n").c_str());
    // One inch of top margin has room for a row of text. 0.05 inches are 3.6 points, less than a
    // row, and the header is then left out while the body still prints.
    struct row {
        double top_inches;
        bool header_shown;
    } rows[] = {{1.0, true}, {0.05, false}};
    for (const row& r : rows) {
        const QString pdf = dir.filePath(QString("top%1.pdf").arg(r.top_inches));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        print_scheme rec;
        gui_print_scheme_init(&rec);
        rec.do_logo = false;
        rec.header = "Quarterly figures";
        rec.top_inches = r.top_inches;
        pane_->has_selection = false;
        ASSERT_EQ(qt_print_pane_job(pane_, &printer, &rec, false), 0);
        const std::string text = pdf_text(pdf);
        // This check also guards the next one: if the PDF could not be read, the text would be
        // empty and a missing header would look like the expected result.
        EXPECT_NE(text.find("body line 3"), std::string::npos) << text;
        EXPECT_EQ(text.find("Quarterly figures") != std::string::npos, r.header_shown) << text;
    }
}

TEST_F(ResultsWindowTest, PrinterPreferencesShowStoredMarginsAsNumbers)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // The preferences are led into a temporary directory, then reloaded so that values read
    // earlier do not remain. The test writes settings, and the user's own must stay as they are.
    setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
    pref_reload();
    // "abc" is not a number, so the left margin falls back to 1 inch and shows as "1.000". "0.25"
    // is one, and shows with three decimals as "0.250".
    gui_pref_set("abc", "qmrkprn", "dleft");
    gui_pref_set("0.25", "qmrkprn", "dtop");
    print_scheme rec;
    gui_print_scheme_init(&rec);
    QString left, top;
    // Both flags start as the opposite of what is expected, so the test fails if the timer finds
    // no dialog to look at.
    bool fixed_scheme_editable = true, custom_scheme_editable = false;
    // The dialog call below does not return until the dialog is closed, so its operation is queued
    // first and takes place once the dialog handles events.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QDialog*>(w);
            if (!d || !d->isVisible()) continue;
            left = d->findChild<QLineEdit*>("Left:")->text();
            top = d->findChild<QLineEdit*>("Top:")->text();
            // Only the custom schemes can be edited.
            fixed_scheme_editable = d->findChild<QPushButton*>("Error")->isEnabled();
            // The button is read before and after this change of scheme: disabled for the scheme
            // the dialog opens with, enabled for the first custom one.
            d->findChild<QComboBox*>()->setCurrentIndex(PRINT_CUSTOM_FIRST);
            custom_scheme_editable = d->findChild<QPushButton*>("Error")->isEnabled();
            d->findChild<QLineEdit*>("Right:")->setText("2");
            d->accept();
        }
    });
    EXPECT_EQ(qt_print_prefs_dialog(&rec, nullptr), 0);
    EXPECT_FALSE(fixed_scheme_editable);
    EXPECT_TRUE(custom_scheme_editable);
    EXPECT_EQ(rec.scheme, PRINT_CUSTOM_FIRST);
    EXPECT_EQ(left, "1.000");
    EXPECT_EQ(top, "0.250");
    EXPECT_EQ(rec.left_inches, 1.0);
    EXPECT_EQ(rec.right_inches, 2.0);
    char buf[32];
    // The margin typed as "2" must arrive in two places: as a number in the record and, with three
    // decimals, in the stored preferences.
    EXPECT_STREQ(gui_pref_get(sizeof buf, "qmrkprn", "dright", "", buf), "2.000");
    unsetenv("XDG_CONFIG_HOME");
    // The temporary directory is about to be removed. Reloading after the variable is gone keeps
    // its values away from later tests.
    pref_reload();
}

TEST(ResultsParts, TheFrameHoldsResultsInTheMiddleAndCommandInItsPane)
{
    qt_main_frame frame;
    // Building the parts writes into this global table. The copy is put back at the end, so that
    // later tests do not call into windows of a frame that is gone.
    const gui_frontend saved = g_qt_frontend;
    qt_frame_build_parts(&frame);
    EXPECT_EQ(frame.results_child()->widget(), qt_results_host_get());
    EXPECT_EQ(frame.results_window(), qt_results_host_get());
    EXPECT_EQ(qt_results_host_get()->view(), qt_results());
    EXPECT_EQ(frame.pane(QT_PANE_COMMAND)->widget(), qt_cmdwin());
    EXPECT_EQ(g_qt_frontend.results_sink, &qt_results_sink);
    ASSERT_NE(g_qt_frontend.cmdwin_replace_text, nullptr);
    g_qt_frontend.cmdwin_replace_text("use auto");
    EXPECT_EQ(qt_cmdwin()->toPlainText(), "use auto");
    // The Edit menu's Copy reaches the Results selection.
    ASSERT_NE(g_menu_targets.copy, nullptr);
    // Checked before anything is selected, so that the answer after select all shows the menu's
    // target following the pane.
    EXPECT_FALSE(g_menu_targets.has_selection());
    qt_results_select_all();
    EXPECT_TRUE(g_menu_targets.has_selection());
    g_qt_frontend = saved;
}

TEST(ResultsParts, FloatingFrameRefusesToCloseAndKeepsItsPlacement)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
    pref_reload();
    {
        // The frame lives in an inner block, so its destructor runs while the preferences still
        // point to the temporary directory.
        qt_main_frame frame;
        const gui_frontend saved = g_qt_frontend;
        qt_frame_build_parts(&frame);
        frame.set_float_results(true);
        QWidget* floating = frame.floating_results();
        ASSERT_NE(floating, nullptr);
        EXPECT_EQ(qt_results()->window(), floating);
        EXPECT_FALSE(frame.results_child()->isVisible());
        // Moved and sized as the window manager does: its outside's place.
        floating->move(30, 40);
        floating->resize(500, 300);
        // close() gives false when the window refuses. The floating frame holds the Results
        // window, which has to go back to the main frame and not vanish.
        EXPECT_FALSE(floating->close());
        // Docking again ends the floating frame, and the place it had must have been kept by then:
        // it is compared with the table further down.
        frame.set_float_results(false);
        EXPECT_EQ(frame.floating_results(), nullptr);
        EXPECT_EQ(frame.results_child()->widget(), qt_results_host_get());
        // The child frame in the middle refuses to close as well.
        EXPECT_FALSE(frame.results_child()->close());
        EXPECT_EQ(frame.results_child()->widget(), qt_results_host_get());
        // Where it floated is the stored floating placement.
        const gui_placement& kept = g_gui_win.table[GUI_PLACE_TEXTF];
        EXPECT_EQ(QRect(kept.x, kept.y, kept.width, kept.height), QRect(30, 40, 500, 300));
        gui_placements_save();
        int v[5] = {};
        ASSERT_EQ(gui_placement_read("TextWinf", 5, v), 5);
        // Five numbers are read back. The first is not compared; the other four are x, y, width
        // and height as set on the floating window.
        EXPECT_EQ(std::vector<int>(v + 1, v + 5), (std::vector<int>{30, 40, 500, 300}));
        g_qt_frontend = saved;
    }
    unsetenv("XDG_CONFIG_HOME");
    pref_reload();
}

TEST(ResultsParts, TableCopyOptionsTakeEffectAndCancelRestores)
{
    // In both rows the choice takes effect while the dialog is still open. Accepting leaves it in
    // force, and cancelling has to bring back the value from before the dialog.
    struct row {
        bool accept;
        int after;
    } rows[] = {{true, TABLE_BARS_KEEP}, {false, TABLE_BARS_SMART}};
    for (const row& r : rows) {
        g_table_copy_option = TABLE_BARS_SMART;
        int during = 0;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QDialog*>(w);
                if (!d || !d->isVisible()) continue;
                for (QRadioButton* b : d->findChildren<QRadioButton*>())
                    if (b->text() == "Remove &none") b->click();
                // Read between the click and the closing of the dialog. It starts at 0 for each
                // row, and the check below wants the value set by the click.
                during = g_table_copy_option;
                if (r.accept) d->accept();
                else d->reject();
            }
        });
        qt_table_copy_options(nullptr);
        EXPECT_EQ(during, TABLE_BARS_KEEP);
        EXPECT_EQ(g_table_copy_option, r.after);
    }
    // The option is a global, and the rows leave it at different values, so a fixed one is set for
    // the tests that follow.
    g_table_copy_option = TABLE_BARS_REMOVE_ALL;
}

TEST(PanePainter, BoxCodesDrawAClosedFrameWithTees)
{
    // Codes 8, 1, 7 over 6, 2, 5 on a grid of 10 by 16 pixels.
    const qt_line_geometry top{0, 0, 10, 12, 16, 10}, bottom{0, 16, 10, 12, 16, 10};
    // Three cells of 10 pixels across and two lines of 16 down.
    QImage image(30, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter ends with this block, before any pixel is read back from the image.
        QPainter p(&image);
        p.setPen(Qt::black);
        qt_pane_draw_cells(&p, QString::fromLatin1("\x08\x01\x07"), top, 0, true);
        qt_pane_draw_cells(&p, QString::fromLatin1("\x06\x02\x05"), bottom, 0, true);
    }
    auto ink = [&](int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); };
    // The horizontal strokes run at half the character height, 12 / 2 = 6, not at half the line
    // height of 16. The second line starts at 16, so its stroke is at 22.
    const int ym0 = 6, ym1 = 16 + 6;  // middle rows
    for (int x = 5; x <= 25; x++) {
        EXPECT_TRUE(ink(x, ym0)) << "top edge at " << x;
        EXPECT_TRUE(ink(x, ym1)) << "bottom edge at " << x;
    }
    // The sides run from one stroke to the other, over the rows 12 to 15 that lie below the
    // characters of the first line. Strokes as tall as a character would leave a gap there, so
    // they must fill the whole line height. The three columns are the cell centres.
    for (int y = ym0; y <= ym1; y++)
        for (int x : {5, 15, 25}) EXPECT_TRUE(ink(x, y)) << "side or tee at " << x << "," << y;
    // Nothing beyond the corners.
    EXPECT_FALSE(ink(2, ym0));
    EXPECT_FALSE(ink(27, ym1));
    EXPECT_FALSE(ink(5, 2));
    EXPECT_FALSE(ink(25, 30));
}

TEST_F(ResultsWindowTest, SelectionAndFindColoursFollowTheScheme)
{
    print("abcdef ab\n");
    // Column 1 lies in the selected columns 0 to 3 as well as in the found "ab", so one pixel
    // serves all four rows. The find text is "AB" while the line has "ab": the search ignores
    // case.
    struct row {
        int scheme;
        bool find;        // highlight the find text instead of selecting
        QColor behind;    // the colour behind column 1
    } rows[] = {{0, false, QColor(179, 200, 232)}, {2, false, QColor(255, 255, 255)},
                {0, true, QColor(255, 255, 0)}, {2, true, QColor(128, 128, 0)}};
    for (const row& r : rows) {
        pane_->scheme = r.scheme;
        gui_pane_apply_scheme(pane_);
        pane_->has_selection = !r.find;
        pane_->sel_anchor_line = pane_->sel_end_line = 0;
        pane_->sel_anchor_col = 0;
        pane_->sel_end_col = 3;
        pane_->find_bar_visible = pane_->highlight_all = r.find;
        strcpy(pane_->find_text, r.find ? "AB" : "");
        const qt_pane_fonts& fonts = results_->fonts();
        const qt_line_geometry g{0, 0, fonts.char_width, fonts.char_height, pane_->line_height, fonts.ascent};
        // Ten cells for a line of nine characters. The last cell stays bare, and its final pixel
        // gives the plain background with which column 5 is compared.
        QImage image(fonts.char_width * 10, pane_->line_height, QImage::Format_RGB32);
        // A style's colour holds red in bits 16 and up, green in bits 8 to 15 and blue in the
        // lowest eight.
        image.fill(QColor((int)(pane_->styles[0].colour >> 16), (int)((pane_->styles[0].colour >> 8) & 255),
                          (int)(pane_->styles[0].colour & 255)));
        {
            QPainter p(&image);
            qt_paint_record(&p, gui_pane_record(pane_, 0), pane_->styles, QT_PAINT_SCREEN, fonts, g, pane_, 0);
        }
        // The cell's top-left pixel lies above the glyph.
        EXPECT_EQ(image.pixelColor(fonts.char_width + 1, 0), r.behind) << r.scheme << " " << r.find;
        // Column 5 is neither selected nor found.
        EXPECT_EQ(image.pixelColor(fonts.char_width * 5 + 1, 0), image.pixelColor(image.width() - 1, 0));
    }
    pane_->find_bar_visible = pane_->highlight_all = false;
    pane_->find_text[0] = 0;
    pane_->scheme = 0;
    gui_pane_apply_scheme(pane_);
}

// A letter written in UTF-8 takes one cell however many bytes it has: the run
// after "ü" is painted where the run after "x" is, and a selection of cells
// copies those letters whole.
TEST_F(ResultsWindowTest, Utf8LettersTakeOneCellEach)
{
    // A hex escape takes in all the hex digits that follow it. The letter n is not one, so the
    // escape ends where it should; a letter from a to f in its place would need the string to be
    // split.
    print("{res}gr\xC3\xBCn{txt} data|\n{res}grxn{txt} data|\n");
    const qt_pane_fonts& fonts = results_->fonts();
    const int cw = fonts.char_width;
    QImage lines[2];
    for (int i = 0; i < 2; i++) {
        const qt_line_geometry g{0, 0, cw, fonts.char_height, pane_->line_height, fonts.ascent};
        lines[i] = QImage(cw * 12, pane_->line_height, QImage::Format_RGB32);
        lines[i].fill(Qt::white);
        QPainter p(&lines[i]);
        // No pane is passed, so neither selection nor find marks can make the two pictures differ.
        qt_paint_record(&p, gui_pane_record(pane_, i), pane_->styles, QT_PAINT_SCREEN, fonts, g, nullptr, i);
    }
    // Cell 2 must differ, as it holds different letters. Cells 3 to 11 must agree pixel for pixel:
    // if the letter took a cell for each of its two bytes, everything after it would stand one
    // cell further right.
    EXPECT_NE(lines[0].copy(2 * cw, 0, cw, lines[0].height()), lines[1].copy(2 * cw, 0, cw, lines[1].height()));
    EXPECT_EQ(lines[0].copy(3 * cw, 0, 9 * cw, lines[0].height()), lines[1].copy(3 * cw, 0, 9 * cw, lines[1].height()))
        << "the run after the letter moved";
    pane_->has_selection = true;
    pane_->sel_anchor_line = pane_->sel_end_line = 0;
    pane_->sel_anchor_col = 2;
    // Columns 2 to 5 are cells, not bytes: the letter, "n", the blank and "d". Counted in bytes
    // the copy would end one character earlier.
    pane_->sel_end_col = 5;
    QTest::keyClick(results_, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("\xC3\xBCn d"));
}

TEST_F(ResultsWindowTest, PasteStaysWithinTheCommandLineLimit)
{
    QApplication::clipboard()->setText("describe");
    QTest::keyClick(cmd_, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cmd_->toPlainText(), "describe");
    cmd_->clear();
    // Five characters more than the queue can hold. The paste is refused as a whole and not cut to
    // length, so the window stays empty.
    QApplication::clipboard()->setText(QString(g_ring.capacity + 5, 'x'));
    QTest::keyClick(cmd_, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cmd_->toPlainText(), "");
}

TEST(CommandWindowBridge, ReplaceTextWithoutACommandWindowQueuesTheTextAlone)
{
    ASSERT_EQ(gui_queue_alloc(), 0);
    // A front end with every hook empty stands for a program without a Command window. The text
    // then goes to the keystroke queue, with no carriage return added, so it waits there as if
    // typed and not yet entered.
    gui_frontend none{};
    gui_frontend_install(&none);
    gui_cmdwin_replace_text("regress y x");
    std::string s;
    for (int c; (c = gui_queue_take()) >= 0;) s += (char)c;
    EXPECT_EQ(s, "regress y x");
    gui_frontend_install(nullptr);
}

}  // namespace

#include "graphics/editor/ge_frame.h"
#include "graphics/render/gdi/gr_windows.h"
#include "dialogs/window/dlgw_hooks.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/qt/dataeditor/de_frame.h"
#include "kernel/base/frontend/gui_hooks.h"

namespace {

// No --more-- pause where nobody would see it: with the Data Editor open and
// the main window not in front, or while a Graph Editor edits. A key pushed
// later stands in for the user: it ends a wait that should not have begun.
TEST_F(ResultsWindowTest, MoreDoesNotWaitBehindTheDataEditorOrTheGraphEditor)
{
    g_set.more = 0;
    // Tells whether qt_more_wait() paused: it gives a blank when it returns at once, and the
    // pushed "x" when it was waiting. The queue is cleared afterwards so that the key does not
    // answer a later call.
    auto waited = [] {
        QTimer::singleShot(50, [] { gui_queue_push_byte('x'); });
        const int key = qt_more_wait();
        QCoreApplication::processEvents();
        gui_queue_clear();
        return key;
    };
    // Installing the Data Editor changes these global tables, so they are saved by value and put
    // back after the editor is gone.
    const gui_hooks saved_hooks = g_gui_hooks;
    const gui_tool_windows saved_tools = g_gui_tools;
    const dlgw_hooks saved_dlgw = g_dlgw_hooks;
    qt_data_editor_install();
    ASSERT_EQ(kern_exec_text("set obs 1"), 0);
    ASSERT_EQ(gui_data_editor_open(1, nullptr), 0);
    qt_data_editor* de = gui_find_data_editor();
    ASSERT_NE(de, nullptr);
    QApplication::setActiveWindow(de);
    EXPECT_EQ(waited(), ' ');
    // The main window in front: the wait is the user's.
    QApplication::setActiveWindow(results_->window());
    EXPECT_EQ(waited(), 'x');
    de->close();
    // processEvents() by itself does not carry out deletions put off with deleteLater() when no
    // event loop is running. They are sent here by name, so that the closed editor is gone before
    // the hooks are restored.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    g_gui_hooks = saved_hooks;
    g_gui_tools = saved_tools;
    g_dlgw_hooks = saved_dlgw;

    graph_device_context* w = gr_context_new(2);
    ASSERT_NE(w, nullptr);
    // The flag alone stands for an editing session. With the same graph still open and the flag
    // cleared, the pause takes place again, so it is the editing that holds it off and not the
    // window.
    ge_frame_of(w)->editing = 1;
    EXPECT_EQ(waited(), ' ');
    ge_frame_of(w)->editing = 0;
    EXPECT_EQ(waited(), 'x');
    gr_context_free(w);
    g_set.more = 1;
    ASSERT_EQ(kern_exec_text("clear"), 0);
}

}  // namespace
