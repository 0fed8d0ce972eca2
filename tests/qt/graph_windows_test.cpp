// The graph windows over the registry: a tab per graph drawn, painted from
// the record's raster, titles with the dirty mark, resizes that replay only
// the graph shown, the view's menu and keys, Save and Save As, the close
// question, Start Graph Editor and its refusals, and the Graph Preferences
// sheets.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "classes/cls_access.h"
#include "classes/cls_node.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_window.h"
#include "gui/qt/dialogs/qtdlg_backend.h"
#include "gui/shell/line_reader.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "graphics/editor/ge_hooks.h"
#include "graphics/editor/ge_state.h"
#include "graphics/commands/serset.h"
#include "graphics/render/device/gr_context.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/graph/graph_pacing.h"
#include "gui/models/graph/graph_prefs.h"
#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/qt/graph/graph_frame.h"
#include "graphics/render/gprefs.h"
#include "gui/qt/graph/graph_prefs_sheet.h"
#include "gui/qt/graph/graph_save.h"
#include "gui/qt/graph/graph_windows.h"
#include "gui/qt/shell/open_dialog.h"
#include "kernel/base/busy.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/macro.h"
#include "kernel/output/translator.h"
#include "kernel/system/settings/settings.h"
#include "menus_fixture.h"
#include "tests/unit/support/fault.h"
#include "panes_fixture.h"
#include "picture_match.h"

namespace {

class GraphWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        menus_need_kernel();
        prev_ = gui_frontend_current();
        fe_ = *prev_;
        fe_.task_dialog = &GraphWindows::answer;
        fe_.message_box = &GraphWindows::box;
        fe_.frame_set_modal = nullptr;
        fe_.cmdwin_insert_text = [](const char* t) { typed() += t; };
        fe_.cmdwin_replace_text = [](const char*) {};
        fe_.window_manage = wmgr_execute;
        // the shell's line reader, through which class files are read
        saved_reader_ = g_gui_hooks.read_line;
        saved_prompt_ = g_gui_hooks.set_prompt;
        gui_shell_install(&fe_);
        if (!gui_queue_room() && gui_queue_empty()) gui_queue_alloc();
        gui_queue_clear();
        asked().clear();
        boxes().clear();
        typed().clear();
        reply() = GUI_ID_NO;
        // graphs open as tabs of one frame unless a test says otherwise
        saved_autotab_ = g_set.autotabgraphs;
        g_set.autotabgraphs = 1;
        qt_graph_windows_install();
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/gwinXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        const char* ado = macro_find("S_ADO");
        saved_ado_ = ado ? ado : "";
        std::ofstream(dir_ + "/grg.class") << "class grg {\n    string current_graph\n}\n";
        // the graph object: its modified mark, and an editor entry that logs its run
        std::ofstream(dir_ + "/mygraph.class")
            << "class mygraph {\n    double dirty\n    string filename\n}\n"
               "program OpenEditor\n    global editor_opened = \"yes\"\nend\n";
        ASSERT_EQ(run("global S_ADO \"" + dir_ + "\""), 0);
        cls_clear_all();
        run("global editor_opened");
        run("._Gr_Global = .grg.new");
    }
    void TearDown() override
    {
        for (qt_graph_frame* f : graph_frames()) {
            if (f->editing()) f->apply_edit_mode(false);
            for (qt_graph_view* v : f->views()) qt_graph_close_view(v);
        }
        g_set.autotabgraphs = saved_autotab_;
        gr_close_graph("_all");
        chg_flush();
        settle();
        cls_drop_global("_Gr_Global", 0);
        cls_drop_global("g1", 0);
        cls_drop_global("g2", 0);
        run("global S_ADO \"" + saved_ado_ + "\"");
        std::filesystem::remove_all(dir_);
        gui_queue_clear();
        gui_frontend_install(prev_);
        g_gui_hooks.read_line = saved_reader_;
        g_gui_hooks.set_prompt = saved_prompt_;
    }

    static int run(const std::string& line)
    {
        const int rc = kern_exec_text(line.c_str());
        if (rc) ADD_FAILURE() << line << ": " << rc;
        return rc;
    }
    static void settle()
    {
        for (int i = 0; i < 3; i++) QCoreApplication::processEvents();
    }
    static std::string queued()
    {
        std::string s;
        for (int c; (c = gui_queue_take()) >= 0;) s += (char)c;
        return s;
    }
    // A red diagonal on white; named (a live graph with its object) when
    // name is given.
    static graph_device_context* draw(const char* name = nullptr)
    {
        if (name) {
            run(std::string("._Gr_Global.current_graph = \"") + name + "\"");
            run(std::string(".") + name + " = .mygraph.new");
        }
        run(std::string("gdi init 6 4 255 255 255") + (name ? ", live" : ""));
        run("gdi xbeta = 32000");
        run("gdi ybeta = 21333");
        run("gdi linergb = 255 0 0");
        run("gdi penchange");
        run("gdi line .1 .1 .9 .9");
        run("gdi end");
        settle();
        return gr_find_named(name ? name : "", 2);
    }
    static qt_graph_frame* frame() { return qt_graph_frame_get(false); }
    // Every graph frame there is (shown or not).
    static QList<qt_graph_frame*> graph_frames()
    {
        QList<qt_graph_frame*> fs;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<qt_graph_frame*>(w)) fs << f;
        return fs;
    }
    uint8_t saved_autotab_ = 0;
    static int red_pixels(const QImage& img)
    {
        int n = 0;
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++)
                if (img.pixelColor(x, y) == QColor(255, 0, 0)) n++;
        return n;
    }

    static std::string& asked() { static std::string s; return s; }
    static std::string& boxes() { static std::string s; return s; }
    static std::string& typed() { static std::string s; return s; }
    static int& reply() { static int r; return r; }
    std::string dir_;
    gui_frontend fe_{};

private:
    static int answer(gui_task* t)
    {
        asked() += std::string(t->content ? t->content : "") + "|";
        return reply();
    }
    static int box(int, const char* text, int)
    {
        boxes() += std::string(text ? text : "") + "|";
        return 1;
    }
    const gui_frontend* prev_ = nullptr;
    std::string saved_ado_;
    int (*saved_reader_)(char*, int, int, int) = nullptr;
    void (*saved_prompt_)(const char*) = nullptr;
};

}  // namespace

