// Pictures of whole windows taken on a real X server (Xvfb), compared with
// the committed expected pictures within a per-pixel tolerance. The run that
// writes a new expected picture sets ORVEX_WRITE_EXPECTED=1 and is looked at
// by eye before the picture is committed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <cstdlib>
#include <cstring>

#include "gui/qt/shell/main_frame.h"
#include "test_paths.h"
#include "picture_match.h"

namespace {

bool on_x_server()
{
    const char* p = std::getenv("QT_QPA_PLATFORM");
    return p && std::strncmp(p, "xcb", 3) == 0;
}

}  // namespace

TEST(QtScreens, DefaultArrangement)
{
    if (!on_x_server()) GTEST_SKIP() << "pictures are taken on Xvfb (ctest xvfb.*)";
    qt_main_frame frame;
    // Each pane shows its name where its part will be, so that the picture
    // shows the arrangement alone.
    for (int id : {QT_PANE_COMMAND, QT_PANE_REVIEW, QT_PANE_VARIABLES, QT_PANE_PROPERTIES})
        frame.set_pane_part(id, new QLabel(frame.pane(id)->windowTitle()));
    auto* results = new QLabel("Results");
    results->setAlignment(Qt::AlignCenter);
    results->setAutoFillBackground(true);
    results->setStyleSheet("background: white");
    frame.set_central_part(results);
    frame.set_status_text("/home/user");
    frame.resize(1024, 720);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QTest::qWait(200);
    QImage shot = frame.grab().toImage();
    const QString expected = QString(ORVEX_TEST_SOURCE_DIR) + "tests/qt/expected/default_arrangement.png";
    if (std::getenv("ORVEX_WRITE_EXPECTED")) {
        ASSERT_TRUE(shot.save(expected));
        GTEST_SKIP() << "wrote " << expected.toStdString();
    }
    EXPECT_TRUE(pictures_match(shot, expected));
}
