// Printing from the windows: the translate command over the Results and a
// Viewer (text, PostScript, PDF and the printer), and File > Print with its
// dialog for the Results, a Viewer, a graph and a Do-file Editor document,
// printed to a PDF file on a machine without a print system.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "gui/models/menus/tool_windows.h"
#include "gui/models/menus/window_lists.h"
#include "gui/models/viewer/viewer_link.h"
#include "gui/models/viewer/viewer_model.h"
#include "gui/qt/results/command_window.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/print_dialog.h"
#include "gui/qt/shell/qt_front.h"
#include "gui/qt/viewer/viewer_window.h"
#include "gui/shell/line_reader.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/interp/exec.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "platform/os.h"
#include "platform/prefs.h"
#include "tests/qt/menus_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

// What a command prints on standard output (pdftotext, pdfinfo ...).
std::string output_of(const std::string& cmd)
{
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "";
    std::string text;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    pclose(p);
    return text;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string pdf_text(const std::string& pdf) { return output_of("pdftotext -layout '" + pdf + "' - 2>/dev/null"); }
// The page count pdfinfo reads, 0 when it cannot read the file.
int pdf_pages(const std::string& pdf)
{
    const std::string info = output_of("pdfinfo '" + pdf + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

// Acts on the next visible modal dialog that test accepts, once it shows.
[[nodiscard]] std::unique_ptr<QTimer> on_dialog(std::function<bool(QWidget*)> test,
                                                std::function<void(QWidget*)> act)
{
    auto poll = std::make_unique<QTimer>();
    QTimer* p = poll.get();
    QObject::connect(p, &QTimer::timeout, [p, test, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || !test(w)) return;
        p->stop();
        act(w);
    });
    p->start(5);
    return poll;
}

bool is_print_dialog(QWidget* w) { return qobject_cast<QPrintDialog*>(w) != nullptr; }
bool is_output_settings(QWidget* w) { return w->windowTitle() == "Output Settings"; }

QPushButton* button(QWidget* w, const QString& text)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

class PrintWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        menus_need_kernel();
        char tmpl[] = "/tmp/qtprintXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
        gui_pref_set_active(nullptr);
        static char name[] = "orvex";
        static char* argv[] = {name, nullptr};
        ASSERT_EQ(qt_front_start(1, argv), 0);
        gui_reader_reset();
        frame_ = qt_frame();
        ASSERT_NE(frame_, nullptr);
        frame_->resize(1000, 700);
        frame_->show();
        gui_queue_clear();
        run("cd \"" + dir_ + "\"");
    }
    void TearDown() override
    {
        // The Viewers and Do-file Editors a case opened go with their
        // windows, and are deleted here: an editor still open at exit is
        // held only by the editors' list, which the leak checker no longer
        // sees once the program's statics are destroyed.
        qt_close_all_viewers();
        if (g_gui_tools.doedit_close_all) g_gui_tools.doedit_close_all();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gui_queue_clear();
        qt_front_stop();
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    static int run(const std::string& cmd) { return kern_exec_text(cmd.c_str()); }
    std::string path(const std::string& name) { return dir_ + "/" + name; }
    // File > Print, filled as when it opens: the item captioned caption.
    QAction* print_item(const QString& caption)
    {
        QMenu* m = frame_->findChild<QMenu*>(QString("list%1").arg(WLIST_PRINT));
        if (!m) return nullptr;
        emit m->aboutToShow();
        for (QAction* a : m->actions())
            if (a->text() == caption) return a;
        return nullptr;
    }
    // Chooses File > Print > caption, types pdf as the file's name in the
    // print dialog and presses its Print button (and OK in Output Settings
    // when the window asks for them): what the dialog's controls were.
    std::string print_through_dialog(const QString& caption, const std::string& pdf,
                                     bool output_settings)
    {
        return print_through_dialog(caption, pdf, output_settings, nullptr);
    }
    // The same with the item given (null: File > Print > caption).
    std::string print_through_dialog(const QString& caption, const std::string& pdf,
                                     bool output_settings, QAction* given)
    {
        std::string seen;
        auto settings = on_dialog(is_output_settings, [](QWidget* w) {
            QTest::mouseClick(button(w, "OK"), Qt::LeftButton);
            if (w->isVisible()) static_cast<QDialog*>(w)->reject();
        });
        auto dialog = on_dialog(is_print_dialog, [&](QWidget* w) {
            for (const char* b : {"&Print", "Cancel", "&Options >>"}) {
                QPushButton* pb = button(w, b);
                seen += std::string(b) + (pb && pb->isEnabled() ? " enabled;" : " disabled;");
            }
            auto* printers = w->findChild<QComboBox*>("printers");
            if (printers) seen += " printer " + printers->currentText().toStdString() + ";";
            auto* file = w->findChild<QLineEdit*>("filename");
            if (file) {
                file->clear();
                QTest::keyClicks(file, QString::fromStdString(pdf));
            }
            QTest::mouseClick(button(w, "&Print"), Qt::LeftButton);
            // A dialog whose Print did nothing is closed, for the test to go on.
            if (w->isVisible()) static_cast<QDialog*>(w)->reject();
        });
        QAction* item = given ? given : print_item(caption);
        if (!item) {
            std::string have;
            QMenu* m = frame_->findChild<QMenu*>(QString("list%1").arg(WLIST_PRINT));
            for (QAction* a : m->actions()) have += " [" + a->text().toStdString() + "]";
            return "no item " + caption.toStdString() + " among" + have;
        }
        item->trigger();
        if (!output_settings) settings->stop();
        return seen;
    }
    qt_main_frame* frame_ = nullptr;
    std::string dir_;
};

// ---- the translate command over the windows ----

TEST_F(PrintWindows, TranslateWritesTheResultsAndAViewerAsTextPostScriptAndPdf)
{
    ASSERT_EQ(run("display \"results marker 42\""), 0);
    {
        std::ofstream(path("page.log")) << "viewer page marker\n";
        viewer_pane* p = gui_viewer_new_pane();
        ASSERT_TRUE(gui_viewer_request(&p, "view " + path("page.log"), VLK_PARSE_HELP));
        QApplication::processEvents();
    }
    struct row {
        const char* line;   // the command
        const char* file;   // what it writes
        const char* want;   // text found in it
    } rows[] = {
        {"translate @Results r.txt", "r.txt", "results marker 42"},
        {"translate @Results r.ps", "r.ps", "results marker 42"},
        {"translate @Results r.pdf", "r.pdf", "results marker 42"},
        {"translate @Viewer v.txt", "v.txt", "viewer page marker"},
        {"translate @Viewer v.ps, translator(Viewer2ps)", "v.ps", "viewer page marker"},
        {"translate @Viewer v.pdf", "v.pdf", "viewer page marker"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(run(r.line), 0) << r.line;
        const std::string written = std::string(r.file).ends_with(".pdf") ? pdf_text(path(r.file))
                                                                          : read_file(path(r.file));
        EXPECT_NE(written.find(r.want), std::string::npos) << r.line << ":\n" << written;
    }
    // The Viewer's text is not the Results', nor the other way round.
    EXPECT_EQ(read_file(path("v.txt")).find("results marker 42"), std::string::npos);
    EXPECT_GE(pdf_pages(path("r.pdf")), 1);
    // A Viewer named that is not open.
    EXPECT_EQ(run("translate @Viewer w.txt, name(nosuchviewer)"), 601);
}

TEST_F(PrintWindows, TranslatePrintsToAPrintFileAndSaysWhenThereIsNoPrinter)
{
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    ASSERT_EQ(run("display \"printed results line\""), 0);
    std::ofstream(path("notes.txt")) << "a note to print\n";
    // Into a print file: the pages as a PDF document.
    EXPECT_EQ(run("translate @Results r.prn, translator(Results2prn)"), 0);
    EXPECT_NE(pdf_text(path("r.prn")).find("printed results line"), std::string::npos);
    EXPECT_EQ(run("translate notes.txt n.prn, translator(txt2prn)"), 0);
    EXPECT_NE(pdf_text(path("n.prn")).find("a note to print"), std::string::npos);
    // To the printer: there is none, which is said, and nothing is reported done.
    EXPECT_EQ(run("translate @Results __PRINT"), 693);
    EXPECT_EQ(run("translate notes.txt __PRINT, translator(txt2prn)"), 693);
}

// The device is full when the temporary beside a print file is flushed to it.
int fsync_full_for_temporaries(int fd)
{
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n > 0 && std::string(path, (size_t)n).find("/.QS") != std::string::npos) {
        errno = ENOSPC;
        return -1;
    }
    return plat_os_system_table.fsync(fd);
}

TEST_F(PrintWindows, APrintFileThatCannotBeWrittenIsToldInTheResultsForACommandAndByABoxFromTheMenu)
{
    ASSERT_EQ(run("display \"printed results line\""), 0);
    std::ofstream(path("notes.txt")) << "a note to print\n";
    std::ofstream(path("keep.prn")) << "OLD";
    std::string boxes;  // the texts of the message boxes that showed
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes += box->text().toStdString() + ";";
            box->done(QMessageBox::Ok);
        }
    });
    watch.start(5);
    plat_os table = plat_os_system_table;
    table.fsync = fsync_full_for_temporaries;
    plat_os_in_force = &table;
    // The commands: the writers' message and code, no box; the old file stays.
    ASSERT_EQ(run("log using print.log, text replace"), 0);
    EXPECT_EQ(run("translate notes.txt keep.prn, translator(txt2prn) replace"), 699);
    EXPECT_EQ(run("translate @Results keep.prn, translator(Results2prn) replace"), 699);
    ASSERT_EQ(run("log close"), 0);
    EXPECT_EQ(boxes, "");
    EXPECT_EQ(read_file(path("keep.prn")), "OLD");
    const std::string log = read_file(path("print.log"));
    size_t told = 0;
    for (size_t at = 0; (at = log.find("insufficient disk space", at)) != std::string::npos; at++) told++;
    EXPECT_EQ(told, 2u) << log;
    // File > Print to a file: the box.
    print_through_dialog("Result Window", path("keep.prn"), true);
    plat_os_in_force = &plat_os_system_table;
    EXPECT_NE(boxes.find("Could not print to the file"), std::string::npos) << boxes;
    EXPECT_EQ(read_file(path("keep.prn")), "OLD");
}