TEST_F(GraphWindows, ADrawnGraphShowsInATabPaintedFromTheRastersOwnBytes)
{
    graph_device_context* c = draw();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(frame(), nullptr);
    ASSERT_EQ(frame()->views().size(), 1);
    qt_graph_view* v = frame()->view_of(c);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_EQ(frame()->area()->subWindowList()[0]->windowTitle(), "Graph");
    // no second copy: the image is over the bytes the PNG export writes
    const QImage img = v->raster_image();
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.constBits(), c->back->px.data());
    const QImage shown = v->grab().toImage();
    EXPECT_GT(red_pixels(shown), 100);
    // a second graph gets a second tab, which comes forward
    graph_device_context* g1 = draw("g1");
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(frame()->views().size(), 2);
    EXPECT_EQ(frame()->active_view(), frame()->view_of(g1));
    EXPECT_EQ(frame()->windowTitle(), "g1");
    // a graph closed by a command loses its tab
    run("window manage close graph g1");
    settle();
    EXPECT_EQ(frame()->views().size(), 1);
    EXPECT_EQ(frame()->view_of(g1), nullptr);
}

// Axis titles with letters outside ASCII draw as those letters in the graph
// window: labels written in UTF-8 give the picture the same letters given as
// Windows-1252 bytes give (and not the one of other letters).
TEST_F(GraphWindows, LettersOutsideAsciiDrawTheSameWhateverTheirBytes)
{
    for (const char* line : {"clear", "set obs 30", "generate x = mod(_n*7, 13) + 1", "generate y = 2*x + mod(_n,3)"})
        ASSERT_EQ(run(line), 0) << line;
    auto picture = [](const char* ylabel, const char* xlabel) {
        EXPECT_EQ(run(std::string("_label variable y \"") + ylabel + "\""), 0);
        EXPECT_EQ(run(std::string("_label variable x \"") + xlabel + "\""), 0);
        EXPECT_EQ(run("graph7 y x"), 0);
        settle();
        qt_graph_frame* f = qt_graph_frame_get(false);
        qt_graph_view* v = f ? f->active_view() : nullptr;
        return v ? v->raster_image().copy() : QImage();
    };
    const QImage utf8 = picture("Outcome \xC3\xBCn\xC3\xAF" "code", "Entr\xC3\xA9" "e x");
    ASSERT_FALSE(utf8.isNull());
    const QImage bits8 = picture("Outcome \xFCn\xEF" "code", "Entr\xE9" "e x");
    const QImage ascii = picture("Outcome unicode", "Entree x");
    EXPECT_TRUE(utf8 == bits8) << "the UTF-8 letters drew otherwise than the 8-bit ones";
    EXPECT_FALSE(utf8 == ascii);
}

// With autotabgraphs off each new graph gets a frame of its own, 30 pixels
// on from the current one, and a graph drawn again keeps its window; with it
// on a new graph is a tab of the current frame. A frame left without graphs
// takes the next new graph.
TEST_F(GraphWindows, AutotabgraphsDecidesBetweenATabAndAFrameOfItsOwn)
{
    g_set.autotabgraphs = 0;
    graph_device_context* g1 = draw("g1");
    graph_device_context* g2 = draw("g2");
    ASSERT_NE(g1, nullptr);
    ASSERT_NE(g2, nullptr);
    qt_graph_frame* f1 = qt_graph_frame_of(g1);
    qt_graph_frame* f2 = qt_graph_frame_of(g2);
    ASSERT_NE(f1, nullptr);
    ASSERT_NE(f2, nullptr);
    EXPECT_NE(f1, f2);
    EXPECT_TRUE(f1->isVisible());
    EXPECT_TRUE(f2->isVisible());
    EXPECT_EQ(f1->views().size(), 1);
    EXPECT_EQ(f2->views().size(), 1);
    EXPECT_EQ(f2->pos() - f1->pos(), QPoint(30, 30));
    EXPECT_EQ(f2->windowTitle(), "g2");
    ASSERT_EQ(draw("g1"), g1);
    EXPECT_EQ(qt_graph_frame_of(g1), f1);
    EXPECT_EQ(f1->views().size(), 1);
    // the Window menu lists the graphs of every frame
    std::vector<std::string> graphs, sems;
    g_gui_tools.graph_titles(&graphs, &sems);
    EXPECT_EQ(graphs.size(), 2u);
    // the dialogs of a graph belong to its own frame
    EXPECT_EQ(g_ge_hooks.frame_window(g2), qt_graph_frame_record(f2));
    const int made = graph_frames().size();
    g_set.autotabgraphs = 1;
    ASSERT_EQ(g_gui_tools.graph_forward("g1"), 1);  // g1's frame becomes the current one
    graph_device_context* g3 = draw("g3");
    ASSERT_NE(g3, nullptr);
    EXPECT_EQ(qt_graph_frame_of(g3), f1);
    EXPECT_EQ(f1->views().size(), 2);
    EXPECT_EQ((int)graph_frames().size(), made);
    // g2's frame loses its only graph, hides, and takes the next new one
    run("window manage close graph g2");
    settle();
    EXPECT_FALSE(f2->isVisible());
    g_set.autotabgraphs = 0;
    graph_device_context* g4 = draw("g4");
    ASSERT_NE(g4, nullptr);
    EXPECT_EQ(qt_graph_frame_of(g4), f2);
    EXPECT_TRUE(f2->isVisible());
    EXPECT_EQ((int)graph_frames().size(), made);
    for (const char* n : {"g3", "g4"}) cls_drop_global(n, 0);
}

TEST_F(GraphWindows, AGraphNotRecordedSaysSoAtTwentyTwenty)
{
    graph_device_context* c = draw();
    ASSERT_NE(c, nullptr);
    qt_graph_view* v = frame()->view_of(c);
    const int saved = c->list.mode;
    c->list.mode = GL_MODE_UNAVAILABLE;
    const QImage shown = v->grab().toImage();
    c->list.mode = saved;
    EXPECT_EQ(red_pixels(shown), 0);
    // the text's ink starts near (20, 20) and nothing is drawn above or left of it
    int minx = 1 << 20, miny = 1 << 20;
    for (int y = 0; y < shown.height(); y++)
        for (int x = 0; x < shown.width(); x++)
            if (shown.pixelColor(x, y).lightness() < 128) {
                minx = std::min(minx, x);
                miny = std::min(miny, y);
            }
    EXPECT_GE(minx, 19);
    EXPECT_LE(minx, 24);
    EXPECT_GE(miny, 19);
    EXPECT_LE(miny, 30);
}

