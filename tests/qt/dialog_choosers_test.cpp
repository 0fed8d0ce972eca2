// The file and colour choosers of dialog boxes: Qt's own dialogs filled as a
// user fills them, reached through the real browse and colour controls of a
// box shown with _dialog show (the box itself runs on the headless window
// layer; its button is clicked through the layer).
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "classes/cls_access.h"
#include "classes/cls_member.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_table.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlgw_hooks.h"
#include "gui/qt/dialogs/qt_choosers.h"
#include "menus_fixture.h"

namespace {

const char CHANGED[] = "SCRIPT changed\nBEGIN\n  log.append \"c\"\nEND\n";

// Runs fill on the chooser of type T once it is up (from the event loop of
// its exec); *seen tells whether one was found.
template <class T>
void when_up(std::function<void(T*)> fill, bool* seen)
{
    *seen = false;
    QTimer::singleShot(0, [fill, seen] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                *seen = true;
                fill(d);
                return;
            }
    });
}

// Types a name relative to the folder the file dialog shows and accepts it.
void type_and_accept(QFileDialog* d, const QString& name)
{
    auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

class DialogChoosers : public ::testing::Test {
protected:
    void SetUp() override
    {
        menus_need_kernel();
        char tmpl[] = "/tmp/orvex-choose-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        files_ = dir_ + "/files";
        std::filesystem::create_directories(files_ + "/sub");
        for (const char* f : {"a.txt", "b.txt", "c.txt"}) std::ofstream(files_ + "/" + f) << "x\n";
        macro_set("S_ADO", dir_.c_str());
        cls_clear_all();
        dlg_table_clear();
        dlgw_reset();
        g_dlg_browse = {};
        saved_ = g_dlgw_hooks;
        qt_dlg_choosers_install();
    }
    void TearDown() override
    {
        g_dlgw_hooks = saved_;
        dlg_table_clear();
        cls_clear_all();
        dlgw_reset();
        macro_drop("S_ADO");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Writes name.dlg with the controls and blocks and shows it.
    void show(const std::string& name, const std::string& controls, const std::string& blocks = "")
    {
        std::ofstream(dir_ + "/" + name + ".dlg")
            << "VERSION 12\nPOSITION . . 400 300\nOK ok1\nCANCEL can1\n"
               "DIALOG main\nBEGIN\n" << controls << "END\n"
               "SCRIPT PREINIT\nBEGIN\n  create STRING log\nEND\n" << blocks;
        ASSERT_EQ(kern_exec_text(("_dialog show " + name).c_str()), 0);
    }
    static cls_node* obj(const std::string& path) { return cls_follow(cls_find_path(path.c_str())); }
    static std::string str(const std::string& path)
    {
        cls_node* n = obj(path);
        return n && cls_type(n) == CLS_T_STRING ? cls_get_string(n) : "<none>";
    }
    static std::string value(const std::string& ctl) { return str("t_dlg.main." + ctl + ".value"); }
    static std::string log() { return str("t_dlg.log.value"); }
    // Clicks the control's button (the browse button, the colour swatch).
    static void click(const std::string& ctl, const char* box = "t_dlg")
    {
        dlgw_click(dlg_blob_handle("cwnd", obj(std::string(box) + ".main." + ctl)));
    }
    std::string dir_, files_;
    dlgw_hooks saved_;
};

}  // namespace

TEST_F(DialogChoosers, OpenSaveAndFolderChoosersFillTheField)
{
    show("t",
         "  FILE fo 10 10 300 ., filter(Text files|*.txt|Data|*.dta;*.csv) dialogtitle(Pick one)"
         " onchange(script changed)\n"
         "  FILE fs 10 40 300 ., save defext(.do)\n"
         "  FILE fd 10 70 300 ., directory\n",
         CHANGED);
    // The chooser opens in the remembered folder; the working directory stays.
    std::string files = files_;
    strcpy(g_dlg_browse.dir, files.c_str());
    QString cwd = QDir::currentPath();
    QStringList filters;
    QString title, shown_dir;
    bool seen;
    when_up<QFileDialog>(
        [&](QFileDialog* d) {
            filters = d->nameFilters();
            title = d->windowTitle();
            shown_dir = d->directory().absolutePath();
            EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
            EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
            type_and_accept(d, "b.txt");
        },
        &seen);
    click("fo");
    ASSERT_TRUE(seen);
    EXPECT_EQ(value("fo"), files + "/b.txt");
    EXPECT_EQ(log(), "c");
    EXPECT_EQ(filters, QStringList({"Text files (*.txt)", "Data (*.dta *.csv)"}));
    EXPECT_EQ(title, "Pick one");
    EXPECT_EQ(shown_dir.toStdString(), files);
    EXPECT_EQ(QDir::currentPath(), cwd);

    // Save: a name that need not exist, the default extension added to a
    // name typed without one, no question about replacing.
    when_up<QFileDialog>(
        [&](QFileDialog* d) {
            EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
            type_and_accept(d, "results");
        },
        &seen);
    click("fs");
    ASSERT_TRUE(seen);
    EXPECT_EQ(value("fs"), files + "/results.do");
    when_up<QFileDialog>([&](QFileDialog* d) { type_and_accept(d, "a.txt"); }, &seen);
    click("fs");
    EXPECT_EQ(value("fs"), files + "/a.txt");

    // The folder chooser shows folders only and returns the one chosen.
    when_up<QFileDialog>(
        [&](QFileDialog* d) {
            title = d->windowTitle();
            EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
            EXPECT_TRUE(d->testOption(QFileDialog::ShowDirsOnly));
            type_and_accept(d, "sub");
        },
        &seen);
    click("fd");
    ASSERT_TRUE(seen);
    EXPECT_EQ(value("fd"), files + "/sub");
    EXPECT_EQ(title, "Select Directory");

    // Cancel leaves the field and runs no onchange.
    when_up<QFileDialog>([](QFileDialog* d) { d->reject(); }, &seen);
    click("fo");
    ASSERT_TRUE(seen);
    EXPECT_EQ(value("fo"), files + "/b.txt");
    EXPECT_EQ(log(), "c");
}

TEST_F(DialogChoosers, SeveralFilesBecomeQuotedPathsInTheirOrder)
{
    show("t", "  FILE fb 10 10 300 ., multiselect onchange(script changed)\n", CHANGED);
    std::string files = files_;
    strcpy(g_dlg_browse.dir, files.c_str());
    bool seen;
    when_up<QFileDialog>(
        [&](QFileDialog* d) {
            EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFiles);
            type_and_accept(d, "\"a.txt\" \"b.txt\" \"c.txt\"");
        },
        &seen);
    click("fb");
    ASSERT_TRUE(seen);
    EXPECT_EQ(value("fb"), "\"" + files + "/a.txt\" \"" + files + "/b.txt\" \"" + files + "/c.txt\"");
    EXPECT_EQ(log(), "c");
    // The next chooser opens in the folder of that choice and one file
    // gives its path quoted.
    QString shown_dir;
    when_up<QFileDialog>(
        [&](QFileDialog* d) {
            shown_dir = d->directory().absolutePath();
            type_and_accept(d, "c.txt");
        },
        &seen);
    click("fb");
    ASSERT_TRUE(seen);
    EXPECT_EQ(shown_dir.toStdString(), files);
    EXPECT_EQ(value("fb"), "\"" + files + "/c.txt\"");
    EXPECT_EQ(log(), "cc");
}

