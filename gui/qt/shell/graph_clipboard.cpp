// A graph copied from its window reaches the system clipboard as the
// metafile the renderer writes, with the window's picture beside it for the
// programs that read only images.
#include "gui/qt/shell/graph_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "graphics/render/device/gr_hooks.h"
#include "graphics/render/gdi/gr_raster.h"

QMimeData* qt_graph_clipboard_data(bool enhanced, const unsigned char* data, unsigned long size,
                                   const gr_raster* picture)
{
    auto* mime = new QMimeData;
    mime->setData(enhanced ? "image/x-emf" : "image/x-wmf",
                  QByteArray(reinterpret_cast<const char*>(data), (qsizetype)size));
    if (picture && picture->w > 0 && picture->h > 0 &&
        picture->px.size() >= (size_t)picture->w * (size_t)picture->h * 3) {
        // The raster's rows are packed RGB triples; the copy owns its pixels.
        const QImage image(picture->px.data(), picture->w, picture->h, picture->w * 3,
                           QImage::Format_RGB888);
        mime->setImageData(image.copy());
    }
    return mime;
}

static bool put_graph(bool enhanced, const unsigned char* data, size_t size, int32_t, int32_t,
                      const gr_raster* picture)
{
    QClipboard* clip = QGuiApplication::clipboard();
    if (!clip || !data || size == 0) return false;
    clip->setMimeData(qt_graph_clipboard_data(enhanced, data, (unsigned long)size, picture));
    return true;
}

void qt_graph_clipboard_install()
{
    g_gr_hooks.clipboard_put = put_graph;
}
