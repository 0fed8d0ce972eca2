// The variable properties panel of the Variables Manager: name, label,
// storage type, display format, value label and notes of the variables
// selected in the list, and Apply, which turns the edits into commands
// (rename, label variable, recast, format, label values) queued echoed.
// The panel never changes the dataset itself.
#pragma once

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

#include "gui/models/varmanager/varprop_panel_model.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// What the panel reflects: the variable list's selection and the list's
// own operations that the panel's buttons reach. The Variables Manager's
// list implements it.
class varprop_source {
public:
    virtual ~varprop_source() = default;
    // The selected rows in list order, group rows included.
    virtual std::vector<varprop_row> varprop_selected_rows() const = 0;
    // Moves the focused row one up (-1) or down (1) and selects it alone.
    virtual void varprop_step(int delta) = 0;
    // The value-label manager and the notes dialog for a variable; each asks
    // about unapplied edits first (the pending-changes confirmation).
    virtual void varprop_manage_value_labels() = 0;
    virtual void varprop_manage_notes(const std::string& name) = 0;
};

class qt_varprop_panel : public QWidget {
    Q_OBJECT
public:
    explicit qt_varprop_panel(QWidget* parent = nullptr);

    // Refills every field from the source's selected rows (null: none).
    void fill(varprop_source* source);
    // 1: refills; 0: disables all thirteen controls, texts kept.
    void set_enabled(bool on);
    // Whether any of the five fields differs from what the last fill showed.
    bool has_changes() const;
    // Enables Apply and Reset while there are changes and the panel is enabled.
    void update_apply_buttons();
    // Builds and queues the commands: true when queued or nothing to do,
    // false when a builder refused (nothing queued, the edits kept).
    bool apply();

    // The controls, for the window around the panel and for tests.
    QLineEdit* name_edit() const;
    QLineEdit* label_edit() const;
    QComboBox* type_combo() const;
    QLineEdit* format_edit() const;
    QComboBox* vlabel_combo() const;
    QLineEdit* notes_edit() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    varprop_texts shown() const;
    void create_format();
    void enable_all(bool on);
    QWidget* first_field() const;
    void keep_keyboard(QWidget* had);

    varprop_source* source_ = nullptr;
    varprop_texts saved_;
    bool strings_ = false, numerics_ = false;
    bool enabled_ = true;
    // The panel's control that had the keyboard when it was disabled, and the
    // control Qt passed the keyboard to then (keep_keyboard).
    QPointer<QWidget> refocus_, moved_to_;
    int count_ = 0;
    QLineEdit *name_ = nullptr, *label_ = nullptr, *format_ = nullptr, *notes_ = nullptr;
    QComboBox *type_ = nullptr, *vlabel_ = nullptr;
    QPushButton* buttons_[VARPROP_C_COUNT] = {};
};
