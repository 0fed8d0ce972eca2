// The window tests' runner: one application on the offscreen platform (unless
// a test run names another, as the Xvfb tests do), with a fresh private
// runtime folder that Qt insists on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char runtime[] = "/tmp/orvex-qt-XXXXXX";
    if (!mkdtemp(runtime)) return 1;
    chmod(runtime, 0700);
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    int rc;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    std::error_code ec;
    std::filesystem::remove_all(runtime, ec);
    return rc;
}
