// The accessors through which the window tests reach a window's own
// controls and state: the program has no use for them, so they are
// defined here, with the tests, and declared in the windows' classes.
#include "gui/models/varmanager/ve_prefs.h"
#include "gui/qt/dataeditor/cell_range_dlg.h"
#include "gui/qt/dataeditor/de_frame.h"
#include "gui/qt/dataeditor/de_props_pane.h"
#include "gui/qt/dataeditor/de_toolbar.h"
#include "gui/qt/dataeditor/excel_import_dlg.h"
#include "gui/qt/dataeditor/filter_dlg.h"
#include "gui/qt/dataeditor/haver_import_dlg.h"
#include "gui/qt/dataeditor/haver_options_dlg.h"
#include "gui/qt/dataeditor/paste_special_dlg.h"
#include "gui/qt/dataeditor/snapshots_pane.h"
#include "gui/qt/dialogs/qt_std_buttons.h"
#include "gui/qt/doeditor/qt_doeditor.h"
#include "gui/qt/graph/browser_pane.h"
#include "gui/qt/graph/ctxbar_bar.h"
#include "gui/qt/graph/editor_bars.h"
#include "gui/qt/graph/editor_view.h"
#include "gui/qt/graph/graph_frame.h"
#include "gui/qt/graph/graph_prefs_sheet.h"
#include "gui/qt/graph/recorder_ui.h"
#include "gui/qt/panes/properties_pane.h"
#include "gui/qt/panes/review_pane.h"
#include "gui/qt/panes/variables_pane.h"
#include "gui/qt/prefs/general_prefs.h"
#include "gui/qt/results/pane_findbar.h"
#include "gui/qt/results/results_host.h"
#include "gui/qt/results/results_view.h"
#include "gui/qt/sem/sem_doc.h"
#include "gui/qt/sem/sem_props.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/varmanager/format_dialogs.h"
#include "gui/qt/varmanager/notes_dialog.h"
#include "gui/qt/varmanager/varmanager_window.h"
#include "gui/qt/varmanager/varprop_panel.h"
#include "gui/qt/varmanager/vlabel_dialogs.h"
#include "gui/qt/varmanager/vm_columns.h"
#include "gui/qt/viewer/viewer_window.h"

// gui/qt/dataeditor/cell_range_dlg.h
auto qt_excel_range_dlg::lr_col_edit() const -> QLineEdit* { return lr_col_; }
// Each edit is its own widget, so a corner takes two calls to read or fill: the column text from
// one box and the row text from the other. Both come as strings.
auto qt_excel_range_dlg::lr_row_edit() const -> QLineEdit* { return lr_row_; }
auto qt_excel_range_dlg::reset_button() const -> QToolButton* { return reset_; }
auto qt_excel_range_dlg::ul_col_edit() const -> QLineEdit* { return ul_col_; }
auto qt_excel_range_dlg::ul_row_edit() const -> QLineEdit* { return ul_row_; }

// gui/qt/dataeditor/de_frame.h
auto qt_data_editor::busy() const -> bool { return busy_; }
// Unlike the getters around it, this one changes the window: choose replaces whatever chooser_
// held. The old value is not handed back, so a test that wants it again must have kept its own
// copy.
auto qt_data_editor::set_file_chooser(qt_file_chooser choose) -> void { chooser_ = choose; }
auto qt_data_editor::cell_editor() const -> qt_de_cell_editor* { return editor_; }
auto qt_data_editor::columns() const -> de_column_model* { return columns_; }
// Despite its name this hands out a plain QLabel, as mode_pane() does, so a test reads the shown
// words with text().
auto qt_data_editor::filter_pane() const -> QLabel* { return filter_; }
auto qt_data_editor::mode_pane() const -> QLabel* { return mode_; }
auto qt_data_editor::spinner() const -> qt_de_spinner* { return spinner_; }
auto qt_data_editor::toolbar() const -> QToolBar* { return toolbar_; }
// The way to the boxes goes through this object: mask_list() and value_box() are methods of
// qt_de_toolbar_boxes, not of the QToolBar that toolbar() returns.
auto qt_data_editor::toolbar_boxes() const -> qt_de_toolbar_boxes* { return boxes_; }
// The number is copied out at the call. To see it change, call again after the event loop has run;
// a kept result stays as it was.
auto qt_de_spinner::frame() const -> int { return frame_; }
// The answer comes from the timer itself, not from a separate flag, so it cannot disagree with
// whether the timer is active.
auto qt_de_spinner::running() const -> bool { return timer_.isActive(); }

