// The value-label manager (a modeless tree of every value label and its
// values, with Create, Edit and Drop Label and Add, Edit and Remove Value)
// and its two modal editors: the label editor, which defines a whole label
// from a list of pairs with one `label define` line, and the value editor,
// which adds or changes one value. Every change is a `label` command queued
// echoed.
#pragma once

#include <QDialog>

#include <map>
#include <string>

#include "gui/models/varmanager/vlabel_cmds.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

enum { VMV_ROW_LABEL = -1 };  // the integer a label row carries

class qt_vlabel_manager : public QDialog {
    Q_OBJECT
public:
    explicit qt_vlabel_manager(QWidget* owner);
    ~qt_vlabel_manager() override;

    // Builds the tree again, keeping expanded labels expanded and the cursor's row.
    void refresh_labels();
    void on_create_label();
    void on_edit_label();
    void on_edit_value();
    void on_add_value();
    void on_remove();

    QTreeWidget* tree() const;

private:
    void update_buttons();
    // The selected label's name (a label row), or empty.
    std::string selected_label() const;
    // The selected entry (an entry row): false when none or gone.
    bool selected_entry(std::string* label, vmv_entry* e) const;

    QTreeWidget* tree_ = nullptr;
    QPushButton *create_ = nullptr, *edit_label_ = nullptr, *drop_ = nullptr, *add_value_ = nullptr,
                *edit_value_ = nullptr, *remove_ = nullptr;
};

// The value editor: empty value and text add a value.
class qt_vlabel_value_dialog : public QDialog {
    Q_OBJECT
public:
    qt_vlabel_value_dialog(const std::string& label, const std::string& value, const std::string& text,
                           QWidget* owner);
    // OK: checks and queues; true when it queued and closed.
    bool on_ok();
    QLineEdit* value_box() const;
    QPlainTextEdit* label_box() const;
    bool adding() const;

private:
    std::string label_;
    bool adding_ = false;
    QLineEdit* value_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
};

// The label editor: create mode (edit false) or edit mode for a label.
class qt_vlabel_values_dialog : public QDialog {
    Q_OBJECT
public:
    qt_vlabel_values_dialog(bool edit, const std::string& name, QWidget* owner);
    void on_new();
    void on_delete();
    // The action button (Add or Modify): true when the pair was stored.
    bool apply_entry();
    // OK: true when the command was queued and the dialog closed.
    bool on_ok();

    QLineEdit* name_box() const;
    QTreeWidget* list() const;
    QLineEdit* value_box() const;
    QPlainTextEdit* label_box() const;

    static const char* placeholder() { return "<Enter new label name here>"; }

private:
    void update_editor();
    void update_action();
    bool confirm_pending();
    QTreeWidgetItem* adding_row() const;

    bool edit_ = false;
    QLineEdit* name_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLineEdit* value_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QPushButton *new_ = nullptr, *delete_ = nullptr, *action_ = nullptr;
    QLabel *value_static_ = nullptr, *label_static_ = nullptr;
    std::string shown_value_, shown_text_;
    int next_order_ = 0;
};
