// The General Preferences sheet: the colours of the Results and Viewer text
// panes, the Data Editor's copy, warning and colour options, the windowing
// behaviour of the main window and the network settings. Changes take
// effect in memory (some at once, most on Apply or OK); Cancel puts back
// the snapshot taken when the sheet opened.
#pragma once

#include <QDialog>

#include "gui/models/prefs/general_prefs_model.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The sheet's pages, in order.
enum {
    GPREFS_PAGE_RESULT_COLORS = 0, GPREFS_PAGE_VIEWER_COLORS = 1, GPREFS_PAGE_DATA_EDITOR = 2,
    GPREFS_PAGE_WINDOWING = 3, GPREFS_PAGE_INTERNET = 4, GPREFS_PAGES = 5
};
// The colour entries of a scheme that the colour pages address.
enum { GPREFS_ENTRIES = 8 };

class qt_general_prefs_sheet : public QDialog {
    Q_OBJECT
public:
    qt_general_prefs_sheet(QWidget* owner, int first_page);

    // Apply (and OK): every page's values into force.
    void apply();
    void reject() override;  // Cancel: the snapshot back
    void accept() override;

    QTabWidget* pages() const;
    // Colour pages (0 Results, 1 Viewer).
    QComboBox* scheme_combo(int pane) const;
    QSpinBox* line_gap(int pane) const;
    QPushButton* colour_button(int pane, int entry) const;
    QCheckBox* bold_box(int pane, int entry) const;
    QCheckBox* underline_box(int pane, int entry) const;
    // What a colour button stores when the colour chooser answers.
    void set_entry_colour(int pane, int entry, int red, int green, int blue);
    // Data Editor page.
    QCheckBox* de_copy_names() const;
    QCheckBox* de_prompt_mouse() const;
    QCheckBox* de_prompt_browse() const;
    void set_de_colour(int which, uint32_t colour);  // 0 strings, 1 labels
    // Windowing page.
    QSpinBox* scroll_kb() const;
    // Internet page.
    QCheckBox* use_proxy() const;
    QCheckBox* use_auth() const;
    QLineEdit* host() const;
    QLineEdit* port() const;
    QLineEdit* password() const;
    QLineEdit* interval() const;
    QPushButton* apply_button() const;

private:
    struct colour_page {
        QComboBox* scheme = nullptr;
        QSpinBox* gap = nullptr;
        QPushButton* buttons[GPREFS_ENTRIES] = {};
        QCheckBox* bold[GPREFS_ENTRIES] = {};
        QCheckBox* underline[GPREFS_ENTRIES] = {};
        QFrame* samples[GPREFS_ENTRIES] = {};
    };
    QWidget* build_colours(int pane);
    QWidget* build_data_editor();
    QWidget* build_windowing();
    QWidget* build_internet();
    void show_scheme(int pane);
    void changed();
    void restore();
    void repaint_panes();

    gprefs_snapshot snap_{};
    QTabWidget* tabs_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    colour_page colors_[2];
    bool loading_ = false;
    QCheckBox *de_names_ = nullptr, *de_vlabels_ = nullptr, *de_mouse_ = nullptr, *de_paste_ = nullptr,
              *de_browse_ = nullptr;
    QFrame* de_samples_[2] = {};
    uint32_t de_colours_[2] = {};
    QSpinBox* scroll_ = nullptr;
    QCheckBox *lock_ = nullptr, *pin_ = nullptr, *dock_ = nullptr, *tabs_box_ = nullptr, *float_ = nullptr,
              *undock_ = nullptr;
    QCheckBox *proxy_ = nullptr, *auth_ = nullptr, *upd_query_ = nullptr, *upd_prompt_ = nullptr;
    QLineEdit *host_ = nullptr, *port_ = nullptr, *user_ = nullptr, *pw_ = nullptr, *interval_ = nullptr;
};

// Runs the sheet modal over the owner at its first page, the main frame in
// its modal state meanwhile (the dockable setting kept across it).
int gui_run_modal_sheet(QWidget* owner, int first_page);
// Builds and runs the sheet: QDialog::Accepted or Rejected.
int gui_general_prefs_sheet(QWidget* owner, int first_page);
// Writes the window and network preferences: nothing while the main window
// is minimised; else "Prefsave", the window placements, the printer,
// translator and scroll-back settings, the panes' colours, the Data
// Editor's preferences and the Network section.
void gui_prefs_save();
// Fills the tool-window entry of the sheet.
void qt_prefs_create();
