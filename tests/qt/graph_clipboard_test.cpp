// A graph copied to the clipboard: the metafile under its own type and the
// window's picture beside it.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "graphics/render/device/gr_hooks.h"
#include "graphics/render/gdi/gr_raster.h"
#include "gui/qt/shell/graph_clipboard.h"

// Checks the clipboard data built for a graph, first straight from the builder and then through
// the hook that the install call sets. The bytes must come back unchanged under the enhanced or
// the plain metafile type, never both, with the raster added as an image when one is given.
TEST(GraphClipboard, TheMetafileGoesUnderItsTypeWithThePictureBesideIt)
{
    const unsigned char bytes[] = {1, 0, 0, 0, 'E', 'M', 'F', 0};
    gr_raster r;
    gr_raster_init(&r, 4, 3, 255, 255, 255);
    // One red pixel in the bottom row of a white 4 by 3 picture. A vertical flip would move it to
    // row 0, and swapped channels would turn it blue.
    gr_raster_set(&r, 1, 2, 0xFF0000);
    struct {
        bool enhanced;
        const char* type;
        const char* other;
    } cases[] = {{true, "image/x-emf", "image/x-wmf"}, {false, "image/x-wmf", "image/x-emf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        QMimeData* m = qt_graph_clipboard_data(c.enhanced, bytes, sizeof bytes, &r);
        // The explicit length matters because the bytes contain zeros, which would end a C string
        // early.
        EXPECT_EQ(m->data(c.type), QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes));
        EXPECT_FALSE(m->hasFormat(c.other));
        ASSERT_TRUE(m->hasImage());
        const QImage img = qvariant_cast<QImage>(m->imageData());
        EXPECT_EQ(img.size(), QSize(4, 3));
        EXPECT_EQ(img.pixelColor(1, 2), QColor(255, 0, 0));
        EXPECT_EQ(img.pixelColor(0, 0), QColor(255, 255, 255));
        // Never handed to a clipboard, so the test owns the object and frees it.
        delete m;
    }
    // Without a picture only the metafile is offered.
    QMimeData* m = qt_graph_clipboard_data(true, bytes, sizeof bytes, nullptr);
    EXPECT_FALSE(m->hasImage());
    delete m;
}

TEST(GraphClipboard, TheInstalledServiceFillsTheSystemClipboard)
{
    qt_graph_clipboard_install();
    ASSERT_NE(g_gr_hooks.clipboard_put, nullptr);
    const unsigned char bytes[] = {9, 8, 7};
    EXPECT_TRUE(g_gr_hooks.clipboard_put(true, bytes, sizeof bytes, 100, 200, nullptr));
    // This object belongs to the clipboard and must not be deleted here.
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->data("image/x-emf"), QByteArray("\x09\x08\x07", 3));
    // An empty metafile is refused with false.
    EXPECT_FALSE(g_gr_hooks.clipboard_put(true, bytes, 0, 100, 200, nullptr));
    // The hook table is global, so the entry is cleared for later tests.
    g_gr_hooks.clipboard_put = nullptr;
}