// ---- File > Print and its dialog ----

TEST_F(PrintWindows, FilePrintPrintsTheResultsToAPdfFileFromTheDialog)
{
    ASSERT_EQ(run("display \"menu printed results\""), 0);
    const std::string seen = print_through_dialog("Result Window", path("results.pdf"), true);
    EXPECT_EQ(seen, "&Print enabled;Cancel enabled;&Options >> enabled; printer Print to File (PDF);");
    EXPECT_GE(pdf_pages(path("results.pdf")), 1);
    EXPECT_NE(pdf_text(path("results.pdf")).find("menu printed results"), std::string::npos);
}

TEST_F(PrintWindows, FilePrintPrintsAViewerAGraphAndADoFileEditorDocument)
{
    std::ofstream(path("page.log")) << "viewer printed line\n";
    viewer_pane* p = gui_viewer_new_pane();
    ASSERT_TRUE(gui_viewer_request(&p, "view " + path("page.log"), VLK_PARSE_HELP));
    QApplication::processEvents();
    std::string seen = print_through_dialog("view " + QString::fromStdString(path("page.log")),
                                            path("viewer.pdf"), true);
    EXPECT_NE(seen.find("&Print enabled"), std::string::npos) << seen;
    EXPECT_NE(pdf_text(path("viewer.pdf")).find("viewer printed line"), std::string::npos);

    for (const char* line : {"gdi init 6 4 255 255 255", "gdi xbeta = 32000", "gdi ybeta = 21333",
                             "gdi linergb = 255 0 0", "gdi penchange", "gdi line .1 .1 .9 .9", "gdi end"})
        ASSERT_EQ(run(line), 0) << line;
    QApplication::processEvents();
    seen = print_through_dialog("Graph - Graph", path("graph.pdf"), false);
    EXPECT_NE(seen.find("&Print enabled"), std::string::npos) << seen;
    // A graph prints as the picture the printer settings draw: one page
    // holding the 6 by 4 inch graph at 300 dots an inch.
    EXPECT_EQ(pdf_pages(path("graph.pdf")), 1);
    const std::string images = output_of("pdfimages -list '" + path("graph.pdf") + "'");
    EXPECT_TRUE(std::regex_search(images, std::regex(R"(image +1800 +1200 .* 300 +300 )"))) << images;

    // A document named and written outside ASCII: the PDF's title is its
    // name and its page shows its text, each as the editor shows them.
    const std::string job = "an\xc3\xa1lisis.do";
    std::ofstream(path(job)) << "display \"do-file printed, caf\xc3\xa9\"\n";
    ASSERT_NE(g_gui_tools.doedit_new, nullptr);
    g_gui_tools.doedit_new(path(job).c_str());
    QApplication::processEvents();
    seen = print_through_dialog(QString::fromStdString("Do-file Editor - " + job), path("doedit.pdf"), false);
    EXPECT_NE(seen.find("&Print enabled"), std::string::npos) << seen;
    EXPECT_NE(pdf_text(path("doedit.pdf")).find("do-file printed, caf\xc3\xa9"), std::string::npos)
        << pdf_text(path("doedit.pdf"));
    const std::string info = output_of("pdfinfo '" + path("doedit.pdf") + "' 2>/dev/null");
    EXPECT_TRUE(std::regex_search(info, std::regex("(^|\n)Title: +" + job + "\n"))) << info;
}

