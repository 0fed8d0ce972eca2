// The SEM Builder frame: one top-level window per path diagram, with its menu
// bar, the "Standard", "Tools" and "Context Bar" toolbars, the status bar with
// the estimates pane, and the "Properties" docking pane. The frame shows the
// diagram's graph-window record (kind 3) through its document
// (gui/models/sem/sem_doc.h); every edit goes to the diagram model as a
// signal, and the model changes the frame only through _sedi.
#pragma once

#include <cstdint>
#include <map>

#include <QMainWindow>

#include "graphics/render/device/gr_context.h"
#include "gui/models/sem/sem_commands.h"
#include "gui/models/sem/sem_doc.h"
#include "gui/models/shell/placement.h"

class QAction;
class qt_cust_bars;
class QComboBox;
class QDockWidget;
class QLabel;
class QProgressBar;
class QTimer;
class QToolBar;
class qt_sem_props_pane;
class SemView;

enum { QT_SEM_PROPS_PANE = 60043 };  // the docking pane's id (its object name "60043")

class qt_sem_frame : public QMainWindow {
    Q_OBJECT
public:
    explicit qt_sem_frame(graph_device_context* record);
    ~qt_sem_frame() override;

    sem_doc* doc() const { return doc_; }
    // The diagram's record while the graph layer keeps it; null afterwards.
    graph_device_context* record() const { return semdoc_record(doc_); }
    SemView* view() const { return view_; }
    QAction* action(int id) const;
    QToolBar* context_bar() const;
    QComboBox* group_box() const;
    qt_sem_props_pane* props() const;
    QDockWidget* props_dock() const;
    QLabel* message_pane() const;
    QLabel* estimates_pane() const;
    bool busy() const;

    // The active diagram as the commands see it.
    semcmd_ctx command_context() const;
    // The dialog layer's record of the frame (marked as a SEM Builder's),
    // the owner of the dialogs its commands and `_sedi showdialog` open.
    uint64_t dialog_owner() const;
    // The property pane's features by the dockable setting in force.
    void apply_dockable();
    // The idle update: title, Save, the commands' states, the estimates pane.
    void update_ui();
    // Runs a command of the menus, toolbars or keys.
    void run_command(int id);
    // Busy (the animation shows, "Busy") or ready ("Ready").
    void set_busy(bool busy);
    // The Context Bar rebuilt for the record's layout (gui_sem_build_context_bar).
    void build_context_bar();
    // The Estimation Group box filled from the model (gui_sem_fill_groups).
    void fill_groups();
    // _sedi changed something this frame shows.
    void model_changed(int what);
    // Placement in the 44-byte form of the preferences.
    void apply_placement(const gui_window_placement& p);
    gui_window_placement read_placement() const;
    // Closes without any question (discard, the graph layer's close).
    void close_silently();
    // Save and Save As of the document.
    int save(int save_as);

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void build_menus();
    void build_toolbars();
    void build_status_bar();
    void build_props_pane();
    void open_dialog();
    void zoom_request(int request);
    void zoom_box_entered();
    void copy_diagram();
    void print_diagram();
    void select_all();

    sem_doc* doc_ = nullptr;
    SemView* view_ = nullptr;
    std::map<int, QAction*> actions_;  // command id to its action
    QToolBar* standard_bar_ = nullptr;
    QToolBar* tools_bar_ = nullptr;
    qt_cust_bars* cust_bars_ = nullptr;  // the bars' customise sheet
    QToolBar* context_bar_ = nullptr;
    QComboBox* zoom_box_ = nullptr;
    QComboBox* group_box_ = nullptr;
    QAction* group_action_ = nullptr;
    qt_sem_props_pane* props_ = nullptr;
    QDockWidget* props_dock_ = nullptr;
    QLabel* message_pane_ = nullptr;
    QLabel* estimates_pane_ = nullptr;
    QProgressBar* busy_anim_ = nullptr;
    bool busy_ = false;
    bool closing_silently_ = false;
    int open_filter_ = 0;
    QTimer* prefs_timer_ = nullptr;  // the placement is saved once the user stops moving
};

// Opens a frame for a diagram's record, or brings up the one showing it: the
// diagram's view (null when no frame could be made).
QWidget* gui_sem_open_window(graph_device_context* record);
// The frame showing a record, or null (the view: gui_sem_find_view of sem_view.h).
qt_sem_frame* gui_sem_find_frame(const graph_device_context* record);
// The open frames, the most recently activated first.
std::vector<qt_sem_frame*> qt_sem_frames();
// The idle update of every frame.
void qt_sem_update_all();
// Installs the SEM Builder windows: the graph layer's and _sedi's hooks, the
// documents' and preferences' view tables and the idle update.
void qt_sem_install();
