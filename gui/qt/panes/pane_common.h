// What the Review and Variables panes share: the list view's setup, the
// filter delay, the confirmation and message boxes through the bridge, and
// reading the selection of a view in the order it was made.
#pragma once

#include <QString>

// The filter waits the number of variables (the sample marker not counted)
// divided by 100 milliseconds after the last keystroke.
int pane_filter_delay_ms();
// Asks a Yes/No question with the question icon: true for Yes.
bool pane_ask_yes_no(const char* title, const QString& text);
// Shows a message with an OK button and the icon (GUI_ICON_*).
void pane_tell(const char* title, const QString& text, int icon);

class QTableView;
// Sets up a pane's list: whole rows selected, several at once, no editing,
// no row header, rows one line high without wrapping, the selection in light
// blue with black text whether or not the view has focus, sortable column
// headers with no sort shown, and context menus asked of the owner for the
// rows and the header.
void pane_setup_list_view(QTableView* view);

#include <cstdint>
#include <vector>

class QItemSelection;
class QItemSelectionModel;

// The rows of a view's selection in the order they were selected, kept up
// to date from the selection model's change signal.
struct pane_selection_order {
    std::vector<int> order;       // selected rows, in selection order
    std::vector<uint8_t> member;  // member[r]: row r is in order

    void clear();
    // Takes a change of the selection model's selection.
    void apply(const QItemSelection& selected, const QItemSelection& deselected, const QItemSelectionModel* sm);
};
