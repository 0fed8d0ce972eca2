// The Data Editor: a top-level window beside the main window holding the
// document (the grid state and its column model), the grid, the toolbar,
// the status bar (message with the busy spinner, variables, observations,
// filter, mode) and the docked panes. It reads the dataset only while the
// interpreter is idle and changes it only by queuing command lines; it is
// disabled while a command runs and brought up to date after each one.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

#include "dialogs/window/dlg_window.h"
#include "gui/models/dataeditor/de_refresh.h"
#include "gui/models/dataeditor/grid_state.h"
#include "gui/qt/menus/qt_file_menu.h"

class QLabel;
class QToolBar;
class QAction;
class QMenu;
class qt_grid_view;
class qt_de_varpane;
class qt_de_props_pane;
class qt_snapshots_pane;
class qt_filter_dialog;
class QDockWidget;
class qt_cust_bars;
struct de_column_model;
struct paste_target;

// The busy animation: a ring of dots turning on a timer.
class qt_de_spinner : public QWidget {
    Q_OBJECT
public:
    explicit qt_de_spinner(QWidget* parent = nullptr);
    void start();
    void stop();
    bool running() const;
    int frame() const;
    QSize sizeHint() const override { return QSize(16, 16); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer timer_;
    int frame_ = 0;
};

class qt_data_editor : public QMainWindow {
    Q_OBJECT
public:
    qt_data_editor(int edit_mode, int from_command);
    ~qt_data_editor() override;

    // 0, or the code of the grid's creation (the window must not stay).
    int create_rc() const { return create_rc_; }
    grid_state* grid() { return &g_; }
    de_column_model* columns() const;
    qt_grid_view* view() const { return view_; }
    int edit_mode() const { return edit_mode_; }

    // The mode: the title, the grid's editable flag and the panes follow.
    // ask: entering edit mode asks the leave-browse question first.
    void set_mode(int edit, int ask);
    // The arguments of an `edit`/`browse` line applied to the open window.
    int apply_command(const char* args);
    // After a command: replaced (the dataset was loaded or cleared), data
    // (cells or sort order changed), vars (variables changed).
    void refresh(int replaced, int data, int vars);
    // Brings the grid up to date with what its refresh rule heard from the
    // stores, repainting only what the rule names.
    void follow_changes();
    // Busy ("Busy [Editor Not Accessible]", the spinner, disabled) or ready.
    void set_busy(bool busy);
    void command_done(int rc);
    bool busy() const;
    // Repaints the grid after the preferences changed.
    void repaint_grid();
    // The status bar's panes, as shown now.
    QLabel* mode_pane() const;
    QLabel* filter_pane() const;
    qt_de_spinner* spinner() const;
    QToolBar* toolbar() const;
    // The panes' dock widgets as other modules add them.
    QDockWidget* add_pane(QWidget* pane, const QString& title, Qt::DockWidgetArea area, const char* name);
    // Updates the status bar panes.
    void update_status();
    // Enables the "Standard" toolbar's buttons by their commands' rules.
    void update_toolbar();
    // The Filter dialog (made on first use).
    qt_filter_dialog* filter_dialog();
    void open_filter_dialog();
    // Copy of the selection (or the current cell), paste at the current
    // cell and Paste Special, as Ctrl+C, Ctrl+V and Ctrl+Alt+V do.
    bool copy();
    int paste();
    int paste_special();

    // A choice of the grid's context menu that the frame carries out
    // (copy, paste, showing and hiding variables, the font ...).
    void route(int id);
    // A command of the menu bar (or its shortcut), run when its item's rule
    // allows it now.
    void run_menubar(int id);
    // The menu bar's rules as they stand now.
    struct de_menu_context menubar_context() const;
    // The File menu's dialogs answered by a stand-in (tests); null: Qt's.
    void set_file_chooser(qt_file_chooser choose);
    // Shows a pane (60041 Variables, 60042 Properties, 60040 Snapshots),
    // made anew and docked at 255 by 350 when it no longer exists.
    void show_pane(int id);
    class qt_de_cell_editor* cell_editor() const;
    class qt_de_toolbar_boxes* toolbar_boxes() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    void build_toolbar();
    // The toolbars' places and visibility as saved under "CommandBars".
    std::string toolbar_state() const;
    void restore_toolbars(const std::string& state);
    void build_status();
    void build_panes();
    // Makes the pane of id with its dock (right for the Variables and
    // Properties panes, left for the Snapshots pane).
    QDockWidget* make_pane(int id);
    void build_menus();
    void build_menu_bar();
    void reload_menu_bar();
    // Takes the items' states of the menu bar's menu at index which.
    void update_menu(QMenu* menu, int which);
    // The lines of the File menu submitted through the grid.
    void submit(const std::string& line);
    void set_title();
    // The grid as the paste sees it; after the paste the row map takes the
    // grown list of observations back.
    void paste_begin(paste_target* t);
    void paste_end(paste_target* t);
    grid_state* usable_grid() { return g_.inactive ? nullptr : &g_; }
    // The panes and the status bar after a change (replaced: another dataset).
    void follow_panes(bool replaced);

    grid_state g_{};
    de_refresh changes_{};  // the stores' notices heard for the grid
    de_column_model* columns_ = nullptr;
    qt_grid_view* view_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    qt_cust_bars* cust_bars_ = nullptr;  // the bars' customise sheet
    QAction* edit_action_ = nullptr;
    QAction* browse_action_ = nullptr;
    bool clip_has_text_ = false;  // the clipboard held text when it last changed
    QLabel* message_ = nullptr;  // the status bar's panes

    QLabel* vars_ = nullptr;
    QLabel* obs_ = nullptr;
    QLabel* filter_ = nullptr;
    QLabel* mode_ = nullptr;
    qt_de_spinner* spinner_ = nullptr;
    QPointer<qt_de_varpane> varpane_;
    QPointer<qt_de_props_pane> props_;
    QPointer<qt_snapshots_pane> snapshots_;
    class qt_de_cell_editor* editor_ = nullptr;
    class qt_de_toolbar_boxes* boxes_ = nullptr;
    QPointer<qt_filter_dialog> filter_dlg_;
    std::vector<int> paste_vars_;       // the shown columns' variables during a paste
    std::vector<int64_t> paste_rows_;   // the row map during a paste
    qt_file_chooser chooser_ = nullptr;  // the File menu's dialogs, or null for Qt's
    int edit_mode_ = 1;
    int create_rc_ = 0;
    bool busy_ = false;
    bool filter_error_ = false;
};

// The entry points of the Data Editor. open: mode 1 edit, 0 browse; args
// of the command (null from the menus): 0 or a return code.
int gui_data_editor_open(int edit_mode, const char* args);
// Raises an open editor, else opens one in edit mode.
void gui_data_editor_show();
qt_data_editor* gui_find_data_editor();
// The dialog layer's record standing for the open editor's frame, which
// dialogs launched from the editor name as their owner (0: no editor).
dlgw_handle gui_data_editor_hwnd();
// Whether a dialog layer record stands for the Data Editor's frame.
bool gui_is_data_editor_window(dlgw_handle h);
void gui_data_editor_set_busy(int busy);
void gui_data_editor_repaint();
// The main window's buttons: queue `edit`/`browse` hidden when no editor
// is open, else raise it and ask for the mode.
void gui_data_editor_button(int browse);
// Marks the open editor's grid as having a command pending, so that its
// failure raises the "Data Editor Error" box (a dialog owned by the editor
// queued it).
void gui_data_editor_mark_pending();
// Fills the hooks and the tool-window entries; subscribes to changes.
void qt_data_editor_install();