// gui/qt/dataeditor/de_props_pane.h
auto qt_de_props_pane::follows_grid() const -> bool { return follows_grid_; }

// gui/qt/dataeditor/de_toolbar.h
auto qt_de_toolbar_boxes::location_box() const -> QLineEdit* { return location_; }
// Callers number the lists from 1 while masks_ is indexed from 0: list 1 gives masks_[0] and list
// 3 gives masks_[2]. The cast comes before the subtraction, so the sum is done in size_t and a
// list of 0 would wrap round to the largest index. Pass 1 or more, up to the number of lists held.
auto qt_de_toolbar_boxes::mask_list(int list) const -> QComboBox* { return masks_[(size_t)list - 1]; }
auto qt_de_toolbar_boxes::value_box() const -> QLineEdit* { return value_; }

// gui/qt/dataeditor/excel_import_dlg.h
auto qt_import_excel_dlg::all_strings_box() const -> QCheckBox* { return all_strings_; }
// The underscore that ends the field names here also keeps this one legal, since case alone is a
// C++ keyword.
auto qt_import_excel_dlg::case_list() const -> QComboBox* { return case_; }
auto qt_import_excel_dlg::column_label() const -> QLabel* { return columns_; }
auto qt_import_excel_dlg::file_box() const -> QLineEdit* { return file_; }
auto qt_import_excel_dlg::first_row_box() const -> QCheckBox* { return first_row_; }
auto qt_import_excel_dlg::next_button() const -> QToolButton* { return next_; }
auto qt_import_excel_dlg::prev_button() const -> QToolButton* { return prev_; }
// A QTableView holds no cells of its own. A test reads the preview through the view's model(), by
// row and column index, and not through items.
auto qt_import_excel_dlg::preview() const -> QTableView* { return view_; }
auto qt_import_excel_dlg::preview_label() const -> QLabel* { return preview_label_; }
auto qt_import_excel_dlg::range_box() const -> QLineEdit* { return range_; }
auto qt_import_excel_dlg::range_button() const -> QToolButton* { return range_btn_; }
auto qt_import_excel_dlg::sheet_list() const -> QComboBox* { return sheets_; }
// This is a read-only reference to the dialog's own st_, not a snapshot. A test that binds it to a
// const reference sees later changes, while one that stores it in a plain auto variable gets a
// copy that stays still. The reference must not be used after the dialog is gone.
auto qt_import_excel_dlg::state() const -> const xlimp_state& { return st_; }
// timer_ is an object inside the dialog, so its address is taken. In a const method that address
// would be a const QTimer*, on which start() and stop() cannot be called, which is why this
// accessor is not const. The dialog keeps ownership: the caller must not delete the pointer.
auto qt_import_excel_dlg::timer() -> QTimer* { return &timer_; }

// gui/qt/dataeditor/filter_dlg.h
auto qt_filter_dialog::apply_button() const -> QPushButton* { return apply_; }
auto qt_filter_dialog::builder_button() const -> QPushButton* { return builder_; }
auto qt_filter_dialog::by_obs_radio() const -> QRadioButton* { return by_obs_; }
auto qt_filter_dialog::expression_edit() const -> QLineEdit* { return expr_; }
auto qt_filter_dialog::from_box() const -> QSpinBox* { return from_; }
auto qt_filter_dialog::in_range_edit() const -> QLineEdit* { return in_; }
auto qt_filter_dialog::live_box() const -> QCheckBox* { return live_; }
auto qt_filter_dialog::remove_button() const -> QPushButton* { return remove_; }
// Here timer_ is already a pointer, so a const method can return it as a plain QTimer*, unlike
// timer() of the Excel import dialog, which has to take an address.
auto qt_filter_dialog::timer() const -> QTimer* { return timer_; }
auto qt_filter_dialog::to_box() const -> QSpinBox* { return to_; }

