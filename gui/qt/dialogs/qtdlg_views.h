// What the files of the dialog back end share: the widget forms a record can
// take, the routines that make each form and bring it up to date with its
// record, and the few services of the back end those routines call. Only the
// files of gui/qt/dialogs/ include it.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "dialogs/window/dlg_window.h"

// The widget a record is shown by.
enum qtdlg_form {
    QTDLG_NONE = 0,   // nothing drawn (tooltips, windows of no known kind)
    QTDLG_MAIN,       // the main frame standing in as the owner of boxes
    QTDLG_BOX,        // QDialog
    QTDLG_PAGE,       // a plain page widget
    QTDLG_TAB,        // the tab control: a tab-pane frame with its QTabBar
    QTDLG_PUSH,       // QPushButton
    QTDLG_SMALL,      // the small standard buttons Help, Reset and Copy
    QTDLG_CHECK,      // QCheckBox
    QTDLG_RADIO,      // QRadioButton
    QTDLG_PANE,       // an owner-drawn radio button: a push button shown pushed when on
    QTDLG_SWATCH,     // the colour control's owner-drawn button
    QTDLG_DROP,       // the drop button of a variable-list control
    QTDLG_LINE,       // QLineEdit
    QTDLG_COMBOEDIT,  // the edit field of a combo box: the QComboBox's own line edit
    QTDLG_TEXT,       // QPlainTextEdit (several lines, read-only text boxes)
    QTDLG_UPDOWN,     // the up-down arrows of a spinner
    QTDLG_LIST,       // QListWidget
    QTDLG_COMBO,      // QComboBox
    QTDLG_SIMPLECOMBO,  // a simple combo box: its edit field with its list always shown under it
    QTDLG_LABEL,      // QLabel
    QTDLG_LINK,       // QLabel shown as a link
    QTDLG_GROUP,      // QGroupBox
    QTDLG_FRAME,      // QFrame
    QTDLG_COMPOSITE,  // the frame of a variable-list control
    QTDLG_TREE,       // QTreeWidget
    QTDLG_POPUP,      // the variable-list popup: a Qt::Popup window
    QTDLG_POPLIST,    // its list pane
};

// ---- the back end's services (qtdlg_backend.cpp) ----
// While positive, signals of the dialog widgets are the back end's own
// updates and are not sent back into the layer.
extern int g_qtdlg_quiet;
struct qtdlg_quiet_scope {
    qtdlg_quiet_scope() { ++g_qtdlg_quiet; }
    ~qtdlg_quiet_scope() { --g_qtdlg_quiet; }
};
// After user input reached the layer: its posted messages are delivered and
// the widget of h (when it still exists) is brought back to its record, so
// that a change the layer did not take is undone on the screen.
void qtdlg_after_input(dlgw_handle h);
// Marks w as the widget of h (its property and the input filter), for the
// widgets a form makes inside its main widget too.
void qtdlg_adopt(QWidget* w, dlgw_handle h);
// The widget of a record, made now when it is not there yet.
QWidget* qtdlg_ensure(dlgw_handle h);
// A record's key typed in a widget, as the layer's synthetic input sends it.
void qtdlg_key_to_layer(dlgw_handle h, int vk, int mods, int ch);
// The text of a record as Qt's string, and back.
inline QString qtdlg_qs(const std::string& s) { return QString::fromUtf8(s.c_str()); }
// Notes that a box was painted for the first time / a page after a tab change.
void qtdlg_box_painted(dlgw_handle box);
void qtdlg_page_painted(dlgw_handle page);
// The tab control's selection moved to the tab of page.
void qtdlg_tab_switched(dlgw_handle page);
// The page whose paint a tab change waits for, 0 for none.
dlgw_handle qtdlg_tab_page_waiting();

// ---- boxes, pages and the tab control (qtdlg_box.cpp) ----
QWidget* qtdlg_make_box(dlgw_window* w, QWidget* owner);
QWidget* qtdlg_make_page(dlgw_window* w, QWidget* parent);
QWidget* qtdlg_make_tab(dlgw_window* w, QWidget* parent);
void qtdlg_sync_box(QWidget* wid, dlgw_window* w, int what);
void qtdlg_sync_tab(QWidget* wid, dlgw_window* w, int what);

// ---- buttons (qtdlg_buttons.cpp) ----
// The form of a DLGW_BUTTON record.
int qtdlg_button_form(dlgw_window* w);
QWidget* qtdlg_make_button(int form, dlgw_window* w, QWidget* parent);
void qtdlg_sync_button(int form, QWidget* wid, dlgw_window* w, int what);
// A plain push button for the small standard buttons (Help, Reset, Copy),
// carrying the button's tooltip.
QWidget* make_small_std_button(QWidget* parent, dlgw_handle h);

// ---- edit fields and the spinner's arrows (qtdlg_edits.cpp) ----
int qtdlg_edit_form(dlgw_window* w);
QWidget* qtdlg_make_edit(int form, dlgw_window* w, QWidget* parent);
void qtdlg_sync_edit(int form, QWidget* wid, dlgw_window* w, int what);
QWidget* qtdlg_make_updown(dlgw_window* w, QWidget* parent);
// Copy (147) or paste (148) in the edit widget of a record: true when done.
bool qtdlg_edit_command(QWidget* wid, int id);

// ---- lists and combo boxes (qtdlg_lists.cpp) ----
QWidget* qtdlg_make_list(dlgw_window* w, QWidget* parent);
QWidget* qtdlg_make_combo(dlgw_window* w, QWidget* parent);
void qtdlg_sync_list(QWidget* wid, dlgw_window* w, int what);
void qtdlg_sync_combo(QWidget* wid, dlgw_window* w, int what);
QWidget* qtdlg_make_simple_combo(dlgw_window* w, QWidget* parent);
void qtdlg_sync_simple_combo(QWidget* wid, dlgw_window* w, int what);
// A row added (DLGW_I_ADD), deleted or all cleared in a list or combo box.
void qtdlg_list_item(int form, QWidget* wid, dlgw_window* w, int op, int index);
// The combo box's line edit, made editable for its edit record.
QWidget* qtdlg_combo_line_edit(QWidget* combo);

// ---- static controls (qtdlg_statics.cpp) ----
int qtdlg_static_form(dlgw_window* w);
QWidget* qtdlg_make_static(int form, dlgw_window* w, QWidget* parent);
void qtdlg_sync_static(int form, QWidget* wid, dlgw_window* w, int what);

// ---- trees (qtdlg_tree.cpp) ----
QWidget* qtdlg_make_tree(dlgw_window* w, QWidget* parent);
void qtdlg_sync_tree(QWidget* wid, dlgw_window* w, int what);
void qtdlg_tree_item(QWidget* wid, dlgw_window* w, int op, int index);

// ---- tooltips and the variable-list popup (qtdlg_popup.cpp) ----
// A tooltip record made or changed: its text goes to the widget of the
// window it belongs to (its owner); an empty text takes the tip away.
void qtdlg_tooltip_changed(dlgw_window* tip);
void qtdlg_tooltip_gone(dlgw_handle tip);
// The tip a window carries ("" for none), for the widget made after it.
QString qtdlg_tooltip_of(dlgw_handle owner);
void qtdlg_tooltip_apply(QWidget* wid, dlgw_handle owner);
QWidget* qtdlg_make_popup(dlgw_window* w);
QWidget* qtdlg_make_poplist(dlgw_window* w, QWidget* parent);
void qtdlg_sync_popup(QWidget* wid, dlgw_window* w, int what);
// The popup list shows the layer's list state again (rows and highlight).
void qtdlg_poplist_refresh();
