// The graph windows' bridge to the registry: which records are alive, the
// progressive copy and the direct copy, the walk over the windows, the
// redraw after a preference change, and the commands of a view.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct graph_device_context;
class qt_graph_view;
class QWidget;

// True while the record is one of the registry's windows (a view may
// outlive its record until the registry's notification arrives).
bool qt_graph_alive(const graph_device_context* c);

// Told of the primitives the screen renderer draws: copies the back buffer
// to the record's view at most once per 100 primitives and 50 ms.
void gui_graph_progress_blit(graph_device_context* c, int primitives);
// Copies the whole back buffer to the view now and restarts the pacing.
void gui_graph_blit(graph_device_context* c);
// Visits the windows of the kind (1 all, 2 graph windows, 3 SEM Builder
// windows) until a visitor answers non-null; that answer, or null.
graph_device_context* gui_graph_windows_foreach(
    int kind, graph_device_context* (*visit)(graph_device_context*, void*, int), void* data);
// Visitor: re-renders a window of the kind after the graph preferences changed.
graph_device_context* gui_graph_prefs_changed(graph_device_context* c, void* data, int kind);

// A command of a view's menu (QT_GRAPH_*).
void qt_graph_view_command(qt_graph_view* v, int id);
// The next (previous) tab of the frame of a view activated and focused.
void qt_graph_activate_next(qt_graph_view* from, bool forward);
// Closes a view's graph window without asking.
void qt_graph_close_view(qt_graph_view* v);

// True when the graph has a recording that was not saved.
bool qt_graph_unsaved_recording(const graph_device_context* c);

// Test seams: where Save As asks for a file name (the default is the file
// dialog with the title and name filters, opening on start; an empty answer
// cancels; *filter receives the index of the filter chosen), and the answer
// of the close questions (the default asks with a task dialog).
extern std::function<QString(QWidget* owner, const QString& title, const QStringList& filters,
                             const QString& start, int* filter)>
    qt_graph_ask_save_path;