// gui/qt/dataeditor/haver_import_dlg.h
auto qt_haver_import_dlg::apply_button() const -> QPushButton* { return apply_; }
auto qt_haver_import_dlg::cancel_button() const -> QPushButton* { return cancel_; }
auto qt_haver_import_dlg::database_list() const -> QTreeWidget* { return dbs_; }
auto qt_haver_import_dlg::filter_box() const -> QLineEdit* { return filter_; }
auto qt_haver_import_dlg::folder_box() const -> QLineEdit* { return folder_; }
auto qt_haver_import_dlg::load_button() const -> QPushButton* { return load_; }
auto qt_haver_import_dlg::ok_button() const -> QPushButton* { return ok_; }
auto qt_haver_import_dlg::options_button() const -> QPushButton* { return options_; }
// The return type is the program's own view class rather than a Qt one, so a test can call what
// that class adds without a cast.
auto qt_haver_import_dlg::series_list() const -> qt_haver_table_view* { return series_; }
// The pointer is to the live st_ and is not const, so a test can set fields as well as read them.
// Such a write goes straight into the structure and runs no method of the dialog, so by itself it
// does not bring the controls into line. The pointer is good for as long as the dialog lives.
auto qt_haver_import_dlg::state() -> hvi_state* { return &st_; }
auto qt_haver_import_dlg::status_label() const -> QLabel* { return status_; }

// gui/qt/dataeditor/haver_options_dlg.h
auto qt_haver_options_dlg::agg_list() const -> QComboBox* { return agg_; }
auto qt_haver_options_dlg::case_list() const -> QComboBox* { return case_; }
auto qt_haver_options_dlg::end_box() const -> QLineEdit* { return end_; }
auto qt_haver_options_dlg::reset_button() const -> QToolButton* { return reset_; }
auto qt_haver_options_dlg::start_box() const -> QLineEdit* { return start_; }
auto qt_haver_options_dlg::within_box() const -> QCheckBox* { return within_; }

// gui/qt/dataeditor/paste_special_dlg.h
auto qt_paste_special_dlg::names_box() const -> QCheckBox* { return names_; }
auto qt_paste_special_dlg::next_button() const -> QToolButton* { return next_; }
// This preview is a QTableWidget, which keeps its own items, so cells are read with item(row,
// column). That call gives null for a cell in which no item was set, so check it before asking for
// the text.
auto qt_paste_special_dlg::preview() const -> QTableWidget* { return table_; }
auto qt_paste_special_dlg::previous_button() const -> QToolButton* { return prev_; }
auto qt_paste_special_dlg::status_label() const -> QLabel* { return status_; }
auto qt_paste_special_dlg::user_edit() const -> QLineEdit* { return user_; }

// gui/qt/dataeditor/snapshots_pane.h
auto qt_snapshots_pane::add_action() const -> QAction* { return add_; }
auto qt_snapshots_pane::label_action() const -> QAction* { return label_; }
auto qt_snapshots_pane::list() const -> QTreeWidget* { return list_; }
auto qt_snapshots_pane::remove_action() const -> QAction* { return remove_; }
auto qt_snapshots_pane::restore_action() const -> QAction* { return restore_; }
auto qt_snapshots_pane::toolbar() const -> QToolBar* { return bar_; }

// gui/qt/dialogs/qt_std_buttons.h
auto qtdlg_std_button::btnid() const -> int { return btnid_; }
auto qtdlg_std_button::themed() const -> bool { return themed_; }

// gui/qt/doeditor/qt_doeditor.h
auto qt_doedit_find_dialog::replace_mode() const -> bool { return replace_; }
// The result is the pointer held at the moment of the call. It leads on to replace_mode(), which
// is asked of the dialog and not of this frame.
auto qt_doedit_frame::find_window() const -> qt_doedit_find_dialog* { return find_; }

// gui/qt/graph/browser_pane.h
auto qt_ge_browser::tree() const -> QTreeWidget* { return tree_; }

// gui/qt/graph/ctxbar_bar.h
auto qt_ctxbar::bar() const -> QToolBar* { return bar_; }
// The lookup with a default answers null for an id that has no control and adds no entry for it,
// so a test can use it to check that a control is absent. Where the control may be missing, test
// the result before using it. It comes back as a QWidget, so reaching a combo box or a button
// needs a cast to that type.
auto qt_ctxbar::control(int id) const -> QWidget* { return controls_.value(id, nullptr); }
// The reference is to the bar's own rows_ and can be written through. Take it with auto&, since
// plain auto would copy the rows and later edits would be lost to the bar.
auto qt_ctxbar::rows() -> ctx_rows& { return rows_; }

// gui/qt/graph/editor_bars.h
auto qt_ge_frame_editor::action(int id) const -> QAction* { return actions_.value(id, nullptr); }

