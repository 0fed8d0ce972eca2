// The Help, Reset and Copy buttons of dialog boxes on the offscreen platform:
// their pictures in the four looks (normal, hot, pressed, focused), themed and
// classic, compared with committed pictures, and the look following real
// mouse events. A run with ORVEX_WRITE_EXPECTED=1 writes the pictures anew;
// they are looked at by eye before they are committed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include "gui/qt/dialogs/qt_std_buttons.h"
#include "picture_match.h"

namespace {

const int k_btnids[3] = {DLG_BTNID_HELP, DLG_BTNID_RESET, DLG_BTNID_COPY};
enum { CELL = 24, LOOKS = 4 };

class DialogStdButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pictures that do not move with the machine: one font and one style.
        saved_font_ = QApplication::font();
        QApplication::setFont(QFont("DejaVu Sans", 9));
        style_.reset(QStyleFactory::create("Fusion"));
        ASSERT_TRUE(style_);
        window_ = std::make_unique<QWidget>();
        window_->setStyle(style_.get());
        window_->setPalette(style_->standardPalette());
        window_->setGeometry(100, 100, 200, 80);
        // Something else to hold the focus.
        other_ = new QPushButton("x", window_.get());
        other_->setGeometry(150, 40, 40, 30);
        make_buttons(true);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        ASSERT_EQ(window_->logicalDpiX(), 96);
        rest();
    }
    void TearDown() override
    {
        window_.reset();
        style_.reset();
        QApplication::setFont(saved_font_);
    }
    // Help, Reset and Copy as the back end makes them for a themed record or
    // a classic one, in place of those there were.
    void make_buttons(bool themed)
    {
        for (int i = 0; i < 3; ++i) {
            delete buttons_[i];
            buttons_[i] = qobject_cast<qtdlg_std_button*>(qtdlg_std_button_new(window_.get(), k_btnids[i], themed));
            ASSERT_NE(buttons_[i], nullptr);
            buttons_[i]->setStyle(style_.get());
            buttons_[i]->move(5 + 25 * i, 50);
            buttons_[i]->show();
        }
        QApplication::processEvents();
    }
    // No button held, the mouse away from them, the focus elsewhere.
    void rest()
    {
        for (auto* b : buttons_)
            if (b->isDown()) QTest::mouseRelease(b, Qt::LeftButton, {}, b->rect().center());
        QTest::mouseMove(window_.get(), QPoint(170, 10));
        other_->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    // Puts button b in look (0 normal, 1 hot, 2 pressed, 3 focused).
    void put_in_look(qtdlg_std_button* b, int look)
    {
        rest();
        if (look == 1) QTest::mouseMove(b, b->rect().center());
        if (look == 2) QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
        if (look == 3) b->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // The twelve pictures: a row per look, a column per button.
    QImage grid()
    {
        QImage img(3 * CELL, LOOKS * CELL, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        for (int look = 0; look < LOOKS; ++look)
            for (int i = 0; i < 3; ++i) {
                put_in_look(buttons_[i], look);
                p.drawImage(i * CELL + 2, look * CELL + 2, buttons_[i]->grab().toImage());
            }
        rest();
        return img;
    }
    void check_grid(const char* name)
    {
        QImage shot = grid();
        const QString path = QString(ORVEX_QT_EXPECTED_DIR) + "/" + name;
        if (std::getenv("ORVEX_WRITE_EXPECTED")) {
            ASSERT_TRUE(shot.save(path));
            GTEST_SKIP() << "wrote " << path.toStdString();
        }
        EXPECT_TRUE(pictures_match(shot, path));
    }

    QFont saved_font_;
    std::unique_ptr<QStyle> style_;
    std::unique_ptr<QWidget> window_;
    QPushButton* other_ = nullptr;
    qtdlg_std_button* buttons_[3] = {};
};

}  // namespace

TEST_F(DialogStdButtons, ThemedLooks)
{
    check_grid("std_buttons_themed.png");
}

TEST_F(DialogStdButtons, ClassicLooks)
{
    make_buttons(false);
    check_grid("std_buttons_classic.png");
}

TEST_F(DialogStdButtons, PicturesAndTheirPlace)
{
    struct { int bitmap, size; } cases[] = {{114, 16}, {115, 16}, {116, 15}, {111, 16}, {161, 16}, {159, 15}};
    for (const auto& c : cases) {
        QImage pic = qtdlg_std_picture(c.bitmap).toImage();
        EXPECT_EQ(pic.width(), c.size) << c.bitmap;
        EXPECT_EQ(pic.height(), c.size) << c.bitmap;
        // The circles leave their corners transparent; every picture is drawn
        // in its middle.
        if (c.bitmap != 116 && c.bitmap != 159) {
            EXPECT_EQ(qAlpha(pic.pixel(0, 0)), 0) << c.bitmap;
        }
        EXPECT_EQ(qAlpha(pic.pixel(c.size / 2, c.size / 2)), 255) << c.bitmap;
    }
    EXPECT_TRUE(qtdlg_std_picture(7).isNull());
    EXPECT_EQ(qtdlg_std_button_new(window_.get(), 7), nullptr);
    // The picture sits at (2, 2) on the button.
    QImage shot = buttons_[0]->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage pic = qtdlg_std_picture(DLG_BMP_HELP_THEMED).toImage();
    EXPECT_EQ(shot.pixel(2 + 8, 2 + 8), pic.pixel(8, 8) | 0xff000000u);
    EXPECT_EQ(buttons_[0]->sizeHint(), QSize(20, 20));
}

TEST_F(DialogStdButtons, LookFollowsTheMouse)
{
    qtdlg_std_button* help = buttons_[0];
    QSignalSpy clicked(help, &QAbstractButton::clicked);
    EXPECT_EQ(help->look().state, DLG_PBS_NORMAL);
    EXPECT_EQ(help->look().bitmap, DLG_BMP_HELP_THEMED);
    const QImage normal = help->grab().toImage();
    QTest::mouseMove(help, help->rect().center());
    EXPECT_EQ(help->look().state, DLG_PBS_HOT);
    EXPECT_NE(help->grab().toImage(), normal);  // the hot look is painted
    QTest::mouseMove(window_.get(), QPoint(170, 10));
    EXPECT_EQ(help->look().state, DLG_PBS_NORMAL);
    QTest::mouseMove(help, help->rect().center());
    QTest::mousePress(help, Qt::LeftButton, {}, help->rect().center());
    EXPECT_EQ(help->look().state, DLG_PBS_PRESSED);
    QTest::mouseRelease(help, Qt::LeftButton, {}, help->rect().center());
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(help->look().state, DLG_PBS_HOT);
    // Clicked, it keeps the focus once the mouse has gone.
    QTest::mouseMove(window_.get(), QPoint(170, 10));
    EXPECT_TRUE(help->hasFocus());
    EXPECT_EQ(help->look().state, DLG_PBS_DEFAULTED);
    // A classic record: the classic picture, hot in its frame under the mouse.
    make_buttons(false);
    help = buttons_[0];
    QTest::mouseClick(help, Qt::LeftButton, {}, help->rect().center());
    QTest::mouseMove(window_.get(), QPoint(170, 10));
    ASSERT_TRUE(help->hasFocus());
    EXPECT_EQ(help->look().bitmap, DLG_BMP_HELP);
    EXPECT_EQ(help->look().black_frame, 1);
    QTest::mouseMove(help, help->rect().center());
    EXPECT_EQ(help->look().frame_hot, 1);
    QTest::mouseMove(window_.get(), QPoint(170, 10));
    EXPECT_EQ(help->look().frame_hot, 0);
}
