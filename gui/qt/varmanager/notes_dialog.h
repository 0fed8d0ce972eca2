// The notes dialog: the numbered notes of one variable or of the data, read
// from the characteristics, and Add, Delete, Renumber and Submit, which
// queue `notes` commands echoed. Modeless; it reads the notes again after
// each command that changed characteristics.
#pragma once

#include <QDialog>

#include <string>

#include "gui/models/varmanager/notes_cmds.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class qt_notes_dialog : public QDialog {
    Q_OBJECT
public:
    // For the owner name (empty: the data); row: the row to select after
    // each reload, -1 to start by adding a note.
    qt_notes_dialog(QWidget* owner, const std::string& name, int row);
    ~qt_notes_dialog() override;

    void refresh_notes();
    void on_add();
    void on_delete();
    void on_renumber();
    void on_submit();

    const std::string& owner_name() const { return owner_; }
    QTableWidget* list() const;
    QPlainTextEdit* note_box() const;
    QPushButton* add_button() const;
    QPushButton* delete_button() const;
    QPushButton* renumber_button() const;
    QPushButton* submit_button() const;

protected:
    // Enter in the note box presses Submit; Ctrl+Enter starts a new line.
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void update_controls();
    void note_changed();
    // The selected rows' numbers (the new-note row as -1), in row order.
    std::vector<int> selected_numbers(int* new_row_selected) const;
    bool new_row_present() const;
    void queue(const std::string& line);

    std::string owner_;
    int row_ = 0;
    bool focus_add_ = false;
    std::string shown_;  // the text last shown for the selected note
    vmn_notes notes_;
    QTableWidget* list_ = nullptr;
    QPushButton *add_ = nullptr, *delete_ = nullptr, *renumber_ = nullptr, *submit_ = nullptr;
    QPlainTextEdit* box_ = nullptr;
    QLabel* hint_ = nullptr;
};
