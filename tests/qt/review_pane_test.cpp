// The Review pane over the interpreter's review ring: numbering, failed
// commands in red, the limit, long commands, double clicks, Delete's
// question, saving, filtering and the selection across new commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "gui/qt/panes/review_pane.h"
#include "tests/qt/panes_fixture.h"

static ::testing::Environment* const g_panes_kernel = ::testing::AddGlobalTestEnvironment(new PanesKernel);

namespace {

class ReviewPane : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        pane = new qt_review_pane;
        pane->resize(400, 300);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane));
    }
    void TearDown() override
    {
        delete pane;
        PaneTest::TearDown();
    }
    QString cell(int row, int col) const
    {
        return pane->table()->data(pane->table()->index(row, col), Qt::DisplayRole).toString();
    }
    // The filter the model applies: the pane hands it the typed text from
    // its filter timer.
    std::string filtering() const { return pane->model() ? pane->model()->filter_text : ""; }
    QPoint row_point(int row) const { return pane->view()->visualRect(pane->table()->index(row, 1)).center(); }
    void select(std::initializer_list<int> rows)
    {
        pane->view()->clearSelection();
        for (int r : rows)
            pane->view()->selectionModel()->select(pane->table()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // As the line reader does: the line enters the review ring and is told
    // at once; it runs, and its return code is told when the next line begins.
    void enter(const std::string& line, int rc)
    {
        kern_review_add(line.c_str());
        kern_last_rc = rc;
        pane->set_last_return_code(rc);
    }
    qt_review_pane* pane = nullptr;
};

TEST_F(ReviewPane, EveryCommandIsNumberedAndAFailedOneIsRedWithItsCode)
{
    enter("summarize", 0);
    enter("regress y x", 111);
    ASSERT_EQ(pane->table()->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_EQ(cell(0, 1), "summarize");
    EXPECT_EQ(cell(0, 2), "");
    EXPECT_EQ(cell(1, 0), "2");
    EXPECT_EQ(cell(1, 2), "111");
    EXPECT_EQ(pane->table()->data(pane->table()->index(1, 1), Qt::ForegroundRole).value<QColor>(),
              QColor(255, 0, 0));
    EXPECT_FALSE(pane->table()->data(pane->table()->index(0, 1), Qt::ForegroundRole).isValid());
    // Lines a command added to the ring together (a # line, then a command)
    // arrive in order, the return code going to the newest.
    kern_review_add("#review");
    enter("list", 0);
    EXPECT_EQ(cell(2, 1), "#review");
    EXPECT_EQ(cell(3, 1), "list");
    EXPECT_EQ(cell(3, 0), "4");
}

// The pixels of a cell that are drawn in the colour (text), counted.
static int pixels_of(const QImage& img, const QRect& r, bool (*is)(QRgb))
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); y++)
        for (int x = r.left(); x <= r.right(); x++)
            if (is(img.pixel(x, y))) n++;
    return n;
}

TEST_F(ReviewPane, AFailedCommandStaysRedWhenSelected)
{
    enter("summarize", 0);
    enter("regress y x", 111);
    auto reddish = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90; };
    const QRect failed = pane->view()->visualRect(pane->table()->index(1, 1));
    const QRect fine = pane->view()->visualRect(pane->table()->index(0, 1));
    select({1});
    QImage img = pane->view()->viewport()->grab().toImage();
    EXPECT_GT(pixels_of(img, failed, reddish), 0);
    EXPECT_EQ(pixels_of(img, fine, reddish), 0);
    select({0});
    img = pane->view()->viewport()->grab().toImage();
    EXPECT_GT(pixels_of(img, failed, reddish), 0);
}

TEST_F(ReviewPane, TheReventriesSettingIsTheLimit)
{
    ASSERT_EQ(run("set reventries 5"), 0);
    for (int i = 1; i <= 6; i++) enter("display " + std::to_string(i), 0);
    ASSERT_EQ(pane->table()->rowCount(), 5);
    EXPECT_EQ(cell(0, 0), "2");
    EXPECT_EQ(cell(4, 0), "6");
    ASSERT_EQ(run("set reventries 5000"), 0);
    EXPECT_EQ(pane->model()->ops.rv_limit(pane->model()), 5000);
}

TEST_F(ReviewPane, ALongCommandShowsCutButCopiesSavesAndRunsWhole)
{
    const std::string cmd = "display \"" + std::string(600, 'x') + "\"";
    enter(cmd, 0);
    EXPECT_EQ(cell(0, 1).toStdString(), cmd.substr(0, 507) + "...");
    select({0});
    pane->copy_selected();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), cmd + "\n");
    char path[] = "/tmp/orvex-review-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(pane->save_rows_to({0}, path));
    std::ifstream in(path);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), cmd + "\n");
    unlink(path);
    double_click(pane->view()->viewport(), row_point(0));
    EXPECT_EQ(queued(), cmd + "\r");
}

