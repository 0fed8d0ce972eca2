// The Haver import options dialog: edits the import dialog's option values
// in place; OK checks them in order and keeps the dialog open with the first
// failing check's message; Reset clears the dates, the time variable and the
// missing value at once.
#pragma once

#include <QDialog>

#include "gui/models/dataeditor/haver_options.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

class qt_haver_options_dlg : public QDialog {
    Q_OBJECT
public:
    qt_haver_options_dlg(haver_option_values* values, QWidget* parent = nullptr);

    QLineEdit* start_box() const { return start_; }
    QLineEdit* end_box() const { return end_; }
    QLineEdit* tvar_box() const { return tvar_; }
    QLineEdit* missing_box() const { return missing_; }
    QCheckBox* within_box() const { return within_; }
    QComboBox* case_list() const { return case_; }
    QComboBox* agg_list() const { return agg_; }
    QToolButton* reset_button() const { return reset_; }
    // OK pressed: the checks; accepted when they pass.
    void on_ok();
    void on_reset();

private:
    void show_form(const haver_options_form& f);
    haver_options_form form() const;
    void dates_edited();

    haver_option_values* values_;
    QLineEdit *start_, *end_, *tvar_, *missing_;
    QCheckBox* within_;
    QComboBox *case_, *agg_;
    QToolButton* reset_;
};