// gui/qt/graph/editor_view.h
auto qt_ge_view_editor::state() const -> const ge_view_state& { return v_; }
// The static type is only QWidget, which is enough for sending key and mouse events, taking focus
// or grabbing a picture. What the editor knows about the view is read through state().
auto qt_ge_view_editor::view() const -> QWidget* { return view_; }

// gui/qt/graph/graph_frame.h
auto qt_graph_view::replays() const -> int { return replays_; }

// gui/qt/graph/graph_prefs_sheet.h
auto qt_graph_prefs_sheet::apply_button() const -> QPushButton* { return apply_; }
auto qt_graph_prefs_sheet::legacy() const -> bool { return legacy_; }
auto qt_graph_prefs_sheet::pages() const -> QTabWidget* { return pages_; }

// gui/qt/graph/recorder_ui.h
auto qt_ge_save_recording::edit() const -> QLineEdit* { return edit_; }
auto qt_ge_save_recording::save_button() const -> QPushButton* { return save_; }

// gui/qt/panes/properties_pane.h
auto qt_properties_pane::divider() const -> int { return divider_; }
// This is the model and not the view that shows it, so a test can read the rows and their text
// without going through what is scrolled into sight.
auto qt_properties_pane::items() const -> QStandardItemModel* { return items_; }
auto qt_properties_pane::next_action() const -> QAction* { return next_; }
auto qt_properties_pane::previous_action() const -> QAction* { return prev_; }

// gui/qt/panes/review_pane.h
auto qt_review_pane::match_type() const -> int { return match_type_; }
// The vector is returned by value, so it can be kept and compared after the selection has moved
// on, but it does not follow the selection. Store it in a variable before iterating: begin() and
// end() taken from two separate calls would belong to two different vectors.
auto qt_review_pane::selected_rows() const -> std::vector<int> { return sel_.order; }
auto qt_review_pane::table() const -> qt_review_table* { return table_; }
auto qt_review_pane::toolbar() const -> QToolBar* { return bar_; }

// gui/qt/panes/variables_pane.h
auto qt_variables_pane::refresh_pending() const -> bool { return vl_refresh_due(&changes_); }
// Defined on the base class, so one definition serves the classes derived from it.
auto qt_varview_base::toolbar() const -> QToolBar* { return bar_; }

// gui/qt/prefs/general_prefs.h
auto qt_general_prefs_sheet::bold_box(int pane, int entry) const -> QCheckBox* { return colors_[pane].bold[entry]; }
// The lookup takes two steps: pane picks a record in colors_, then entry picks the button within
// that record. Both numbers are used as given, with no offset, so both must be in range. The same
// pair given to bold_box() or underline_box() reaches the boxes of the same entry.
auto qt_general_prefs_sheet::colour_button(int pane, int entry) const -> QPushButton* { return colors_[pane].buttons[entry]; }
auto qt_general_prefs_sheet::de_copy_names() const -> QCheckBox* { return de_names_; }
auto qt_general_prefs_sheet::de_prompt_browse() const -> QCheckBox* { return de_browse_; }
auto qt_general_prefs_sheet::de_prompt_mouse() const -> QCheckBox* { return de_mouse_; }
auto qt_general_prefs_sheet::host() const -> QLineEdit* { return host_; }
// The interval is held in a line edit, so a test reads and types text and converts it itself;
// port() is the same. scroll_kb() is a spin box and gives a number through value().
auto qt_general_prefs_sheet::interval() const -> QLineEdit* { return interval_; }
// There is one gap box for each record of colors_, so this takes a pane and no entry, as
// scheme_combo() does.
auto qt_general_prefs_sheet::line_gap(int pane) const -> QSpinBox* { return colors_[pane].gap; }
auto qt_general_prefs_sheet::pages() const -> QTabWidget* { return tabs_; }
// QLineEdit's text() returns the characters as entered whatever the echo mode is; displayText() is
// the one that follows the mode.
auto qt_general_prefs_sheet::password() const -> QLineEdit* { return pw_; }
auto qt_general_prefs_sheet::port() const -> QLineEdit* { return port_; }
auto qt_general_prefs_sheet::scheme_combo(int pane) const -> QComboBox* { return colors_[pane].scheme; }
auto qt_general_prefs_sheet::scroll_kb() const -> QSpinBox* { return scroll_; }
auto qt_general_prefs_sheet::underline_box(int pane, int entry) const -> QCheckBox* { return colors_[pane].underline[entry]; }
auto qt_general_prefs_sheet::use_auth() const -> QCheckBox* { return auth_; }
auto qt_general_prefs_sheet::use_proxy() const -> QCheckBox* { return proxy_; }

