// The main frame: the program's main window with the Results window in the
// middle and the docking panes around it. The parts of the window (Results,
// Command, Review, Variables, Properties, menus) are built by their own
// modules and placed here.
#pragma once

#include <QMainWindow>

class QDockWidget;

// Identifiers of the docking panes; each pane's object name is its number.
enum {
    QT_PANE_COMMAND = 60001,
    QT_PANE_REVIEW = 60002,
    QT_PANE_VARIABLES = 60003,
    QT_PANE_PROPERTIES = 60042,
};

class qt_main_frame : public QMainWindow {
    Q_OBJECT
public:
    explicit qt_main_frame(QWidget* parent = nullptr);
    // The docking pane of a QT_PANE_* id (always there, perhaps empty).
    QDockWidget* pane(int id) const;
    // Puts a part into its place: the Results window in the middle, a pane's
    // widget into its docking pane.
    void set_central_part(QWidget* w);
    void set_pane_part(int id, QWidget* w);

private:
    QDockWidget* command_ = nullptr;
    QDockWidget* review_ = nullptr;
    QDockWidget* variables_ = nullptr;
    QDockWidget* properties_ = nullptr;
};

// The main frame while the windowed front end runs, else null.
qt_main_frame* qt_frame();