TEST_F(ReviewPane, DoubleClickQueuesTheCommandVisiblyAndItComesBackAsANewEntry)
{
    enter("summarize", 0);
    enter("list", 0);
    double_click(pane->view()->viewport(), row_point(0));
    EXPECT_EQ(queued(), "summarize\r");
    // The interpreter reads it, records it and runs it.
    enter("summarize", 0);
    ASSERT_EQ(pane->table()->rowCount(), 3);
    EXPECT_EQ(cell(2, 0), "3");
    EXPECT_EQ(cell(2, 1), "summarize");
}

TEST_F(ReviewPane, EnterQueuesTheSelectedCommandsEachWholeOrNotAtAll)
{
    enter("summarize", 0);
    enter("list", 0);
    enter("describe", 0);
    pane->view()->setFocus();
    select({2, 0});
    QTest::keyClick(pane->view(), Qt::Key_Return);
    EXPECT_EQ(queued(), "describe\rsummarize\r");
    // A queue with room for the first command only takes it whole, and
    // nothing of the ones after it.
    const std::string filler(gui_queue_room() - std::string("describe\r").size() - 3, 'x');
    ASSERT_TRUE(gui_queue_push_bytes((const unsigned char*)filler.data(), filler.size()));
    QTest::keyClick(pane->view(), Qt::Key_Return);
    EXPECT_EQ(queued(), filler + "describe\r");
}

TEST_F(ReviewPane, DeleteAsksFirstAndTheNumbersGoOn)
{
    for (const char* c : {"a", "b", "c", "d"}) enter(c, 0);
    pane->view()->setFocus();
    select({0, 1, 2});
    reply() = GUI_ID_NO;
    QTest::keyClick(pane->view(), Qt::Key_Delete);
    EXPECT_EQ(asked(), "Delete the selected rows?|");
    EXPECT_EQ(titles(), "Confirm Delete|");
    EXPECT_EQ(pane->table()->rowCount(), 4);
    reply() = GUI_ID_YES;
    QTest::keyClick(pane->view(), Qt::Key_Delete);
    ASSERT_EQ(pane->table()->rowCount(), 1);
    EXPECT_EQ(cell(0, 1), "d");
    select({0});
    asked().clear();
    QTest::keyClick(pane->view(), Qt::Key_Delete);
    EXPECT_EQ(asked(), "Delete the selected row?|");
    enter("e", 0);
    EXPECT_EQ(cell(0, 0), "5");
    // Clear All asks too, and starts the numbers again.
    asked().clear();
    pane->clear_all();
    EXPECT_EQ(asked(), "Remove all entries?|");
    enter("f", 0);
    EXPECT_EQ(cell(0, 0), "1");
}

TEST_F(ReviewPane, SaveWritesTheRowsInSelectionOrderEachWithOneLineEnd)
{
    for (const char* c : {"use auto", "summarize", "list", "describe", "tab x"}) enter(c, 0);
    select({4, 1});
    EXPECT_EQ(pane->selected_rows(), (std::vector<int>{4, 1}));
    char path[] = "/tmp/orvex-review-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(pane->save_rows_to(pane->selected_rows(), path));
    std::ifstream in(path);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "tab x\nsummarize\n");
    unlink(path);
    // A file that cannot be written is reported.
    EXPECT_FALSE(pane->save_rows_to({0}, "/nonexistent-dir/x.do"));
    EXPECT_NE(asked().find("Could not save contents of Review window to: /nonexistent-dir/x.do"),
              std::string::npos);
}

TEST_F(ReviewPane, TheFilterWorksOnlyWhileTheBarIsShown)
{
    enter("regress y x", 0);
    enter("summarize y", 198);
    enter("list x", 0);
    pane->filter_edit()->setText("reg");
    QTest::qWait(20);
    EXPECT_EQ(pane->table()->rowCount(), 3);  // the bar is hidden
    pane->toggle_hide_errors();
    EXPECT_EQ(pane->table()->rowCount(), 3);
    pane->show_filter_bar(true);
    // The filter typed while the bar was hidden applies now, or when its
    // timer runs if it has not run yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return filtering() == "reg"; }, 5000)) << filtering();
    ASSERT_EQ(pane->table()->rowCount(), 1);
    EXPECT_EQ(cell(0, 1), "regress y x");
    pane->filter_edit()->setText("");
    ASSERT_TRUE(QTest::qWaitFor([&] { return filtering().empty(); }, 5000)) << filtering();
    EXPECT_EQ(pane->table()->rowCount(), 2);  // failed commands hidden
    pane->toggle_hide_errors();
    EXPECT_EQ(pane->table()->rowCount(), 3);
}

