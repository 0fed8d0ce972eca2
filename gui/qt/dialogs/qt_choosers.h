// The file and colour choosers of dialog boxes on screen: Qt's own file
// dialog and colour dialog behind the dialog window layer's back-end table
// (choose_files, choose_color). Both are Qt's widget dialogs, never the
// desktop's, so that they look the same everywhere and tests can fill them.
#pragma once

#include <string>
#include <vector>

#include <QList>
#include <QStringList>

#include "dialogs/window/dlg_window.h"

class QUrl;
class QWidget;

// Sets the two chooser entries of the layer's back-end table.
void qt_dlg_choosers_install();

// The widget a chooser asked for by the layer window h is shown over: the
// active window, else the main frame (null when neither exists).
QWidget* qt_dlg_choosers_owner(dlgw_handle h);

// A request's filter "text|pattern|text|pattern..." as Qt name filters
// ("Text files (*.txt)"); a pattern list "*.a;*.b" becomes "*.a *.b" and
// "*.*" every name. An empty filter gives an empty list (all files).
QStringList qt_dlg_choosers_name_filters(const char* filter);

// The chosen locations as absolute file-system paths with "/", in their
// order; false at the first location that is not a file-system path, whose
// text *bad receives.
bool qt_dlg_choosers_local_paths(const QList<QUrl>& urls, std::vector<std::string>* paths, QString* bad);
