// The graph window's Save and Save As (gui_save_graph_as): the formats of
// the Save As table, each written its own way: the live graph by `graph
// save`, an as-is graph and the metafiles written at once from the graph's
// display list, PNG and TIFF written at once from the window's picture,
// PostScript, EPS and PDF by the graph translators.
#pragma once

#include <string>

struct graph_device_context;
class qt_graph_frame;
class qt_graph_view;

// Writes the window's picture of c as PNG (tiff false) or TIFF to path: null
// when the file was written, else the heading of the error box.
using qt_picture_writer = const char* (*)(graph_device_context* c, const std::string& path, bool tiff);

// Saves the view's graph (as: Save As, the dialog always; else the
// remembered file when it is there). True when the graph went to a graph
// file, which the window then remembers and names in its title; false when
// nothing was saved, or the graph was exported (a picture or a translation
// keeps the window's file and title).
bool qt_graph_save_as(qt_graph_frame* frame, qt_graph_view* v, bool as, qt_picture_writer picture);