TEST_F(GraphWindows, TheTitleMarksADirtyGraphAndTheFileItCameFrom)
{
    graph_device_context* c = draw("g1");
    ASSERT_NE(c, nullptr);
    qt_graph_view* v = frame()->view_of(c);
    EXPECT_EQ(v->title(), "g1");
    run(".g1.dirty = 1");
    frame()->refresh_titles();
    EXPECT_EQ(frame()->area()->subWindowList()[0]->windowTitle(), "g1*");
    EXPECT_EQ(frame()->windowTitle(), "g1*");
    v->set_file_path("/data/fig one.gph");
    EXPECT_EQ(v->title(), "fig one.gph (g1)*");
    // A new drawing into the window is no longer that file's graph: the tab
    // and the frame say so.
    ASSERT_EQ(draw("g1"), c);
    frame()->refresh_titles();
    EXPECT_EQ(v->file_path(), "");
    EXPECT_EQ(frame()->area()->subWindowList()[0]->windowTitle(), "g1");
}

// Serset plots draw in the window whichever serset is current before them:
// three sersets made one after the other (the last one current), each
// connected in its own colour beside a plain line, in the window and again
// after a resize replays the graph. The serset current before the plots is
// current after them, also after a plot of a serset that does not exist;
// variables are numbered from 1, so a plot of variables 0 and 1 has no x
// variable and draws nothing.
TEST_F(GraphWindows, SersetPlotsDrawWhicheverSersetIsCurrent)
{
    for (const char* line : {"clear", "serset clear", "set obs 3", "generate x = _n",
                             "generate y = mod(_n, 2) + 1", "serset create x y", "replace y = y + 1", "serset create x y",
                             "replace y = y + 1", "serset create x y"})
        ASSERT_EQ(run(line), 0) << line;
    for (const char* line : {"gdi init 6 4 255 255 255", "gdi xbeta = 8000", "gdi ybeta = 4000",
                             "gdi linergb = 0 0 0", "gdi penchange", "gdi line 0 0 4 5",
                             "gdi linergb = 255 0 0", "gdi penchange", "gdi scatterline 0 1 2",
                             "gdi linergb = 0 255 0", "gdi penchange", "gdi scatterline 1 1 2",
                             "gdi linergb = 0 0 255", "gdi penchange", "gdi scatterline 2 1 2",
                             "gdi linergb = 255 0 255", "gdi penchange", "gdi scatterline 0 0 1",
                             "gdi scatterline 99 1 2", "gdi end"})
        ASSERT_EQ(run(line), 0) << line;
    EXPECT_EQ(ser_current_id(), 2);
    settle();
    graph_device_context* c = gr_find_named("", 2);
    ASSERT_NE(c, nullptr);
    qt_graph_view* v = frame()->view_of(c);
    ASSERT_NE(v, nullptr);
    auto count = [](const QImage& img, QColor want) {
        int n = 0;
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++)
                if (img.pixelColor(x, y) == want) n++;
        return n;
    };
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    QImage shown = v->grab().toImage();
    for (const QColor& k : colours) EXPECT_GT(count(shown, k), 50) << k.name().toStdString();
    EXPECT_EQ(count(shown, QColor(255, 0, 255)), 0);
    frame()->resize(frame()->size() + QSize(60, 40));
    settle();
    v->repaint();
    shown = v->grab().toImage();
    for (const QColor& k : colours) EXPECT_GT(count(shown, k), 50) << "after the resize " << k.name().toStdString();
    run("serset clear");
}

TEST_F(GraphWindows, AResizeReplaysOnlyTheGraphShown)
{
    graph_device_context* a = draw("g1");
    graph_device_context* b = draw("g2");
    ASSERT_TRUE(a && b);
    qt_graph_view* va = frame()->view_of(a);
    qt_graph_view* vb = frame()->view_of(b);
    ASSERT_EQ(frame()->active_view(), vb);
    vb->grab();
    const int ra = va->replays(), rb = vb->replays();
    frame()->resize(frame()->size() + QSize(60, 40));
    settle();
    vb->repaint();
    EXPECT_EQ(vb->replays(), rb + 1);
    EXPECT_EQ(va->replays(), ra);
    EXPECT_EQ(b->place_w, vb->width());
    EXPECT_EQ(b->place_h, vb->height());
    // the raster holds the graph at the new size (the graph's aspect inside it)
    EXPECT_TRUE(b->back->w == vb->width() || b->back->h == vb->height());
    // a resize while the graph is being replayed (printed) waits for that
    // replay: the view is drawn again once it ends
    ASSERT_TRUE(gph_replay_begin(b));
    EXPECT_FALSE(vb->rerender());
    EXPECT_EQ(vb->replays(), rb + 1);
    EXPECT_TRUE(gph_replay_end(b));
    EXPECT_TRUE(vb->rerender());
}

TEST_F(GraphWindows, WindowManagePlotareaSizesTheGraphAreaAndReplaysIt)
{
    graph_device_context* c = draw("g1");
    ASSERT_NE(c, nullptr);
    qt_graph_view* v = frame()->view_of(c);
    ASSERT_NE(g_gui_tools.graph_place, nullptr);
    run("window manage plotarea graph 500 380");
    settle();
    v->repaint();
    EXPECT_EQ(v->size(), QSize(500, 380));
    EXPECT_EQ(c->place_w, 500);
    EXPECT_EQ(c->place_h, 380);
    // the window lists take the graphs' titles
    std::vector<std::string> graphs, sems;
    g_gui_tools.graph_titles(&graphs, &sems);
    EXPECT_EQ(graphs, std::vector<std::string>{"g1"});
    EXPECT_TRUE(sems.empty());
    // the SEM Builder's titles come from its own routine, once it sets one
    g_gui_tools.sem_titles = [](std::vector<std::string>* out) { out->push_back("d1"); };
    graphs.clear();
    g_gui_tools.graph_titles(&graphs, &sems);
    g_gui_tools.sem_titles = nullptr;
    EXPECT_EQ(graphs, std::vector<std::string>{"g1"});
    EXPECT_EQ(sems, std::vector<std::string>{"d1"});
    EXPECT_EQ(g_gui_tools.graph_forward("nosuch"), 0);
    EXPECT_EQ(g_gui_tools.graph_forward("g1"), 1);
}

