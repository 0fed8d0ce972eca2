// The "Import Excel" dialog: a workbook chosen with Browse or typed, its
// worksheets, the cell range (typed or changed through the "Edit cell
// range" dialog), the first-row, case and all-strings options and a preview
// of what the import would make, 250 columns at a time. OK queues one `import excel` line,
// echoed; the dialog itself imports nothing. The state and every text are
// the model's (gui/models/dataeditor/excel_import.h); timer 1 rebuilds the
// preview 100 ms after a change (250 ms after a change of worksheet).
#pragma once

#include <QDialog>
#include <QTimer>

#include "gui/models/dataeditor/excel_import.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class xlimp_preview_table;

class qt_import_excel_dlg : public QDialog {
    Q_OBJECT
public:
    explicit qt_import_excel_dlg(QWidget* parent);
    ~qt_import_excel_dlg() override;

    // The file box set, as Browse sets it after the file dialog, and the
    // workbook loaded (a path typed into the box is loaded when the typing
    // ends).
    void set_file(const QString& path);
    // Timer 1: the preview rebuilt with the column offset reset.
    void on_timer();
    // The "..." button, the column-set buttons.
    void on_range_dialog();
    void on_prev_set();
    void on_next_set();
    // OK: the line queued and the dialog closed, or a message and the dialog kept.
    void accept() override;

    const xlimp_state& state() const;
    QTimer* timer();
    QLineEdit* file_box() const;
    QComboBox* sheet_list() const;
    QLineEdit* range_box() const;
    QToolButton* range_button() const;
    QCheckBox* first_row_box() const;
    QCheckBox* all_strings_box() const;
    QComboBox* case_list() const;
    QLabel* preview_label() const;
    QTableView* preview() const;
    QToolButton* prev_button() const;
    QToolButton* next_button() const;
    QLabel* column_label() const;

private:
    void on_browse();
    void on_file_changed();
    void on_sheet_changed(int index);
    void restart_timer(int ms);
    void set_range(const QString& text);
    void update_preview();
    void fill_preview_columns();
    void update_column_set_controls();
    xlimp_inputs inputs() const;

    xlimp_state st_;
    QString loaded_path_;  // the file box's text when the workbook was last loaded
    QTimer timer_;
    xlimp_preview_table* table_ = nullptr;
    QLineEdit* file_ = nullptr;
    QPushButton* browse_ = nullptr;
    QComboBox* sheets_ = nullptr;
    QLineEdit* range_ = nullptr;
    QToolButton* range_btn_ = nullptr;
    QCheckBox *first_row_ = nullptr, *all_strings_ = nullptr;
    QComboBox* case_ = nullptr;
    QLabel* preview_label_ = nullptr;
    QTableView* view_ = nullptr;
    QToolButton *prev_ = nullptr, *next_ = nullptr;
    QLabel* columns_ = nullptr;
};

// The launcher of the dialog name import_excel_dlg: runs the dialog modally
// over the main window, the main frame in its modal state meanwhile; 0.
int gui_open_import_excel();
// Fills g_gui_hooks.open_import_excel.
void qt_import_excel_install();
