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

    QLineEdit* start_box() const;
    QLineEdit* end_box() const;
    QCheckBox* within_box() const;
    QComboBox* case_list() const;
    QComboBox* agg_list() const;
    QToolButton* reset_button() const;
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