// translate @Graph takes the picture the window shows: once the graph area
// has another shape than the graph, the PNG and the TIFF have the size of
// the drawing rectangle, not of the area around it.
TEST_F(GraphWindows, PicturesOfAReshapedWindowHaveTheDrawingRectanglesSize)
{
    graph_device_context* c = draw("g1");
    ASSERT_NE(c, nullptr);
    run("window manage plotarea graph 900 900");
    settle();
    frame()->view_of(c)->repaint();
    ASSERT_EQ(c->place_w, 900);
    ASSERT_EQ(c->place_h, 900);
    ASSERT_EQ(c->back->w, 900);
    ASSERT_EQ(c->back->h, 600);
    const std::string png = dir_ + "/tall.png", tif = dir_ + "/tall.tif";
    run("translate @Graph \"" + png + "\", replace");
    run("translate @Graph \"" + tif + "\", replace");
    const QImage img(QString::fromStdString(png));
    EXPECT_EQ(img.size(), QSize(900, 600));
    EXPECT_GT(red_pixels(img), 100);
    // the TIFF's ImageWidth and ImageLength: the first two directory entries
    std::ifstream in(tif, std::ios::binary);
    const std::string t((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(t.size(), 8u);
    auto be = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n && at + i < t.size(); i++) v = v << 8 | (unsigned char)t[at + i];
        return v;
    };
    const size_t dir = be(4, 4);
    EXPECT_EQ(be(dir + 2 + 8, 2), 900u);
    EXPECT_EQ(be(dir + 2 + 12 + 8, 2), 600u);
}

TEST_F(GraphWindows, TheRightClickMenuOutsideAndInsideEditMode)
{
    graph_device_context* c = draw("g1");
    qt_graph_view* v = frame()->view_of(c);
    auto texts = [](QMenu* m) {
        std::vector<std::string> out;
        for (QAction* a : m->actions()) out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        delete m;
        return out;
    };
    EXPECT_EQ(texts(v->base_menu(false)),
              (std::vector<std::string>{"&Save As...", "&Copy", "-", "Start Graph Editor", "-",
                                        "P&references...", "-", "&Print..."}));
    EXPECT_EQ(texts(v->base_menu(true)), std::vector<std::string>{"Stop Graph Editor"});
}

TEST_F(GraphWindows, TypedLettersAndPastedTextGoToTheCommandWindow)
{
    graph_device_context* c = draw("g1");
    qt_graph_view* v = frame()->view_of(c);
    QTest::keyClicks(v, "sum x");
    EXPECT_EQ(typed(), "sum x");
    // Return follows the letters: it ends the line instead of being lost.
    QTest::keyClick(v, Qt::Key_Return);
    EXPECT_EQ(gui_queue_take(), RING_CR);
    QApplication::clipboard()->setText("list in 1/3");
    QTest::keyClick(v, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(typed(), "sum xlist in 1/3");
    // Page Up without a draggable selection does nothing
    QTest::keyClick(v, Qt::Key_PageUp);
    EXPECT_EQ(typed(), "sum xlist in 1/3");
}

TEST_F(GraphWindows, DroppedGraphFilesQueueGraphUse)
{
    draw("g1");
    qt_graph_frame* f = frame();
    ASSERT_NE(f, nullptr);
    queued();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/x/a.GPH"), QUrl::fromLocalFile("/x/a.gph.bak"),
                  QUrl::fromLocalFile("/x/a.dta"), QUrl::fromLocalFile("/x/$b.gph")});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &drop);
    EXPECT_EQ(queued(), "graph use \"/x/a.GPH\", replace\rgraph use `\"/x/\\$b.gph\"', replace\r");
}

TEST_F(GraphWindows, SaveAsPngExportsThePictureAndKeepsPathAndTitle)
{
    graph_device_context* c = draw("g1");
    qt_graph_view* v = frame()->view_of(c);
    const std::string png = dir_ + "/pic.png";
    auto saved_ask = qt_graph_ask_save_path;
    int asks = 0;
    qt_graph_ask_save_path = [&](QWidget*, const QString&, const QStringList& filters, const QString&, int* filter) {
        asks++;
        *filter = (int)filters.indexOf("Portable Network Graphics (*.png)");
        return QString::fromStdString(png);
    };
    EXPECT_FALSE(frame()->save(v, true));
    QImage written(QString::fromStdString(png));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(c->back->w, c->back->h));
    EXPECT_GT(red_pixels(written), 100);
    EXPECT_EQ(v->file_path(), "");
    EXPECT_EQ(v->title(), "g1");
    EXPECT_EQ(queued(), "");
    // a .gph queues graph save with the quoted path; the title shows the file
    const std::string gph = dir_ + "/my fig.gph";
    qt_graph_ask_save_path = [&](QWidget*, const QString&, const QStringList&, const QString&, int* filter) {
        *filter = 0;  // Orvex Graph
        return QString::fromStdString(gph);
    };
    EXPECT_TRUE(frame()->save(v, true));
    EXPECT_NE(queued().find("graph save g1 \"" + gph + "\""), std::string::npos);
    EXPECT_EQ(v->title(), "my fig.gph (g1)");
    // Save with the remembered file gone asks again (Save As); Cancel keeps it all
    asks = 0;
    qt_graph_ask_save_path = [&](QWidget*, const QString&, const QStringList&, const QString&, int*) {
        asks++;
        return QString();
    };
    EXPECT_FALSE(frame()->save(v, false));
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(v->file_path(), gph);
    // with the file there, Save writes it again without asking
    std::ofstream(gph) << "x";
    EXPECT_TRUE(frame()->save(v, false));
    EXPECT_EQ(asks, 1);
    EXPECT_NE(queued().find("\"" + gph + "\", replace"), std::string::npos);
    qt_graph_ask_save_path = saved_ask;
}

// What the dialog was asked for, and what it answers: the filter chosen
// and a name typed without an extension.
struct save_dialog {
    QString title;
    QStringList filters;
    int choose = 0;
    std::string name;
    std::vector<QString> starts;  // the name each opening proposed
};

std::string head_of(const std::string& path, size_t n)
{
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(&s[0], (std::streamsize)n);
    s.resize((size_t)in.gcount());
    return s;
}

