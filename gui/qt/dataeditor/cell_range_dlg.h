// The "Edit cell range" dialog behind the Import Excel dialog's "..."
// button: the column letters and row numbers of the upper-left and the
// lower-right cell in four fields, Reset to the sheet's used area, and OK,
// which checks the fields (gui/models/dataeditor/cell_range.h) and only then
// writes them back to the caller's texts.
#pragma once

#include <QDialog>

#include "gui/models/dataeditor/cell_range.h"

class QLineEdit;
class QToolButton;

class qt_excel_range_dlg : public QDialog {
    Q_OBJECT
public:
    // texts: the caller's four texts, shown at opening and written by OK
    // only; bounds: the worksheet's used area.
    qt_excel_range_dlg(QWidget* parent, xlrange_texts* texts, const xlrange_bounds& bounds);

    void on_reset();
    void accept() override;

    QLineEdit* ul_col_edit() const;
    QLineEdit* ul_row_edit() const;
    QLineEdit* lr_col_edit() const;
    QLineEdit* lr_row_edit() const;
    QToolButton* reset_button() const;

private:
    xlrange_texts* texts_;
    xlrange_bounds bounds_;
    QLineEdit *ul_col_ = nullptr, *ul_row_ = nullptr, *lr_col_ = nullptr, *lr_row_ = nullptr;
    QToolButton* reset_ = nullptr;
};