// A suite of its own, so that it runs in a process of its own: after the
// other printing tests in one process the sanitizer tree reported Qt objects
// of their windows as leaked at exit (not traced yet; each test alone, and
// this one beside any one other, leaves nothing).
class VarManagerPrint : public PrintWindows {};

TEST_F(VarManagerPrint, TheFileMenuPrintsTheListWithTheWindowsPrinter)
{
    ASSERT_EQ(run("set obs 2"), 0);
    ASSERT_EQ(run("generate listed_marker = 1"), 0);
    ASSERT_NE(g_gui_tools.varmanage_open, nullptr);
    g_gui_tools.varmanage_open();
    QApplication::processEvents();
    QMainWindow* vm = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "VariablesManager" && w->isVisible()) vm = qobject_cast<QMainWindow*>(w);
    ASSERT_NE(vm, nullptr);
    QMenu* file = vm->menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    std::map<QString, QAction*> items;
    for (QAction* a : file->actions()) items[a->text()] = a;
    for (const char* want : {"Print...", "Print Preview", "Page Setup...", "Print Setup...", "Close"})
        EXPECT_EQ(items.count(want), 1u) << want;
    ASSERT_EQ(items.count("Print..."), 1u);
    // Print Setup chooses the printer and prints nothing.
    std::string seen = print_through_dialog("", path("setup.pdf"), false, items["Print Setup..."]);
    EXPECT_NE(seen.find("&Print enabled"), std::string::npos) << seen;
    EXPECT_FALSE(std::ifstream(path("setup.pdf")).good());
    seen = print_through_dialog("", path("varmanager.pdf"), false, items["Print..."]);
    EXPECT_NE(seen.find("&Print enabled"), std::string::npos) << seen;
    EXPECT_NE(pdf_text(path("varmanager.pdf")).find("listed_marker"), std::string::npos);
    vm->close();
    QApplication::processEvents();
}

