// The Results window as the main frame holds it: the Results view, the find
// bar below it (hidden until asked for) and the window's status bar, whose
// three parts show the link under the mouse, the log indicator ("log on
// (qmrk)") and the command-log indicator ("cmdlog on") that the output layer
// keeps.
#pragma once

#include <QWidget>

class QLabel;
class QStatusBar;
class qt_pane_findbar;
class qt_results_view;

enum { RESULTS_STATUS_LINK = 0, RESULTS_STATUS_LOG = 1, RESULTS_STATUS_CMDLOG = 2, RESULTS_STATUS_PARTS = 3 };

class qt_results_host : public QWidget {
    Q_OBJECT
public:
    qt_results_host(qt_results_view* view, QWidget* parent);
    ~qt_results_host() override;
    qt_results_view* view() const;
    qt_pane_findbar* find_bar() const;
    QLabel* status_part(int part) const;
    void set_status(int part, const QString& text);
    // Shows the find bar with the focus in its field (its text selected), or
    // hides it and gives the focus back to the text.
    void show_find_bar(bool show);
    // Edit > Find Next: the find text searched again (backwards when asked);
    // with no text, the find bar shown.
    void find_next(bool backwards);
    // The log indicators as the output layer has them now.
    void refresh_indicators();

private:
    qt_results_view* view_;
    qt_pane_findbar* find_;
    QStatusBar* status_;
    QLabel* parts_[RESULTS_STATUS_PARTS];
};

// The Results window's host in the main frame, or null.
qt_results_host* qt_results_host_get();