TEST_F(GraphWindows, SaveAsOffersTheGraphsFormatsAndWritesEachItsWay)
{
    graph_device_context* c = draw();
    qt_graph_view* v = frame()->view_of(c);
    auto saved_ask = qt_graph_ask_save_path;
    save_dialog d;
    qt_graph_ask_save_path = [&](QWidget*, const QString& title, const QStringList& filters, const QString& start,
                                 int* filter) {
        d.title = title;
        d.filters = filters;
        d.starts.push_back(start);
        *filter = d.choose;
        return QString::fromStdString(d.name);
    };
    // A graph that is not live: no Orvex Graph entry.
    const struct {
        int filter;
        const char* name;
        const char* written;  // the file, or null for an export queued
        std::string head;     // its first bytes
    } rows[] = {
        {0, "asis", "asis.gph", std::string("\x81\x84", 2)},
        {1, "fig", "fig.wmf", "\xD7\xCD\xC6\x9A"},
        {2, "fig", "fig.emf", std::string("\x01\0\0\0", 4)},
        {3, "fig", "fig.png", "\x89PNG"},
        {4, "fig", "fig.tif", std::string("MM\0*", 4)},
        {5, "fig", nullptr, "%!PS"},
        {6, "prev", nullptr, std::string("\xC5\xD0\xD3\xC6", 4)},
        {7, "fig", nullptr, "%!PS-Adobe-2.0 EPSF"},
        {8, "fig", nullptr, "%PDF"},
    };
    const char* exts[] = {"gph", "wmf", "emf", "png", "tif", "ps", "eps", "eps", "pdf"};
    for (const auto& r : rows) {
        d.choose = r.filter;
        d.name = dir_ + "/" + r.name;
        const std::string path = d.name + "." + exts[r.filter];
        const bool saved = frame()->save(v, true);
        EXPECT_EQ(saved, r.filter == 0) << path;  // only the as-is graph is a graph file
        if (!r.written) {
            // The export runs through the graph translators as a visible command.
            std::string line = queued();
            ASSERT_FALSE(line.empty()) << path;
            EXPECT_EQ(line.back(), '\r');
            line.pop_back();
            EXPECT_EQ(line.rfind("translate @Graph \"" + path + "\", translator(Graph2", 0), 0u) << line;
            EXPECT_EQ(run(line), 0) << line;
        }
        EXPECT_EQ(head_of(path, r.head.size()), r.head) << path;
    }
    EXPECT_EQ(d.title, "Save Orvex Graph File");
    // The first opening proposes the name the window shows for a graph
    // without an object; each later one the name chosen before, whatever
    // its format.
    ASSERT_EQ(d.starts.size(), 9u);
    EXPECT_EQ(d.starts[0], "Graph");
    EXPECT_EQ(d.starts[1], QString::fromStdString(dir_ + "/asis.gph"));
    EXPECT_EQ(d.starts[4], QString::fromStdString(dir_ + "/fig.png"));
    EXPECT_EQ(d.starts[8], QString::fromStdString(dir_ + "/fig.eps"));
    ASSERT_EQ(d.filters.size(), 9);
    EXPECT_EQ(d.filters[0], "As-is graph (*.gph)");
    EXPECT_EQ(boxes(), "");
    // The window now names its file: Save rewrites it without asking.
    EXPECT_EQ(v->file_path(), dir_ + "/asis.gph");
    std::filesystem::remove(dir_ + "/asis.gph");
    std::ofstream(dir_ + "/asis.gph") << "old";
    d.title.clear();
    EXPECT_TRUE(frame()->save(v, false));
    EXPECT_EQ(d.title, "");
    EXPECT_EQ(head_of(dir_ + "/asis.gph", 2), std::string("\x81\x84", 2));
    // The as-is graph reads back, as a new drawing that no file names.
    EXPECT_EQ(run("_asis use \"" + dir_ + "/asis.gph\""), 0);
    EXPECT_EQ(v->file_path(), "");
    // A live graph offers itself first and is saved by `graph save`.
    graph_device_context* g1 = draw("g1");
    qt_graph_view* w = frame()->view_of(g1);
    d.choose = 0;
    d.name = dir_ + "/live";
    EXPECT_TRUE(frame()->save(w, true));
    ASSERT_EQ(d.filters.size(), 10);
    EXPECT_EQ(d.filters[0], "Orvex Graph (*.gph)");
    EXPECT_EQ(d.filters[1], "As-is graph (*.gph)");
    EXPECT_EQ(queued(), "graph save g1 \"" + dir_ + "/live.gph\"\r");
    qt_graph_ask_save_path = saved_ask;
}

TEST_F(GraphWindows, SaveAsFailuresAreBoxesNamingTheFileAndLeaveNoPartOfIt)
{
    graph_device_context* c = draw();
    qt_graph_view* v = frame()->view_of(c);
    auto saved_ask = qt_graph_ask_save_path;
    int choose = 0;
    std::string name;
    qt_graph_ask_save_path = [&](QWidget*, const QString&, const QStringList&, const QString&, int* filter) {
        *filter = choose;
        return QString::fromStdString(name);
    };
    std::filesystem::create_directory(dir_ + "/sub.png");
    const struct {
        int filter;
        std::string name;
        std::string box;
    } rows[] = {
        {3, dir_ + "/missing/fig", "Path or file not found:\n" + dir_ + "/missing/fig.png|"},
        {3, dir_ + "/sub.png", "File is read only or is a directory:\n" + dir_ + "/sub.png|"},
        {0, dir_ + "/sub.png", "File is read only or is a directory:\n" + dir_ + "/sub.png|"},
    };
    for (const auto& r : rows) {
        boxes().clear();
        choose = r.filter;
        name = r.name;
        EXPECT_FALSE(frame()->save(v, true));
        EXPECT_EQ(boxes(), r.box);
    }
    // A full device: the as-is graph and the metafile are not written, and
    // the file there before stays as it was.
    std::ofstream(dir_ + "/full.gph") << "old";
    for (int filter : {0, 1}) {
        boxes().clear();
        choose = filter;
        name = dir_ + (filter == 0 ? "/full.gph" : "/full.wmf");
        plat_fault_device_room(8);
        EXPECT_FALSE(frame()->save(v, true));
        plat_fault_clear();
        EXPECT_NE(boxes().find(name), std::string::npos) << boxes();
    }
    EXPECT_EQ(head_of(dir_ + "/full.gph", 4), "old");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/full.wmf"));
    // The program has too many files open: the box says so.
    boxes().clear();
    choose = 3;
    name = dir_ + "/many.png";
    plat_fault_arm(PLAT_FAULT_OPEN_LIMIT, 1, 1);
    EXPECT_FALSE(frame()->save(v, true));
    plat_fault_clear();
    EXPECT_EQ(boxes(), "Too many open files:\n" + name + "|");
    EXPECT_FALSE(std::filesystem::exists(name));
    // A picture the writer could not finish does not stay.
    choose = 3;
    name = dir_ + "/part.png";
    boxes().clear();
    EXPECT_FALSE(qt_graph_save_as(frame(), v, true, [](graph_device_context*, const std::string& p, bool) {
        std::ofstream(p) << "half";
        return "Could not save PNG file:";
    }));
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_EQ(boxes(), "Could not save PNG file:\n" + name + "|");
    // A name no command line can carry is still written directly.
    choose = 3;
    name = dir_ + "/q\"'x.png";
    boxes().clear();
    EXPECT_FALSE(frame()->save(v, true));
    EXPECT_EQ(boxes(), "");
    EXPECT_EQ(head_of(name, 4), "\x89PNG");
    // Nothing is left beside the files either.
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".QS"), std::string::npos) << e.path();
    // A graph still being drawn cannot be saved.
    boxes().clear();
    c->graph_complete = 0;
    EXPECT_FALSE(frame()->save(v, true));
    c->graph_complete = 1;
    EXPECT_EQ(boxes(), "There is no current graph to save.|");
    qt_graph_ask_save_path = saved_ask;
}

