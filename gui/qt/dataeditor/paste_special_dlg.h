// The Data Editor's Paste Special dialog: how the clipboard text is split
// into a table (delimiter, quotes, runs of delimiters, first row as names),
// a preview of the table, and on OK the text paste with those choices. The
// dialog reads the clipboard text once at opening and pastes that text, so
// that what was previewed is what is pasted.
#pragma once

#include <QDialog>

#include <string>

#include "gui/models/dataeditor/paste_preview.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QToolButton;

class qt_paste_special_dlg : public QDialog {
    Q_OBJECT
public:
    // target: where OK pastes (null: OK only closes, for a dialog without a grid).
    qt_paste_special_dlg(QWidget* parent, paste_target* target);
    ~qt_paste_special_dlg() override;

    void update_preview();                  // UpdatePreview
    void show_preview_rows();               // ShowPreviewRows
    void fill_preview_columns();            // FillPreviewColumns
    psp_controls controls() const;          // the controls' state
    void accept() override;                 // OK: checks the delimiter, then pastes
    // The result of OK's paste (PASTE_NOTHING until then).
    int paste_result() const { return result_; }

    QLineEdit* user_edit() const;
    QCheckBox* names_box() const;
    QLabel* status_label() const;
    QTableWidget* preview() const;
    QToolButton* previous_button() const;
    QToolButton* next_button() const;

private:
    void move_column_set(int by);

    paste_target* target_;
    std::string text_;       // the clipboard's text (8-bit)
    bool has_text_ = false;
    bool preview_ok_ = false;  // the preview dataset exists
    psp_preview preview_;
    int offset_ = 0;         // first preview column shown (a multiple of 250)
    int result_ = PASTE_NOTHING;
    QRadioButton* radios_[PSP_USER + 1] = {};
    QLineEdit* user_ = nullptr;
    QCheckBox *names_ = nullptr, *sequential_ = nullptr, *quotes_ = nullptr, *strip_ = nullptr;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
    QToolButton *prev_ = nullptr, *next_ = nullptr;
    QLabel* set_label_ = nullptr;
    QFont report_font_;      // the table's own font, given back when no rows show
};

// Paste Special from the Data Editor: the dialog with the clipboard-locked
// notice, run modally; the paste's result (PASTE_NOTHING on Cancel).
int qt_paste_special_open(QWidget* parent, paste_target* target);
