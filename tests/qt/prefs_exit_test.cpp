// The preferences at the end of a windowed session: every window's settings
// are saved in one write of the preference file, nothing of them is lost, and
// a write that fails is said and leaves the old file whole.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/qt/doeditor/qt_doeditor.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_front.h"
#include "gui/shell/line_reader.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/system/settings.h"
#include "platform/fault.h"
#include "platform/prefs.h"
#include "tests/qt/menus_fixture.h"

namespace {

std::vector<std::string> g_boxes;  // the message boxes shown at the end

int fake_box(int, const char* text, int)
{
    g_boxes.push_back(text ? text : "");
    return 0;
}

std::string read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class PrefsAtExit : public ::testing::Test {
protected:
    void SetUp() override
    {
        menus_need_kernel();
        char tmpl[] = "/tmp/qtprefsXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
        gui_pref_set_active(nullptr);
        saved_set_ = g_set;
        static char name[] = "orvex";
        static char* argv[] = {name, nullptr};
        ASSERT_EQ(qt_front_start(1, argv), 0);
        gui_reader_reset();
        ASSERT_NE(qt_frame(), nullptr);
        qt_frame()->resize(1000, 700);
        qt_frame()->show();
        gui_queue_clear();
        g_boxes.clear();
        // The end's message boxes are caught.
        fe_ = *gui_frontend_current();
        fe_.message_box = fake_box;
        gui_frontend_install(&fe_);
        // Windows whose settings are saved at the end.
        qt_doedit_frame* f = qt_doedit_new_frame();
        ASSERT_NE(f, nullptr);
        f->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        plat_fault_clear();
        qt_doedit_close_all();
        gui_queue_clear();
        qt_front_stop();
        g_set = saved_set_;
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    std::string dir_;
    settings saved_set_;
    gui_frontend fe_{};
};

TEST_F(PrefsAtExit, EveryWindowsSettingsAreOneWrite)
{
    const long before = pref_write_count();
    qt_front_stop();
    EXPECT_EQ(pref_write_count() - before, 1);
    EXPECT_TRUE(g_boxes.empty());
    // Nothing is lost: the main window's, the panes' and the Do-file
    // Editor's settings are all in the file.
    pref_reload();
    std::string v;
    EXPECT_TRUE(pref_get("Orvex", "OrvexWin", &v));
    EXPECT_TRUE(pref_get("set_w", "dockable", &v));
    EXPECT_TRUE(pref_get("Results", "Facename", &v));
    EXPECT_TRUE(pref_get("DoEditor", "TabWidth", &v));
    EXPECT_TRUE(pref_get("DoEditor/Style", "Style9", &v));
}

TEST_F(PrefsAtExit, AFailedWriteIsSaidAndTheOldFileStays)
{
    // One complete file first.
    pref_set("Kept", "key", "value");
    const std::string path = pref_file_path();
    const std::string old = read_file(path);
    ASSERT_FALSE(old.empty());
    const long before = pref_write_count();
    plat_fault_device_room(0);
    qt_front_stop();
    plat_fault_clear();
    EXPECT_EQ(pref_write_count(), before);
    EXPECT_EQ(read_file(path), old);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "file " + path + " I/O error on write");
}

}  // namespace