TEST_F(PrintWindows, EscapeClosesThePrintDialogAndTheKeyboardGoesBack)
{
    qt_command_window* cmd = qt_cmdwin();
    ASSERT_NE(cmd, nullptr);
    QApplication::setActiveWindow(frame_);
    cmd->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), cmd);
    bool shown = false, closed_by_escape = false;
    auto dialog = on_dialog(is_print_dialog, [&](QWidget* w) {
        shown = true;
        QTest::keyClick(w, Qt::Key_Escape);
        closed_by_escape = !w->isVisible();
        if (!closed_by_escape) static_cast<QDialog*>(w)->reject();
    });
    QAction* item = print_item("Result Window");
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closed_by_escape);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), cmd);
    EXPECT_TRUE(cmd->isEnabled());
}

TEST_F(PrintWindows, TheDoFileEditorsPrintPreviewAndPageSetupTakeInputAndCloseOnEscape)
{
    std::ofstream(path("job.do")) << "display 1\n";
    g_gui_tools.doedit_new(path("job.do").c_str());
    QApplication::processEvents();
    QWidget* editor = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QAction*>() && w->windowTitle().contains("Do-file Editor")) editor = w;
    ASSERT_NE(editor, nullptr);
    for (const char* caption : {"Print Pre&view", "Print Set&up..."}) {
        QAction* item = nullptr;
        for (QAction* a : editor->findChildren<QAction*>())
            if (a->text() == caption) item = a;
        ASSERT_NE(item, nullptr) << caption;
        bool enabled = false, closed = false;
        auto dialog = on_dialog([](QWidget*) { return true; }, [&](QWidget* w) {
            enabled = w->isEnabled();
            QTest::keyClick(w, Qt::Key_Escape);
            closed = !w->isVisible();
            if (!closed) static_cast<QDialog*>(w)->reject();
        });
        item->trigger();
        EXPECT_TRUE(enabled) << caption;
        EXPECT_TRUE(closed) << caption;
    }
}

// ---- the print settings and a reset of the window preferences ----

TEST_F(PrintWindows, ResettingTheWindowPreferencesResetsThePrintAndTranslatorSettings)
{
    ASSERT_EQ(run("translator set qmrk2txt linesize 100"), 0);
    ASSERT_EQ(run("translator set Results2prn fontsize 14"), 0);
    frame_->reset_window_prefs();
    ASSERT_EQ(run("translator query qmrk2txt"), 0);
    EXPECT_STREQ(r_macro_text("linesize"), "79");
    ASSERT_EQ(run("translator query Results2prn"), 0);
    EXPECT_STREQ(r_macro_text("fontsize"), "11");
}

}  // namespace