// gui/qt/results/pane_findbar.h
auto qt_pane_findbar::case_box() const -> QCheckBox* { return case_; }
auto qt_pane_findbar::next_button() const -> QPushButton* { return next_; }
auto qt_pane_findbar::previous_button() const -> QPushButton* { return previous_; }

// gui/qt/results/results_host.h
auto qt_results_host::find_bar() const -> qt_pane_findbar* { return find_; }
// part is the index into parts_ itself, with nothing subtracted, so it must name a label that
// exists.
auto qt_results_host::status_part(int part) const -> QLabel* { return parts_[part]; }
auto qt_results_host::view() const -> qt_results_view* { return view_; }

// gui/qt/results/results_view.h
auto qt_results_view::scroll_pending() const -> bool { return scroll_timer_.isActive(); }

// gui/qt/sem/sem_doc.h
auto qt_sem_frame::busy() const -> bool { return busy_; }
auto qt_sem_frame::context_bar() const -> QToolBar* { return context_bar_; }
auto qt_sem_frame::estimates_pane() const -> QLabel* { return estimates_pane_; }
auto qt_sem_frame::group_box() const -> QComboBox* { return group_box_; }
auto qt_sem_frame::message_pane() const -> QLabel* { return message_pane_; }
auto qt_sem_frame::props() const -> qt_sem_props_pane* { return props_; }
// The dock is the frame around a pane, a separate widget from what props() returns. Ask the dock
// whether it is floating or closed, and the pane for its help, model and tree.
auto qt_sem_frame::props_dock() const -> QDockWidget* { return props_dock_; }

// gui/qt/sem/sem_props.h
auto qt_sem_props_pane::help() const -> QLabel* { return help_; }
// model_ lives inside the pane and its address is handed out for writing, so the method cannot be
// const. As with other state reached directly, changing a field here does not run the pane's own
// methods.
auto qt_sem_props_pane::model() -> sem_props* { return &model_; }
auto qt_sem_props_pane::tree() const -> QTreeWidget* { return tree_; }

// gui/qt/shell/main_frame.h
auto qt_main_frame::busy() const -> bool { return busy_; }
// A QMdiSubWindow is the window inside the main frame's area and not its content; the widget it
// holds comes from its widget().
auto qt_main_frame::results_child() const -> QMdiSubWindow* { return results_child_; }

// gui/qt/varmanager/format_dialogs.h
auto qt_varprop_format_dlg::calendar() const -> QComboBox* { return calendar_; }
auto qt_varprop_format_dlg::commas_box() const -> QCheckBox* { return commas_; }
auto qt_varprop_format_dlg::customize_box() const -> QCheckBox* { return customize_; }
auto qt_varprop_format_dlg::decimals_spin() const -> QSpinBox* { return decimals_; }
auto qt_varprop_format_dlg::field() const -> QLineEdit* { return field_; }
auto qt_varprop_format_dlg::justification() const -> QComboBox* { return just_; }
auto qt_varprop_format_dlg::leap_box() const -> QCheckBox* { return leap_; }
// The numeric type is itself the index into radios_, so callers pass it unshifted and it must be
// one that has a radio button.
auto qt_varprop_format_dlg::radio(int numeric_type) const -> QRadioButton* { return radios_[numeric_type]; }
auto qt_varprop_format_dlg::sample_list() const -> QListWidget* { return samples_; }
// A const reference to the dialog's own d_: reading it again after working a control shows the
// present values, and a test that wants before and after must copy it first.
auto qt_varprop_format_dlg::state() const -> const fmtb_numeric& { return d_; }
auto qt_varprop_format_dlg::type_list() const -> QListWidget* { return types_; }
auto qt_varprop_format_dlg::width_spin() const -> QSpinBox* { return width_; }
auto qt_varprop_format_dlg::zeros_box() const -> QCheckBox* { return zeros_; }
// The two format dialogs are separate classes with accessors of the same names, and each reaches
// its own members.
auto qt_varprop_format_str_dlg::customize_box() const -> QCheckBox* { return customize_; }
auto qt_varprop_format_str_dlg::field() const -> QLineEdit* { return field_; }
auto qt_varprop_format_str_dlg::justification() const -> QComboBox* { return just_; }
auto qt_varprop_format_str_dlg::width_spin() const -> QSpinBox* { return width_; }