TEST(DialogChoosersFilters, PairsBecomeQtNameFilters)
{
    struct Case {
        const char* filter;
        QStringList qt;
    } const cases[] = {
        {"", {}},
        {"Text files|*.txt", {"Text files (*.txt)"}},
        {"Data|*.dta;*.csv|Logs|*.log; *.qmrk", {"Data (*.dta *.csv)", "Logs (*.log *.qmrk)"}},
        // A text that names its patterns keeps them once; "*.*" is every name.
        {"All Files (*.*)|*.*|Orvex Data (*.dta)|*.dta", {"All Files (*)", "Orvex Data (*.dta)"}},
        {"Old (version 9)|*.dta", {"Old (version 9) (*.dta)"}},
        {"Text|*.txt|", {"Text (*.txt)"}},
        {"Anything", {"Anything (*)"}},
        {"|*.do", {"*.do (*.do)"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.filter);
        EXPECT_EQ(qt_dlg_choosers_name_filters(k.filter), k.qt);
    }
}

TEST(DialogChoosersFilters, OnlyFileSystemLocationsAreTaken)
{
    std::vector<std::string> paths;
    QString bad;
    EXPECT_TRUE(qt_dlg_choosers_local_paths({QUrl::fromLocalFile("/d/x/../a b.txt"), QUrl::fromLocalFile("/d/")},
                                            &paths, &bad));
    EXPECT_EQ(paths, (std::vector<std::string>{"/d/a b.txt", "/d"}));
    EXPECT_FALSE(qt_dlg_choosers_local_paths(
        {QUrl::fromLocalFile("/d/a.txt"), QUrl("sftp://host/share/data")}, &paths, &bad));
    EXPECT_TRUE(paths.empty());
    EXPECT_EQ(bad, "sftp://host/share/data");
}

TEST_F(DialogChoosers, ColourChosenAndCustomColoursKeptForTheNextDialog)
{
    const uint32_t white = 0xffffff;
    for (uint32_t& c : g_dlg_custom_colors) c = white;
    show("t", "  COLOR co 10 10 40 ., onchange(script changed)\n", CHANGED);
    ASSERT_EQ(cls_call_member("setvalue", obj("t_dlg.main.co"), "10 20 30"), 0);
    QColor start;
    bool seen;
    when_up<QColorDialog>(
        [&](QColorDialog* d) {
            start = d->currentColor();
            EXPECT_TRUE(d->testOption(QColorDialog::DontUseNativeDialog));
            d->setCurrentColor(QColor(200, 100, 50));
            // The user adds the colour to the custom colours, then confirms.
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text().contains("Custom")) QTest::mouseClick(b, Qt::LeftButton);
            d->accept();
        },
        &seen);
    click("co");
    ASSERT_TRUE(seen);
    EXPECT_EQ(start, QColor(10, 20, 30));
    EXPECT_EQ(value("co"), "200 100 50");
    EXPECT_EQ(log(), "c");
    // The engine's array holds the added colour (red in the low byte).
    int added = -1;
    for (int i = 0; i < DLG_CUSTOM_COLORS; ++i)
        if (g_dlg_custom_colors[i] != white) {
            EXPECT_EQ(added, -1);
            added = i;
        }
    ASSERT_GE(added, 0);
    EXPECT_EQ(g_dlg_custom_colors[added], 0x3264c8u);

    // The chooser of another dialog offers the custom colours, including one
    // the engine holds that no chooser has seen yet; Cancel keeps the value.
    g_dlg_custom_colors[(added + 1) % DLG_CUSTOM_COLORS] = 0x030201;
    show("u", "  COLOR cu 10 10 40 ., onchange(script changed)\n", CHANGED);
    ASSERT_EQ(cls_call_member("setvalue", obj("u_dlg.main.cu"), "1 2 3"), 0);
    QColor offered, engine_only;
    when_up<QColorDialog>(
        [&](QColorDialog* d) {
            offered = QColorDialog::customColor(added);
            engine_only = QColorDialog::customColor((added + 1) % DLG_CUSTOM_COLORS);
            d->reject();
        },
        &seen);
    click("cu", "u_dlg");
    ASSERT_TRUE(seen);
    EXPECT_EQ(offered, QColor(200, 100, 50));
    EXPECT_EQ(engine_only, QColor(1, 2, 3));
    EXPECT_EQ(str("u_dlg.main.cu.value"), "1 2 3");
    EXPECT_EQ(str("u_dlg.log.value"), "");
}