// Save As PNG or TIFF on a full disk: an error box names the file, the old
// file stays byte for byte and nothing else is left beside it. A graph file
// name holding a line break is refused: `graph save` is never split.
TEST_F(GraphWindows, SaveAsPictureOnAFullDiskKeepsTheOldFile)
{
    graph_device_context* c = draw();
    qt_graph_view* v = frame()->view_of(c);
    auto saved_ask = qt_graph_ask_save_path;
    std::string target;
    int choose = 3;
    qt_graph_ask_save_path = [&](QWidget*, const QString&, const QStringList&, const QString&, int* filter) {
        *filter = choose;
        return QString::fromStdString(target);
    };
    for (const char* name : {"pic.png", "pic.tif"}) {
        SCOPED_TRACE(name);
        target = dir_ + "/" + name;
        choose = target.back() == 'g' ? 3 : 4;
        std::ofstream(target) << "the old picture";
        const auto files = std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator());
        for (long long room : {0LL, 2000LL}) {
            boxes().clear();
            plat_fault_device_room(room);
            EXPECT_FALSE(frame()->save(v, true));
            plat_fault_clear();
            std::ifstream in(target);
            std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(held, "the old picture");
            EXPECT_EQ(boxes(), "Insufficient disk space:\n" + target + "|");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()),
                      files);
        }
    }
    boxes().clear();
    // A live graph is saved by a command line.
    qt_graph_view* w = frame()->view_of(draw("g1"));
    target = dir_ + "/a\nshell touch X\nb.gph";
    choose = 0;
    EXPECT_FALSE(frame()->save(w, true));
    EXPECT_EQ(queued(), "");
    EXPECT_EQ(boxes(), "The file name holds a line break or another control character and cannot be used in a "
                       "command.\n" + target + "|");
    qt_graph_ask_save_path = saved_ask;
}

TEST_F(GraphWindows, ClosingADirtyGraphAsksAndNoClosesItClean)
{
    graph_device_context* c = draw("g1");
    qt_graph_view* v = frame()->view_of(c);
    run(".g1.dirty = 1");
    reply() = GUI_ID_CANCEL;
    QMdiSubWindow* s = frame()->area()->subWindowList()[0];
    s->close();
    settle();
    EXPECT_NE(asked().find("You have not saved changes you have made to the graph."),
              std::string::npos);
    EXPECT_TRUE(qt_graph_alive(c));
    EXPECT_EQ(frame()->views().size(), 1);
    asked().clear();
    reply() = GUI_ID_NO;
    frame()->area()->subWindowList()[0]->close();
    settle();
    EXPECT_NE(asked().find("You have not saved changes"), std::string::npos);
    EXPECT_FALSE(qt_graph_alive(c));
    cls_node* dirty = cls_find_path("g1.dirty");
    ASSERT_NE(dirty, nullptr);
    EXPECT_EQ(cls_get_double(dirty), 0);
    (void)v;
    // a clean graph closes without a question
    graph_device_context* d = draw("g2");
    asked().clear();
    frame()->area()->subWindowList()[0]->close();
    settle();
    EXPECT_EQ(asked(), "");
    EXPECT_FALSE(qt_graph_alive(d));
}

TEST_F(GraphWindows, OpeningAGraphFileQueuesGraphUseWithReplace)
{
    qt_graph_frame::open_file("/d/my fig.gph");
    EXPECT_EQ(queued(), "graph use \"/d/my fig.gph\", replace\r");
    // the main window's File > Open queues the same line
    const int32_t changes = ds_change_counter;
    ds_change_counter = 0;  // no question about the data in memory
    const bool opened = qt_file_open(nullptr, [](QWidget*) { return "/d/my fig.gph"; });
    ds_change_counter = changes;
    ASSERT_TRUE(opened);
    EXPECT_EQ(queued(), "graph use \"/d/my fig.gph\", replace\r");
}

TEST_F(GraphWindows, StartGraphEditorRefusesAndRunsOpenEditorOnALiveGraph)
{
    draw();
    frame()->start_stop_editor();
    EXPECT_EQ(boxes(), "This is not a \"live\" graph and therefore cannot be edited.|");
    EXPECT_FALSE(frame()->editing());
    boxes().clear();
    draw("g1");
    g_busy.busy = 1;
    frame()->start_stop_editor();
    g_busy.busy = 0;
    EXPECT_EQ(boxes(),
              "The Graph Editor cannot be started at this time because Orvex is busy.|");
    EXPECT_FALSE(frame()->editing());
    const int saved_debug = g_ge.debug;
    g_ge.debug = 1;  // the other windows stay usable
    frame()->start_stop_editor();
    const char* opened = macro_find("editor_opened");
    EXPECT_STREQ(opened ? opened : "", "yes");
    EXPECT_TRUE(frame()->editing());
    EXPECT_TRUE(frame()->tool_modes_bar()->isVisible());
    EXPECT_TRUE(frame()->properties_bar()->isVisible());
    QTabBar* tabs = frame()->area()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_FALSE(tabs->isVisible());
    // Ctrl+Tab cannot change the graph while editing
    qt_graph_view* active = frame()->active_view();
    QKeyEvent ctrl_tab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(frame()->swallows_key(active, &ctrl_tab));
    QKeyEvent plain_tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_FALSE(frame()->swallows_key(active, &plain_tab));
    // leaving: the edits of a dirty graph are asked about
    run(".g1.dirty = 1");
    reply() = GUI_ID_CANCEL;
    frame()->start_stop_editor();
    EXPECT_TRUE(frame()->editing());
    reply() = GUI_ID_NO;
    frame()->start_stop_editor();
    EXPECT_FALSE(frame()->editing());
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_FALSE(frame()->tool_modes_bar()->isVisible());
    EXPECT_FALSE(frame()->swallows_key(active, &ctrl_tab));
    // closing the last graph of an editing frame ends editing first
    run(".g1.dirty = 0");
    reply() = GUI_ID_NO;
    frame()->start_stop_editor();
    ASSERT_TRUE(frame()->editing());
    for (QMdiSubWindow* s : frame()->area()->subWindowList())
        if (s->widget() != frame()->active_view()) qt_graph_close_view(qobject_cast<qt_graph_view*>(s->widget()));
    settle();
    ASSERT_EQ(frame()->views().size(), 1);
    frame()->area()->subWindowList()[0]->close();
    settle();
    EXPECT_FALSE(frame()->editing());
    g_ge.debug = saved_debug;
}

