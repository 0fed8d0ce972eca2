// The Data Editor's in-cell editor: a line edit of at most 246 characters
// shown over the current cell while a value is typed. Typing, F2, a double
// click, Backspace and Delete on the grid start an edit; Tab, Enter and the
// arrows (outside in-place editing) go to the grid's keyboard handling,
// which commits the text and moves; Escape restores the cell's text. The
// text is mirrored into the grid's edit text and the toolbar's value box
// after every change.
#pragma once

#include <QLineEdit>

#include <functional>
#include <string>

#include "gui/models/dataeditor/grid_state.h"

class qt_grid_view;

class qt_de_cell_editor : public QLineEdit {
    Q_OBJECT
public:
    // Over the grid's viewport (its parent), hidden until an edit starts.
    qt_de_cell_editor(grid_state* g, QWidget* viewport);

    // The grid's editor operations (the view routes set_editing,
    // place_edit_box and load_edit_box here): shown with the focus, or
    // hidden with the focus back on the grid.
    void show_editing(bool on);
    // Placed inside the current cell (the grid's layout, viewport
    // coordinates); hidden when the cell is not visible.
    void place();
    // Takes the grid's edit text; Escape comes back to it.
    void load();

    // Starts an edit from the grid: a typed text replaces the cell's value
    // (edit mode; browse mode beeps); F2 or a double click edits the value
    // in place; Backspace or Delete starts from an empty text (a beep in
    // browse mode or while cells are selected). True when editing.
    bool start_typing(const QString& text);
    bool start_in_place();
    bool start_empty();
    // A key pressed on the grid that its navigation did not take: F2,
    // Backspace, Delete and typed characters (Ctrl not held) start an edit
    // as above. True when the key was used.
    bool grid_key_press(QKeyEvent* e);

    // The grid's keyboard handling for the keys the editor passes on
    // (GRID_KEY_* with Shift): true when it took the key. Unset: the grid
    // state's own grid_key.
    std::function<bool(int key, int shift)> grid_key_handler;
    // The grid's context menu at a global point, for a right click while the
    // editor has no focus.
    std::function<void(const QPoint& global)> grid_menu;
    // Gives the focus back to the grid's window.
    std::function<void()> focus_grid;

    // The grid's window operations with the editor's added (the grid's
    // own table copied; see qt_de_attach_editing).
    grid_window_ops ops{};

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool pass_to_grid(int key, int shift);
    void end_edit();
    void give_focus_back();

    grid_state* g_;
    QString loaded_;  // the text of the last load, restored by Escape
};

// Cell editing on a grid view: the in-cell editor over its viewport; typed
// characters, F2, Backspace, Delete and double clicks start edits; a right
// click shows the grid's context menu, whose remaining choices (copy,
// paste, select all, showing and hiding variables, preferences, font) go
// to route. The grid's window operations become the view's with the
// editor's set_editing, place_edit_box and load_edit_box added; a new
// current cell loads its text into the editor and the value box and its
// reference into the location box (after the view's own on_location, which
// is kept: attach after setting it).
qt_de_cell_editor* qt_de_attach_editing(qt_grid_view* view, std::function<void(int id)> route);
