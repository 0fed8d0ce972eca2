// The window tests' runner: one application on the offscreen platform (unless
// a test run names another, as the Xvfb tests do), with a fresh private
// runtime folder that Qt insists on. The interpreter finds what the program
// finds: the system directory of the build tree, with the shipped ado-files
// and class files, and the shell's line reader, through which do-files,
// ado-files and class files are read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <sys/stat.h>

#include "gui/shell/line_reader.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/system/files/paths.h"

namespace {

// A test that started and stopped the windowed front end leaves no reader
// behind (the front end takes its reader away when it stops); the next test
// gets the shell's reader back, as the program has it while it runs.
class ShellReader : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (!g_gui_hooks.read_line) gui_shell_install(gui_frontend_current());
    }
};

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char runtime[] = "/tmp/orvex-qt-XXXXXX";
    if (!mkdtemp(runtime)) return 1;
    chmod(runtime, 0700);
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    // Preferences go to a folder of this run's own: windows save their
    // places and bars as they close, and tests running side by side, or the
    // preferences of the person running them, must not see each other's.
    const std::string config = std::string(runtime) + "/config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("ORVEXDIR", ORVEX_QT_SYSTEM_DIR, 0);
    if (kern_find_system_dir() != 0) {
        fprintf(stderr, "no system directory at %s\n", getenv("ORVEXDIR"));
        return 1;
    }
    int rc;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new ShellReader);
        rc = RUN_ALL_TESTS();
    }
    std::error_code ec;
    std::filesystem::remove_all(runtime, ec);
    return rc;
}
