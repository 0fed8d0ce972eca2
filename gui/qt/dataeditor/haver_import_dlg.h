// The "Import Haver" dialog: the databases of a folder with check boxes, Load
// into the series list, the filter, the options dialog and OK, which queues
// the lines that import the checked series. It runs modally over the main
// window; its placement and the two lists' column states are kept in the
// preference section "ImportHaverDlg".
#pragma once

#include <QDialog>

#include <string>

#include "gui/models/dataeditor/haver_import.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class qt_haver_table_view;

class qt_haver_import_dlg : public QDialog {
    Q_OBJECT
public:
    explicit qt_haver_import_dlg(QWidget* parent = nullptr);
    ~qt_haver_import_dlg() override;
    // Opening: the table, the library and the folder of c(haverdir), the
    // placement and column states restored. false when the library is
    // missing: the dialog is then to close as cancelled.
    bool init();

    // What the buttons do (Browse after its folder dialog).
    void choose_folder(const std::string& folder);
    void on_load();
    void on_apply();
    void on_options();
    void on_ok();
    void on_cancel();
    // Cancel, Escape and the close button: the preferences saved first.
    void reject() override;

    hvi_state* state();
    QLineEdit* folder_box() const;
    QTreeWidget* database_list() const;
    QPushButton* load_button() const;
    QPushButton* apply_button() const;
    QPushButton* options_button() const;
    QPushButton* ok_button() const;
    QPushButton* cancel_button() const;
    QLineEdit* filter_box() const;
    QLabel* status_label() const;
    qt_haver_table_view* series_list() const;

private:
    void on_browse();
    void fill_databases();
    void database_changed(QTreeWidgetItem* item, int column);
    void sync();
    void save_prefs();
    void restore_prefs();

    hvi_state st_;
    bool filling_ = false;  // the database list is being filled
    QLineEdit *folder_, *filter_;
    QTreeWidget* dbs_;
    QPushButton *browse_, *load_, *apply_, *options_, *ok_, *cancel_;
    QLabel* status_;
    qt_haver_table_view* series_;
};

// Constructs the dialog over the main window, runs it with the main frame in
// its modal state and destroys it: 0 once it has closed.
int gui_open_import_haver();
// Fills the front-end hook through which dlg_named_dialog opens the dialog.
void qt_haver_import_install();
