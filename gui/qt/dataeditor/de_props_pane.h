// The Data Editor's Properties pane: the main window's Properties pane
// without its toolbar, showing the variables selected in the grid or in
// the Data Editor's Variables pane. Read-only in browse mode, editable at
// once in edit mode; its edits become commands through the property-change
// builders, as the main window's pane queues them.
#pragma once

#include <functional>
#include <vector>

#include <QTimer>

#include "gui/qt/panes/properties_pane.h"

struct grid_state;

class qt_de_props_pane : public qt_properties_pane {
    Q_OBJECT
public:
    explicit qt_de_props_pane(std::function<grid_state*()> grid, QWidget* parent = nullptr);

    // Shows the variables of the grid's selection (or current column).
    void follow_grid();
    // Shows the variables of these rows of the Variables pane's list.
    void follow_pane(const std::vector<int>& rows);
    // After a command: the last of the two above again.
    void refresh_after_command();
    // Shows no variables and forgets the list (before the column model that
    // holds it is freed).
    void detach();
    // Edit mode makes the pane editable at once, browse mode read-only.
    void set_edit_mode(bool edit);
    bool follows_grid() const;

private:
    void show_rows(const std::vector<int>& rows);
    // A pane filled while a command runs shows its notes shut; it is filled
    // again once the interpreter waits for input.
    void again_when_idle();

    std::function<grid_state*()> grid_;
    bool follows_grid_ = true;
    std::vector<int> pane_vars_;  // the variables last shown when following the Variables pane
    QTimer idle_;                 // checks for the end of the running command
};

// The pane of a Data Editor frame (the frame docks it).
qt_de_props_pane* de_props_pane_create(QWidget* parent, std::function<grid_state*()> grid);