TEST_F(ReviewPane, TheLastRowFollowsNewCommandsAndAnEarlierSelectionStays)
{
    enter("a", 0);
    enter("b", 0);
    EXPECT_EQ(pane->selected_rows(), (std::vector<int>{1}));
    enter("c", 0);
    EXPECT_EQ(pane->selected_rows(), (std::vector<int>{2}));
    select({0});
    pane->view()->selectionModel()->setCurrentIndex(pane->table()->index(0, 0), QItemSelectionModel::NoUpdate);
    enter("d", 0);
    EXPECT_EQ(pane->selected_rows(), (std::vector<int>{0}));
}

// After the filter bar has been used (a filter typed, cleared, the bar
// hidden), new commands are still followed: the last row is selected and
// scrolled into view.
TEST_F(ReviewPane, NewCommandsAreFollowedAfterTheFilterBarWasUsed)
{
    for (int i = 0; i < 40; i++) enter("display " + std::to_string(i), 0);
    pane->show_filter_bar(true);
    pane->filter_edit()->setText("3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->table()->rowCount() < 40; })) << pane->table()->rowCount();
    pane->filter_edit()->setText("");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->table()->rowCount() == 40; }));
    pane->show_filter_bar(false);
    for (int i = 40; i < 45; i++) {
        SCOPED_TRACE(i);
        enter("display " + std::to_string(i), 0);
        const int last = pane->table()->rowCount() - 1;
        ASSERT_EQ(last, i);
        EXPECT_EQ(pane->selected_rows(), (std::vector<int>{last}));
        const QRect r = pane->view()->visualRect(pane->table()->index(last, 1));
        EXPECT_TRUE(pane->view()->viewport()->rect().contains(r.center())) << "the new command is out of sight";
    }
}

TEST_F(ReviewPane, HeaderClicksSortAndANewCommandEndsTheSortAtTheBottom)
{
    enter("b", 0);
    enter("a", 0);
    enter("c", 0);
    QHeaderView* h = pane->view()->horizontalHeader();
    const QPoint command(h->sectionViewportPosition(1) + 5, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, command);
    EXPECT_EQ(cell(0, 1) + cell(1, 1) + cell(2, 1), "abc");
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, command);
    EXPECT_EQ(cell(0, 1) + cell(1, 1) + cell(2, 1), "cba");
    enter("d", 0);
    EXPECT_EQ(cell(0, 1) + cell(1, 1) + cell(2, 1) + cell(3, 1), "cbad");
    EXPECT_EQ(h->sortIndicatorSection(), -1);
}

TEST_F(ReviewPane, ItsSettingsComeBackFromThePreferences)
{
    pane->show_filter_bar(true);
    pane->set_match_type(RV_MATCH_STARTS);
    pane->toggle_match_all();
    pane->view()->horizontalHeader()->resizeSection(1, 300);
    pane->save_state("OrvexWindow");
    qt_review_pane other;
    EXPECT_FALSE(other.filter_bar_shown());
    other.load_state("OrvexWindow");
    EXPECT_TRUE(other.filter_bar_shown());
    EXPECT_EQ(other.match_type(), RV_MATCH_STARTS);
    EXPECT_EQ(other.view()->horizontalHeader()->sectionSize(1), 300);
}

// The Configure menu's matching entries are the pane's three types, the
// one in force checked, and each entry changes what the filter does.
TEST_F(ReviewPane, TheFilterMatchingMenuOffersItsTypesAndSetsThem)
{
    enter("regress y x", 0);
    enter("list regression", 0);
    pane->show_filter_bar(true);
    pane->filter_edit()->setText("regress");
    ASSERT_TRUE(QTest::qWaitFor([&] { return filtering() == "regress"; }, 5000)) << filtering();
    EXPECT_EQ(pane->table()->rowCount(), 2);
    QMenu* match = pane_match_submenu(pane->toolbar());
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(pane_menu_entries(match), QStringList({"[x] Contains", "Starts With", "Whole Words", "-",
                                                     "Match Case", "Match All"}));
    pane_menu_entry(match, "Whole Words")->trigger();
    EXPECT_EQ(pane->match_type(), RV_MATCH_WORDS);
    ASSERT_EQ(pane->table()->rowCount(), 1);
    EXPECT_EQ(cell(0, 1), "regress y x");
    pane_menu_entry(match, "Match Case")->trigger();
    pane_menu_entry(match, "Match All")->trigger();
    EXPECT_EQ(pane->model()->match_case, 1);
    EXPECT_EQ(pane->model()->match_all, 1);
    match = pane_match_submenu(pane->toolbar());
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(pane_menu_entries(match), QStringList({"Contains", "Starts With", "[x] Whole Words", "-",
                                                     "[x] Match Case", "[x] Match All"}));
}

}  // namespace
