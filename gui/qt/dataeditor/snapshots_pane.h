// The Data Editor's Snapshots pane: the snapshots that exist, with their
// labels, time stamps and sources, and the buttons Add, Remove, Change
// Label and Restore, which queue `snapshot` commands. The list is read
// again from the snapshot records whenever a command changed them.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "gui/models/dataeditor/de_snapshots.h"

class QAction;
class QToolBar;
class QTreeWidget;

enum { DE_PANE_SNAPSHOTS = 60040 };  // the pane's id in the Data Editor frame

// Columns of the list.
enum { SNAP_COL_NUMBER = 0, SNAP_COL_LABEL = 1, SNAP_COL_STAMP = 2, SNAP_COL_SOURCE = 3, SNAP_COLUMNS = 4 };

class qt_snapshots_pane : public QWidget {
    Q_OBJECT
public:
    // send: how a command line is submitted (the grid's send_command);
    // null queues it echoed.
    explicit qt_snapshots_pane(std::function<void(const std::string&)> send, QWidget* parent = nullptr);
    ~qt_snapshots_pane() override;

    // Reads the list again, selecting the newest row after an Add, else the
    // row that had the focus.
    void rebuild();

    void add();
    void change_label();
    void restore();
    void remove();

    // The list's column widths and order in the Data Editor's preference
    // section ("SnapshotCtrlState").
    void load_state(const char* section);
    void save_state(const char* section) const;

    QTreeWidget* list() const;
    QToolBar* toolbar() const;
    QAction* add_action() const;
    QAction* remove_action() const;
    QAction* label_action() const;
    QAction* restore_action() const;
    // The snapshot numbers of the selected rows, in selection order.
    std::vector<int> selected_numbers() const;

private:
    void update_actions();
    void submit(const std::string& line);
    // Asks for a label; false on Cancel.
    bool ask_label(const char* title, const std::string& content, const std::string& proposal,
                   std::string* label);

    std::function<void(const std::string&)> send_;
    QToolBar* bar_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QAction *add_ = nullptr, *remove_ = nullptr, *label_ = nullptr, *restore_ = nullptr;
    std::vector<int> order_;      // selected rows in selection order
    int focused_ = -1;            // the focused row, selected again after a rebuild
    bool select_newest_ = false;  // an Add was submitted
    bool rebuilding_ = false;
    gui_notice_watch changes_{};  // the snapshot notices
};

// The pane of a Data Editor frame (the frame docks it).
qt_snapshots_pane* de_snapshots_pane_create(QWidget* parent, std::function<void(const std::string&)> send);
