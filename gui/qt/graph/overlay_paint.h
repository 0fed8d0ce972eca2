// Painting of the Graph Editor's selection overlay with QPainter, and the Qt
// cursors of the editor's pointer shapes.
#pragma once

#include <QCursor>
#include <QPainter>

#include "gui/models/graph/overlay_geometry.h"

// Paints the overlay's strokes in order.
void qt_overlay_paint(QPainter& p, const ov_paint& overlay);
// The Qt cursor of a GE_SHAPE_* pointer shape.
Qt::CursorShape qt_ge_cursor_shape(int shape);
