// The Graph Preferences sheets: the current one (General, Printer,
// Clipboard) and the legacy one of `oldgprefs` (Graph Window, Printer,
// Clipboard, Schemes). Both change the values in place as they are edited,
// redraw the open graph windows on Apply and put their snapshot back on
// Cancel.
#pragma once

#include <QDialog>

#include "gui/models/graph/graph_prefs.h"

class QTabWidget;
class QPushButton;

class qt_graph_prefs_sheet : public QDialog {
    Q_OBJECT
public:
    // legacy: the four-page sheet of `oldgprefs`.
    qt_graph_prefs_sheet(QWidget* owner, bool legacy);
    QTabWidget* pages() const;
    QPushButton* apply_button() const;
    bool legacy() const;
    // Puts the snapshot back (Cancel).
    void restore();

private:
    void build_general();
    void build_output(bool printer);
    void build_legacy_window();
    void build_legacy_output(bool printer);
    void build_legacy_schemes();

    QTabWidget* pages_ = nullptr;
    QPushButton* apply_ = nullptr;
    bool legacy_;
    gph_prefs_snapshot snapshot_;
};

