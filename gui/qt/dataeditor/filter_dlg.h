// The Data Editor's Filter Observations dialog: an if-expression and an
// in-range (or From and To observation numbers) checked with the silent
// syntax check and handed to the grid, which shows only the observations
// that satisfy them. Modeless; Close only hides it. A 50 ms timer keeps
// Apply, Remove and the live-filtering box in step with the grid's filter.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "gui/models/dataeditor/de_filter.h"

class QCheckBox;
struct grid_state;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

// What the dialog needs of the Data Editor's grid; the frame fills it.
struct de_filter_target {
    std::function<bool()> usable;          // the grid exists and takes requests
    std::function<de_filter_grid()> state; // the grid's filter texts and flags
    std::function<int64_t()> observations; // N, the observations in memory
    // Shows only the observations of the qualifiers (two empty texts: all).
    std::function<void(const std::string& if_q, const std::string& in_q)> set_filter;
    std::function<void(bool on)> set_live; // the grid's live-filter flag
};

// The target over the Data Editor's grid that the getter gives (null while
// there is none): its filter texts and flags, grid_set_filter, N. changed
// runs after the grid took a new filter or live-filter flag, so that the
// frame's status bar shows the filter at once.
de_filter_target de_filter_target_of(std::function<grid_state*()> grid, std::function<void()> changed);

class qt_filter_dialog : public QDialog {
    Q_OBJECT
public:
    qt_filter_dialog(QWidget* frame, de_filter_target target);

    // Loads the grid's texts, shows the dialog centred over the frame the
    // first time, and gives it the focus.
    void open_from_grid();
    // The grid's texts into the fields ("Use in-range qualifier" chosen).
    void load_from_grid();

    void apply();
    void remove_filter();
    // "...": the Expression builder over the expression box's text; on OK
    // its text replaces the box's.
    void open_expression_builder();
    // The timer's work: the buttons and the live box follow the grid.
    void update_states();

    QLineEdit* expression_edit() const;
    QLineEdit* in_range_edit() const;
    QSpinBox* from_box() const;
    QSpinBox* to_box() const;
    QRadioButton* by_obs_radio() const;
    QPushButton* builder_button() const;
    QPushButton* apply_button() const;
    QPushButton* remove_button() const;
    QCheckBox* live_box() const;
    QTimer* timer() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    de_filter_fields fields() const;
    void put_fields(const de_filter_fields& f);
    void mode_changed();
    void from_to_changed(bool to_changed);
    void set_ranges();
    void live_toggled(bool on);

    de_filter_target target_;
    bool placed_ = false;    // centred over the frame once
    bool putting_ = false;   // the dialog itself writes the controls
    QLabel* label_ = nullptr;
    QLineEdit *expr_ = nullptr, *in_ = nullptr;
    QSpinBox *from_ = nullptr, *to_ = nullptr;
    QLabel *from_label_ = nullptr, *to_label_ = nullptr;
    QRadioButton *use_in_ = nullptr, *by_obs_ = nullptr;
    QPushButton *apply_ = nullptr, *remove_ = nullptr, *close_ = nullptr, *builder_ = nullptr;
    QCheckBox* live_ = nullptr;
    QTimer* timer_ = nullptr;
};

// The dialog of a Data Editor frame, created hidden.
qt_filter_dialog* de_filter_dialog_create(QWidget* frame, de_filter_target target);
