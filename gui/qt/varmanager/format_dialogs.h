// The two "Create Format" dialogs of the display-format builder: one for
// numeric and date formats, one for string formats. Each starts from the
// current format, shows what it composes in its "Customize format" field
// and hands that text back on OK; nothing is applied until the caller
// applies it.
#pragma once

#include <QDialog>

#include <string>

#include "gui/models/varmanager/format_model.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;

class qt_varprop_format_dlg : public QDialog {
    Q_OBJECT
public:
    // kind: the current format's kind (fmt_kind); capacity: bytes of the
    // caller's result (the text handed back holds at most capacity - 1).
    qt_varprop_format_dlg(int kind, const std::string& current, int capacity, QWidget* parent = nullptr);
    // The "Customize format" field after OK.
    std::string result() const { return result_; }
    const fmtb_numeric& state() const;

    QListWidget* type_list() const;
    QListWidget* sample_list() const;
    QRadioButton* radio(int numeric_type) const;
    QComboBox* justification() const;
    QComboBox* calendar() const;
    QSpinBox* width_spin() const;
    QSpinBox* decimals_spin() const;
    QCheckBox* commas_box() const;
    QCheckBox* zeros_box() const;
    QCheckBox* leap_box() const;
    QCheckBox* customize_box() const;
    QLineEdit* field() const;

    void accept() override;

private:
    void show_state();
    void fill_calendars();

    fmtb_numeric d_{};
    int capacity_;
    std::string result_;
    bool showing_ = false;
    QListWidget *types_ = nullptr, *samples_ = nullptr;
    QLabel *samples_label_ = nullptr, *just_label_ = nullptr, *calendar_label_ = nullptr;
    QLabel *width_label_ = nullptr, *decimals_label_ = nullptr;
    QGroupBox* numeric_group_ = nullptr;
    QRadioButton* radios_[3] = {};
    QComboBox *just_ = nullptr, *calendar_ = nullptr;
    QSpinBox *width_ = nullptr, *decimals_ = nullptr;
    QCheckBox *european_ = nullptr, *commas_ = nullptr, *zeros_ = nullptr, *leap_ = nullptr;
    QCheckBox* customize_ = nullptr;
    QLineEdit* field_ = nullptr;
};

class qt_varprop_format_str_dlg : public QDialog {
    Q_OBJECT
public:
    qt_varprop_format_str_dlg(const std::string& current, int capacity, QWidget* parent = nullptr);
    std::string result() const { return result_; }

    QComboBox* justification() const;
    QSpinBox* width_spin() const;
    QCheckBox* customize_box() const;
    QLineEdit* field() const;

    void accept() override;

private:
    void show_state();

    fmtb_string d_{};
    int capacity_;
    std::string result_;
    bool showing_ = false;
    QComboBox* just_ = nullptr;
    QSpinBox* width_ = nullptr;
    QCheckBox* customize_ = nullptr;
    QLineEdit* field_ = nullptr;
};
