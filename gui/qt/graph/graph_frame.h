// The graph windows of the windowed program: Graph Editor frames (main
// windows with a tabbed MDI area) holding one tab per graph-window record of
// the registry (graphics/render/gdi/gr_windows.h), each tab a graph view
// that paints the record's back buffer; new graphs are tabs of the current
// frame with autotabgraphs on, in frames of their own with it off. The frame is also the Graph Editor:
// Start/Stop Graph Editor switches its edit mode, in which its tool bars and
// dock areas show and the tab row hides. The edit-mode behaviour itself
// (mouse protocol, overlay, browser) plugs into the hooks declared here.
#pragma once

#include <QMainWindow>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct graph_device_context;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;
class QMenu;
class QImage;
class QKeyEvent;

// The command ids of the frame and the view's menus.
enum {
    QT_GRAPH_SAVE = 57603,      // File Save
    QT_GRAPH_SAVE_AS = 57604,   // File Save As
    QT_GRAPH_PRINT = 57607,     // File Print
    QT_GRAPH_COPY = 57634,      // Edit Copy
    QT_GRAPH_OPEN = 57601,      // File Open
    QT_GRAPH_CLOSE = 57602,     // File Close
    QT_GRAPH_EDITOR = 32942,    // Start/Stop Graph Editor
    QT_GRAPH_PREFS = 0xF900     // Preferences...
};

// One graph's view: paints the record's raster (as a QImage over the
// raster's own bytes) at (0, 0), the rest of the window in the workspace
// colour; re-renders the record at its new size when it is shown after a
// resize; sends typed letters and pasted text to the Command window; offers
// the graph's menu on a right click outside edit mode.
class qt_graph_view : public QWidget {
    Q_OBJECT
public:
    explicit qt_graph_view(graph_device_context* graph, QWidget* parent = nullptr);
    ~qt_graph_view() override;

    // The record shown, null once it has been freed.
    graph_device_context* graph() const { return graph_; }
    void detach() { graph_ = nullptr; }

    // The document: the file the graph was opened from or saved to ("" none).
    const std::string& file_path() const { return path_; }
    void set_file_path(const std::string& p) { path_ = p; }
    // The name last chosen in the Save dialog, whatever its format ("" none):
    // the dialog proposes it again.
    const std::string& save_dialog_path() const { return save_dialog_path_; }
    void set_save_dialog_path(const std::string& p) { save_dialog_path_ = p; }
    // The tab's title: "file (name)*", "name*" ...
    QString title() const;

    // The record's back buffer as an image over the same bytes (null image
    // when there is none); valid until the record draws again.
    QImage raster_image() const;
    // Re-render at the next paint (set by a resize of the frame while it is
    // not being sized by the user).
    void set_rerender_on_paint(bool on) { rerender_on_paint_ = on; }
    // Replays the graph into a back buffer of the view's size now (the replay
    // guard may refuse: a replay of the graph is under way; the view is then
    // re-rendered when that one ends). True when it replayed.
    bool rerender();
    // Replays run by paints and resizes: a count tests read.
    int replays() const;

    // Paints the view at once from the back buffer (the progressive copy);
    // false while the view is painting already (the paint shows it).
    bool blit();

    // ---- hooks of edit mode: a hook that returns true has taken the event ----
    std::function<bool(QMouseEvent*)> on_mouse_press, on_mouse_release, on_mouse_move,
        on_mouse_double;
    std::function<bool(QKeyEvent*)> on_key_press, on_key_release;
    // A right click while the frame is editing (the class system's menu).
    std::function<void(const QPoint& client, const QPoint& screen)> on_edit_right_click;
    // Paints the selection overlay over the graph while the frame is editing.
    std::function<void(QPainter& p)> paint_overlay;

    // The base popup menu (Save As, Copy, Start Graph Editor, Preferences,
    // Print outside edit mode; only Start Graph Editor while editing); the
    // caller owns it.
    QMenu* base_menu(bool editing);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void paint_graph();

    graph_device_context* graph_;
    std::string path_;
    std::string save_dialog_path_;
    bool rerender_on_paint_ = true;
    bool painting_ = false;
    int replays_ = 0;
};

