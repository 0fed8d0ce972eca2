// The selection overlay's strokes drawn with QPainter.
#include "gui/qt/graph/overlay_paint.h"

#include <QPen>

#include "gui/models/graph/editor_mouse.h"

// Draws the overlay's primitives in list order, so later ones cover earlier ones, and maps the
// editor's pointer shapes to Qt cursors. The painter's state is saved before the loop and restored
// after it, so the caller keeps its pen, brush and hints. A primitive of an unknown kind is
// skipped; an unknown shape gives the arrow.
void qt_overlay_paint(QPainter& p, const ov_paint& overlay)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const ov_prim& q : overlay.prims) {
        // The colour is packed as 0xRRGGBB: 0xFF8000 gives 255, 128, 0.
        const QColor c((q.rgb >> 16) & 0xFF, (q.rgb >> 8) & 0xFF, q.rgb & 0xFF);
        switch (q.kind) {
        case OV_LINE:
            p.setPen(QPen(c, q.width, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(q.x0, q.y0, q.x1, q.y1);
            break;
        case OV_RECT: {
            p.setPen(QPen(c, q.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.setBrush(Qt::NoBrush);
            const QPoint pts[4] = {{q.x0, q.y0}, {q.x0, q.y1}, {q.x1, q.y1}, {q.x1, q.y0}};
            p.drawPolygon(pts, 4);
            break;
        }
        case OV_FILL:
            // x1 and y1 are exclusive, but a QRect made of two points includes both: x from 10 to
            // 20 fills pixels 10 through 19.
            p.fillRect(QRect(QPoint(q.x0, q.y0), QPoint(q.x1 - 1, q.y1 - 1)), c);
            break;
        default:
            break;
        }
    }
    p.restore();
}

Qt::CursorShape qt_ge_cursor_shape(int shape)
{
    switch (shape) {
    case GE_SHAPE_MOVE: return Qt::SizeAllCursor;
    case GE_SHAPE_WE: return Qt::SizeHorCursor;
    case GE_SHAPE_NS: return Qt::SizeVerCursor;
    case GE_SHAPE_CROSS: return Qt::CrossCursor;
    case GE_SHAPE_IBEAM: return Qt::IBeamCursor;
    case GE_SHAPE_WAIT: return Qt::WaitCursor;
    default: return Qt::ArrowCursor;
    }
}