// gui/qt/varmanager/notes_dialog.h
auto qt_notes_dialog::add_button() const -> QPushButton* { return add_; }
auto qt_notes_dialog::delete_button() const -> QPushButton* { return delete_; }
// The list is a table widget, so a note's text is found by row and column rather than by a single
// position.
auto qt_notes_dialog::list() const -> QTableWidget* { return list_; }
auto qt_notes_dialog::note_box() const -> QPlainTextEdit* { return box_; }
auto qt_notes_dialog::renumber_button() const -> QPushButton* { return renumber_; }
auto qt_notes_dialog::submit_button() const -> QPushButton* { return submit_; }

// gui/qt/varmanager/varmanager_window.h
auto qt_varmanage_model::list() const -> const vml_list* { return &list_; }
auto qt_varmanager_window::busy() const -> bool { return busy_; }
// The label and the flag behind busy() are separate members, so checking one does not check the
// other.
auto qt_varmanager_window::busy_label() const -> QLabel* { return busy_label_; }
auto qt_varmanager_window::filter_box() const -> QLineEdit* { return filter_; }
// The timer is a member object, and as a non-const pointer a test can look at it, stop it or start
// it with another interval instead of waiting out the usual one.
auto qt_varmanager_window::filter_timer() -> QTimer* { return &filter_timer_; }
auto qt_varmanager_window::group_box() const -> vm_group_box* { return group_box_; }
// This leads to the listed variables: model()->list() gives a const pointer to the model's own
// list, which can be read but not altered through it.
auto qt_varmanager_window::model() const -> qt_varmanage_model* { return model_; }
auto qt_varmanager_window::notes_dialog() const -> qt_notes_dialog* { return notes_; }
auto qt_varmanager_window::panel_dock() const -> QDockWidget* { return dock_; }
auto qt_varmanager_window::value_label_manager() const -> qt_vlabel_manager* { return vlabels_; }
auto qt_varmanager_window::vars_label() const -> QLabel* { return vars_label_; }
auto qt_varmanager_window::view() const -> QTableView* { return view_; }

// gui/qt/varmanager/varprop_panel.h
auto qt_varprop_panel::format_edit() const -> QLineEdit* { return format_; }
auto qt_varprop_panel::label_edit() const -> QLineEdit* { return label_; }
auto qt_varprop_panel::name_edit() const -> QLineEdit* { return name_; }
// In this panel notes_ is a line edit, while the member of the same name in the manager window is
// the notes dialog.
auto qt_varprop_panel::notes_edit() const -> QLineEdit* { return notes_; }
auto qt_varprop_panel::type_combo() const -> QComboBox* { return type_; }
auto qt_varprop_panel::vlabel_combo() const -> QComboBox* { return vlabel_; }

// gui/qt/varmanager/vlabel_dialogs.h
auto qt_vlabel_manager::tree() const -> QTreeWidget* { return tree_; }
auto qt_vlabel_value_dialog::adding() const -> bool { return adding_; }
// The label is in a QPlainTextEdit and can run over several lines, read with toPlainText(); the
// value beside it is a one-line edit read with text().
auto qt_vlabel_value_dialog::label_box() const -> QPlainTextEdit* { return text_; }
auto qt_vlabel_value_dialog::value_box() const -> QLineEdit* { return value_; }
// The class names differ by one letter: this is the values dialog, which has a list and a name box
// as well, and the one above is the single value dialog.
auto qt_vlabel_values_dialog::label_box() const -> QPlainTextEdit* { return text_; }
auto qt_vlabel_values_dialog::list() const -> QTreeWidget* { return list_; }
auto qt_vlabel_values_dialog::name_box() const -> QLineEdit* { return name_; }
auto qt_vlabel_values_dialog::value_box() const -> QLineEdit* { return value_; }

// gui/qt/varmanager/vm_columns.h
auto vm_group_box::group() const -> int { return col_; }

// gui/qt/viewer/viewer_window.h
auto qt_viewer_frame::search_box() const -> QLineEdit* { return search_; }
// Here list is used as the index unchanged, unlike mask_list() of the data editor's toolbar, which
// takes 1 off: list 1 gives quick_[1].
auto qt_viewer_view::quick_button(int list) const -> QToolButton* { return quick_[list]; }

// gui/models/varmanager/ve_prefs.h
auto CVePrefManager::current() const -> const gui_window_placement& { return current_; }