class qt_graph_frame : public QMainWindow {
    Q_OBJECT
public:
    explicit qt_graph_frame(QWidget* parent = nullptr);
    ~qt_graph_frame() override;

    QMdiArea* area() const { return area_; }
    // The "Standard" bar, and the edit-mode bars "Tool Modes" (left) and
    // "Object properties" (top), hidden outside edit mode.
    QToolBar* standard_bar() const { return standard_; }
    QToolBar* tool_modes_bar() const { return tool_modes_; }
    QToolBar* properties_bar() const { return properties_; }

    // The tab of a record (made when missing), its view, the active view.
    QMdiSubWindow* add_graph(graph_device_context* c);
    qt_graph_view* view_of(const graph_device_context* c) const;
    qt_graph_view* active_view() const;
    QList<qt_graph_view*> views() const;
    // The tab of a record removed (the record is being freed).
    void remove_graph(const graph_device_context* c);

    // Edit mode: ApplyEditMode shows the edit bars and hides the tab row;
    // Ctrl+Tab is swallowed while editing.
    bool editing() const { return editing_; }
    void apply_edit_mode(bool editing);
    // True for a key the frame swallows: Ctrl+Tab for a widget of the frame
    // while editing (the graph tabs cannot be switched then).
    bool swallows_key(QObject* target, const QKeyEvent* k) const;
    // Start/Stop Graph Editor on the active graph (the frame's button and
    // the view's menu): the refusals, then .<name>.OpenEditor run at once.
    void start_stop_editor();

    // The document commands on the active graph (or the view given).
    bool save(qt_graph_view* v, bool ask);
    void copy(qt_graph_view* v);
    void print(qt_graph_view* v);
    void preferences(qt_graph_view* v);
    // Asks before the view's window closes: true when it may close.
    bool save_modified(qt_graph_view* v);
    // The view's window is about to close: when it shows the last graph of
    // the frame while the frame edits, editing ends first.
    void last_graph_closing(const qt_graph_view* v);
    // Opens a graph file: queues `graph use "path", replace`.
    static void open_file(const QString& path);
    // The Open command's dialog of several files, set by the Graph Editor;
    // while it is null, Open asks for one file and opens it with open_file.
    std::function<void()> open_graphs;

    // Every tab's title and the frame's title from the graphs' state.
    void refresh_titles();
    // The user is sizing the frame (no replays while sizing).
    bool sizing() const { return sizing_; }

signals:
    // Edit mode has been switched on or off (apply_edit_mode with a change).
    void edit_mode_changed(bool editing);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void build_bars();
    // The bars' sides and the Standard bar's hiding, kept when the frame
    // closes and put back when a frame is made.
    void restore_bars();
    void save_bars() const;
    void on_command(int id);
    // The Standard bar's Start/Stop button shows the mode (pressed while editing).
    void show_editor_state();

    QMdiArea* area_ = nullptr;
    QToolBar* standard_ = nullptr;
    QToolBar* tool_modes_ = nullptr;
    QToolBar* properties_ = nullptr;
    bool editing_ = false;
    bool sizing_ = false;
};

// The current graph frame (the one activated last, else the last made),
// made on the first request when create is set; null while there is none.
qt_graph_frame* qt_graph_frame_get(bool create);
// The frame holding the window of a record, or null.
qt_graph_frame* qt_graph_frame_of(const graph_device_context* c);
// The dialog layer's record of a frame (marked as a Graph Editor's), which
// the dialogs the frame opens name as their owner; 0 for none.
uint64_t qt_graph_frame_record(qt_graph_frame* f);
// Shows the windowed program's graph windows over the registry: subscribes
// to the graph notifications, sets the progressive-copy hook and fills the
// graph entries of the tool-window table. Called once by the main frame.
void qt_graph_windows_install();
// The Graph Preferences sheet over the owner (null: the main window), unless
// it is already open; the legacy sheet of `oldgprefs`.
void qt_graph_prefs(QWidget* owner);
int qt_graph_old_prefs();