namespace {

// Runs f on the sheet once it is up, then closes it with OK or Cancel.
void with_sheet(std::function<void(qt_graph_prefs_sheet*)> f, bool ok)
{
    QTimer::singleShot(0, [f, ok]() {
        auto* s = qobject_cast<qt_graph_prefs_sheet*>(QApplication::activeModalWidget());
        if (!s) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* t = qobject_cast<qt_graph_prefs_sheet*>(w); t && t->isVisible()) s = t;
        }
        ASSERT_NE(s, nullptr);
        f(s);
        if (ok) s->accept();
        else s->reject();
    });
}

}  // namespace

// The dialogs the Graph Editor opens for a graph belong to its frame.
TEST_F(GraphWindows, DialogsOfAGraphBelongToItsGraphEditorFrame)
{
    std::ofstream(dir_ + "/gedlg.dlg") << "VERSION 12\nPOSITION . . 200 100\nOK ok1\nCANCEL can1\n"
                                          "DIALOG main\nBEGIN\n  EDIT e 10 10 100 20\nEND\n";
    ASSERT_NE(draw("g1"), nullptr);
    qt_graph_frame* f = qt_graph_frame_get(false);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(run("_gedi showdialog gedlg . word"), 0);
    const dlgw_handle owner = dlg_blob_handle("_dlg_parenthwnd", cls_follow(cls_find_path("gedlg_dlg")));
    EXPECT_NE(owner, 0u);
    EXPECT_EQ(owner, qt_graph_frame_record(f));
    EXPECT_TRUE(dlgw_prop(owner, "grapheditor"));
    EXPECT_EQ(qtdlg_widget(owner), f);
    run("_dialog discard");
}

// The General page shows the scheme in force, and none when the list does not
// name it (not the first, which a user would take for the scheme in force).
TEST_F(GraphWindows, GraphPreferencesShowTheSchemeInForce)
{
    // the list of the scheme files of the ado-path, read again (an instance of class null)
    std::ofstream(dir_ + "/null.class") << "class null {\n}\n";
    std::ofstream(dir_ + "/scheme-mono.scheme") << "sequence 1\nlabel \"Mono\"\n";
    std::ofstream(dir_ + "/scheme-plain.scheme") << "sequence 2\nlabel \"Plain\"\n";
    cls_drop_global("__STYLES", 0);
    cls_drop_global("__STYLES_LABEL", 0);
    const std::string scheme = g_set.scheme;
    const struct {
        const char* scheme;
        int shown;
    } cases[] = {{"s2color", -1}, {"plain", 1}};
    for (const auto& c : cases) {
        std::snprintf(g_set.scheme, sizeof g_set.scheme, "%s", c.scheme);
        int shown = -2;
        with_sheet(
            [&](qt_graph_prefs_sheet* s) {
                shown = s->pages()->widget(0)->findChild<QComboBox*>("scheme")->currentIndex();
            },
            false);
        qt_graph_prefs(nullptr);
        EXPECT_EQ(shown, c.shown) << c.scheme;
    }
    std::snprintf(g_set.scheme, sizeof g_set.scheme, "%s", scheme.c_str());
    cls_drop_global("__STYLES", 0);
    cls_drop_global("__STYLES_LABEL", 0);
}

// OK keeps the General page's font for the next session.
TEST_F(GraphWindows, GraphPreferencesOkKeepsTheFontForTheNextSession)
{
    const std::string face = g_gr_screen.fontface;
    std::string chosen;
    with_sheet(
        [&](qt_graph_prefs_sheet* s) {
            auto* font = s->pages()->widget(0)->findChild<QComboBox*>("font");
            ASSERT_GE(font->count(), 2);
            const int other = font->currentIndex() == 1 ? 0 : 1;
            font->setCurrentIndex(other);
            emit font->activated(other);
            chosen = font->currentText().toStdString();
        },
        true);
    qt_graph_prefs(nullptr);
    ASSERT_FALSE(chosen.empty());
    gr_screen_prefs next;
    gr_screen_defaults(&next);
    gr_screen_load(&next);  // as the next session reads it
    EXPECT_EQ(std::string(next.fontface), chosen);
    std::snprintf(g_gr_screen.fontface, sizeof g_gr_screen.fontface, "%s", face.c_str());
    EXPECT_TRUE(gr_screen_save(&g_gr_screen));
}

