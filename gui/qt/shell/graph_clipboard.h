// The graph windows' clipboard copy in the windowed program.
#pragma once

class QMimeData;
struct gr_raster;

// Makes the clipboard data of a graph: its metafile bytes as image/x-emf
// (enhanced) or image/x-wmf, and the window's picture, when there is one,
// as an image beside them (offered as image/png).
QMimeData* qt_graph_clipboard_data(bool enhanced, const unsigned char* data, unsigned long size,
                                   const gr_raster* picture);
// Sets the graph renderer's clipboard service to the system clipboard.
void qt_graph_clipboard_install();
