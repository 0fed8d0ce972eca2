// The Properties pane: the properties of the variables selected in the
// Variables pane and of the dataset in memory, in a tree of two categories,
// "Variables" and "Data". The main window's pane has a toolbar with
// Lock/Unlock and Previous and Next, which step through the variables.
#pragma once

#include <QWidget>

#include <vector>

#include "gui/models/panes/props_model.h"

class QAction;
class QStandardItem;
class QStandardItemModel;
class QToolBar;
class QTreeView;
class qt_variables_pane;
struct varlist_model;

class qt_properties_pane : public QWidget {
    Q_OBJECT
public:
    // with_toolbar: the main window's pane, which starts locked.
    explicit qt_properties_pane(bool with_toolbar, QWidget* parent = nullptr);
    ~qt_properties_pane() override;

    QTreeView* view() const { return view_; }
    QStandardItemModel* items() const;
    // The value item of a field of a category ("Variables" or "Data"), or null.
    QStandardItem* value_item(const char* category, const char* field) const;
    // The children of a Notes item.
    QStandardItem* notes_item(const char* category) const;

    // Shows the Variables category for these model rows.
    void set_selection(const varlist_model* m, const std::vector<int>& rows);
    // Fills the Data category again.
    void refresh_data_node();
    // Stores the read-only state and shows everything again.
    void refresh_all(bool read_only);
    bool locked() const { return locked_; }
    void toggle_lock();
    void set_variables_pane(qt_variables_pane* p) { vars_ = p; }
    void previous_variable();
    void next_variable();
    // Enables Previous and Next by the Variables pane's focused row.
    void update_steps();
    QAction* previous_action() const;
    QAction* next_action() const;
    // Reads and writes which nodes are expanded and where the divider
    // stands, in the owning window's preference section.
    // The divider between the names and the values is kept as a share of
    // the width (hundredths), in force from the load on, also before the
    // pane is first shown; 0 while none is stored or dragged.
    void load_expand_state(const char* section);
    void save_expand_state(const char* section) const;
    int divider() const;

    // Edits: each value the user changes becomes commands queued as typed
    // (echoed), through the property-change builders; a refused edit shows
    // the value as before. The Format item's "..." opens the format builder
    // (from its open in-place editor, or with none).
    void edit_format(QWidget* editor = nullptr);
    // The Value Label item's "...": the value-label manager, refused with the
    // busy message while a command runs.
    void open_value_label_manager();
    // The Notes item's "...": the notes dialog of the one selected variable,
    // or of the data, refused with the busy message while a command runs.
    void open_notes_dialog(bool of_data);
    // The names of the selected variables in selection order.
    std::vector<std::string> selected_names() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QStandardItem* add_field(QStandardItem* category, const char* name);
    void show_value(QStandardItem* item, const props_value& v);
    void show_notes(QStandardItem* notes, const std::vector<props_note>& rows, bool read_only);
    void apply_divider();
    void item_changed(QStandardItem* item);
    void put_back(QStandardItem* item, const std::string& text);

    QToolBar* bar_ = nullptr;
    QAction *lock_ = nullptr, *prev_ = nullptr, *next_ = nullptr;
    QTreeView* view_ = nullptr;
    QStandardItemModel* items_ = nullptr;
    QStandardItem *var_cat_ = nullptr, *data_cat_ = nullptr;
    const varlist_model* model_ = nullptr;
    std::vector<int> rows_;
    bool read_only_ = false;
    bool locked_ = false;
    qt_variables_pane* vars_ = nullptr;
    int divider_ = 0;                 // the divider in hundredths of the width, 0 none
    bool placing_divider_ = false;    // the divider is being set from divider_
    bool filling_ = false;            // the pane itself is writing the items
    props_vars shown_;                // the Variables category as last shown
    std::string shown_data_label_;    // the dataset label as last shown
};