TEST_F(GraphWindows, GraphPreferencesCancelRestoresAndOkWritesTheChoices)
{
    draw("g1");
    tr_graph_settings* p = gph_printer_record();
    const int mag = p->mag;
    const int printcolor = g_set.printcolor;
    set_pref_put_int(99, "set_w", "printcolor");
    int sheets = 0;
    with_sheet(
        [&](qt_graph_prefs_sheet* s) {
            ASSERT_NE(s->apply_button(), nullptr);  // a graph window is open
            EXPECT_EQ(s->parentWidget(), frame());   // and owns the sheet asked for by the main menu
            EXPECT_EQ(s->pages()->count(), 3);
            EXPECT_EQ(s->pages()->tabText(1), "Printer");
            QWidget* printer = s->pages()->widget(1);
            auto* e = printer->findChild<QLineEdit*>("mag");
            e->selectAll();
            QTest::keyClicks(e, "250");
            EXPECT_EQ(p->mag, 250);
            // out of range: the value stays
            e->selectAll();
            QTest::keyClicks(e, "501");
            EXPECT_EQ(p->mag, 50);  // "50" read on the way, "501" ignored
            e->selectAll();
            QTest::keyClicks(e, "0");
            EXPECT_EQ(p->mag, 50);
            printer->findChild<QComboBox*>("colormap")->setCurrentIndex(3);
            emit printer->findChild<QComboBox*>("colormap")->activated(3);
            EXPECT_EQ(g_set.printcolor, 3);
            // Apply redraws the open graph windows
            qt_graph_view* v = frame()->active_view();
            const int before = v->replays();
            s->apply_button()->click();
            EXPECT_EQ(v->replays(), before + 1);
            // a second request while it is open does nothing
            qt_graph_prefs(nullptr);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<qt_graph_prefs_sheet*>(w) && w->isVisible()) sheets++;
        },
        false);
    qt_graph_prefs(nullptr);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(p->mag, mag);
    EXPECT_EQ(g_set.printcolor, printcolor);
    EXPECT_EQ(set_pref_get_int("printcolor", "set_w", -1), 99);  // Cancel writes nothing
    // OK without changes writes the four choices
    with_sheet([](qt_graph_prefs_sheet*) {}, true);
    qt_graph_prefs(nullptr);
    EXPECT_EQ(set_pref_get_int("printcolor", "set_w", -1), g_set.printcolor);
    EXPECT_EQ(set_pref_get_int("copycolor", "set_w", -1), g_set.copycolor);
    EXPECT_EQ(set_pref_get_int("autotabgraphs", "set_w", -1), g_set.autotabgraphs);
}

TEST_F(GraphWindows, TheLegacySheetHasFourPagesAndFixedFirstSchemes)
{
    const gr_scheme first = g_gr_schemes[0];
    with_sheet(
        [](qt_graph_prefs_sheet* s) {
            EXPECT_TRUE(s->legacy());
            EXPECT_EQ(s->apply_button(), nullptr);  // no graph window
            ASSERT_EQ(s->pages()->count(), 4);
            EXPECT_EQ(s->pages()->tabText(0), "Graph Window");
            EXPECT_EQ(s->pages()->tabText(3), "Schemes");
            QWidget* schemes = s->pages()->widget(3);
            auto* pick = schemes->findChild<QComboBox*>("scheme");
            for (int i = 0; i < GR_SCHEMES; i++) {
                pick->setCurrentIndex(i);
                emit pick->activated(i);
                EXPECT_EQ(schemes->findChild<QPushButton*>("pen1")->isEnabled(), i >= 3) << i;
                EXPECT_EQ(schemes->findChild<QLineEdit*>("symmag0")->isEnabled(), i >= 3) << i;
            }
            auto* m = schemes->findChild<QLineEdit*>("symmag0");
            m->selectAll();
            QTest::keyClicks(m, "200");
            EXPECT_EQ(g_gr_schemes[5].symmag[0], 200);
        },
        false);
    // oldgprefs reaches the sheet through the front end's table
    fe_.graph_prefs_legacy = qt_graph_old_prefs;
    EXPECT_EQ(run("oldgprefs"), 0);
    fe_.graph_prefs_legacy = nullptr;
    EXPECT_NE(g_gr_schemes[5].symmag[0], 200);  // Cancel put the scheme back
    EXPECT_EQ(std::memcmp(&first, &g_gr_schemes[0], sizeof first), 0);

    // OK keeps a custom scheme for the next session.
    with_sheet(
        [](qt_graph_prefs_sheet* s) {
            QWidget* schemes = s->pages()->widget(3);
            auto* pick = schemes->findChild<QComboBox*>("scheme");
            pick->setCurrentIndex(5);
            emit pick->activated(5);
            auto* m = schemes->findChild<QLineEdit*>("symmag0");
            m->selectAll();
            QTest::keyClicks(m, "200");
        },
        true);
    fe_.graph_prefs_legacy = qt_graph_old_prefs;
    EXPECT_EQ(run("oldgprefs"), 0);
    fe_.graph_prefs_legacy = nullptr;
    ASSERT_EQ(g_gr_schemes[5].symmag[0], 200);
    gr_scheme_defaults(&g_gr_schemes[5], 5);
    gr_prefs_init();  // as the next session reads them
    EXPECT_EQ(g_gr_schemes[5].symmag[0], 200);
    gr_scheme_defaults(&g_gr_schemes[5], 5);
    EXPECT_TRUE(gr_prefs_save());
}

namespace {

class XvfbGraphWindow : public GraphWindows {};

bool on_x_server()
{
    const char* p = std::getenv("QT_QPA_PLATFORM");
    return p && std::strncmp(p, "xcb", 3) == 0;
}

}  // namespace

// A graph window on a real X server: the frame with its tab and tool bar,
// the graph painted from its raster beside the workspace colour.
TEST_F(XvfbGraphWindow, ScreenshotMatchesTheCommittedPicture)
{
    if (!on_x_server()) GTEST_SKIP() << "pictures are taken on Xvfb (ctest qt.xvfb.graph_window)";
    run("._Gr_Global.current_graph = \"g1\"");
    run(".g1 = .mygraph.new");
    for (const char* line :
         {"gdi init 6 4 255 255 255, live", "gdi xbeta = 32000", "gdi ybeta = 21333",
          "gdi linergb = 0 0 0", "gdi penchange", "gdi line .1 .1 .9 .1", "gdi line .1 .1 .1 .9",
          "gdi linergb = 200 30 30", "gdi penchange",
          "gdi line .1 .2 .5 .8", "gdi line .5 .8 .9 .4", "gdi shadergb = 40 90 200",
          "gdi shadelevel = 100", "gdi shadechange", "gdi rectangle .6 .6 .8 .8", "gdi end"})
        run(line);
    settle();
    qt_graph_frame* f = frame();
    ASSERT_NE(f, nullptr);
    f->resize(640, 480);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QTest::qWait(200);
    QImage shot = f->grab().toImage();
    const QString expected = QString(ORVEX_QT_EXPECTED_DIR) + "/graph_window.png";
    if (std::getenv("ORVEX_WRITE_EXPECTED")) {
        ASSERT_TRUE(shot.save(expected));
        GTEST_SKIP() << "wrote " << expected.toStdString();
    }
    EXPECT_TRUE(pictures_match(shot, expected));
}
