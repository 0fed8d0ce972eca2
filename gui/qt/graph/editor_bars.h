// The Graph Editor's commands on a graph frame in edit mode: the tool bar
// (tools, Undo and Redo, recorder, object browser switch), the Graph, Object
// and Tools menus with their enabling rules, the object browser's dock pane
// with its layout per mode, the busy cursor over the whole frame, and the
// dispatch of the frame model's changes to the views, the browser and the
// menus.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "gui/models/graph/editor_layouts.h"

struct graph_device_context;
class QAction;
class QMenu;
class QToolBar;
class qt_ge_browser;

class qt_ge_frame_editor : public QObject {
    Q_OBJECT
public:
    // Edits in frame; the tool actions go to tools_bar (null: a bar of the
    // editor's own, shown only in edit mode).
    qt_ge_frame_editor(QMainWindow* frame, QToolBar* tools_bar);
    ~qt_ge_frame_editor() override;

    // The frame editor of a frame, null when it has none.
    static qt_ge_frame_editor* of(const QMainWindow* frame);

    // The record of the active graph (null: none).
    std::function<graph_device_context*()> active;

    QMainWindow* frame() const { return frame_; }
    qt_ge_browser* browser() const { return browser_; }
    QToolBar* tools_bar() const { return bar_; }
    QAction* action(int id) const;
    bool editing() const { return editing_; }

    // Edit mode on or off: the browser's layout of the mode, the bars.
    void set_editing(bool on);
    // Runs a command of the editor (GEC_*, REC_CMD_*, GEC_BROWSER).
    void run(int id);
    // Enabled, checked and texts of every action for the active graph.
    void update_actions();
    // Opens graph files: one `graph use` line each, in order.
    static void open_graphs(const QStringList& paths);
    // The Open dialog of several graph files.
    void open_dialog();
    // The frame's cursor while an object is busy.
    void busy_changed();

private:
    void build();
    void add_keys();
    QAction* add(int id, const QString& text, QMenu* menu, bool on_bar, bool checkable = false);
    void apply_layout(const gel_layout& l);
    // The frame's placement and the last recording into the store.
    void save_placement();
    gel_layout current_layout() const;

    QPointer<QMainWindow> frame_;
    QToolBar* bar_ = nullptr;
    bool own_bar_ = false;
    qt_ge_browser* browser_ = nullptr;
    QHash<int, QAction*> actions_;
    QMenu* graph_menu_ = nullptr;
    QMenu* object_menu_ = nullptr;
    QMenu* tools_menu_ = nullptr;
    QMenu* play_menu_ = nullptr;
    bool editing_ = false;
};

// The windowed program's Graph Editor: the model's change hook, the wait
// cursor of a starting editor and the recorder's dialogs. Called once.
void qt_graph_editor_install();
