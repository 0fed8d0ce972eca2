// The Do-file Editor windows: any number of top-level frames, each a tabbed
// MDI area of documents; every document is one editing view over the
// QScintilla component with the program's lexer. The frames run a document,
// its selected lines or the lines from the caret to the bottom through `do`
// and `run` lines queued to the interpreter.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <Qsci/qsciscintilla.h>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QRadioButton;
class QsciPrinter;
class qt_doedit_find_dialog;
class qt_doedit_goto_dialog;
class qt_do_lexer;
class qt_doedit_frame;

class qt_doedit_view : public QsciScintilla {
    Q_OBJECT
public:
    explicit qt_doedit_view(qt_doedit_frame* frame);
    ~qt_doedit_view() override;

    qt_doedit_frame* frame() const { return frame_; }
    QMdiSubWindow* child() const { return child_; }
    void set_child(QMdiSubWindow* c) { child_ = c; }
    // The document: its path (empty while untitled) and title.
    const QString& path() const { return path_; }
    void set_path(const QString& p) { path_ = p; }
    const std::string& title() const { return title_; }
    void set_title(const std::string& t);
    int add_to_recent = 0;
    // Modified: the document's own flag or unsaved changes in the text.
    bool is_modified() const;
    void set_modified_flag(bool on);

    // Reads a file into the view, and writes the view to a file (a line end
    // appended first when the last line holds text): false on failure.
    bool load_file(const QString& file);
    bool save_file(const QString& file);
    // The whole text as bytes, and whether it lacks a final line end.
    QByteArray bytes() const;

    // Settings: all of them (set-up), fonts and colours, the line-number
    // margin (force: even when the setting did not change), changed settings.
    void apply_view();
    void restyle_view();
    void line_margin(bool force);
    void apply_changed();

    // Editing commands of the Edit and Tools menus.
    void select_line();
    void delete_line();
    void shift(bool right);
    void toggle_bookmark();
    void next_bookmark(bool forward);
    void goto_line(int number);
    // Go To Line (Ctrl+G): the view's modeless dialog, brought forward when
    // it is open, else made anew where it was last left (centred over the
    // view the first time).
    void goto_line_open();
    void match_brace();
    void balance_braces();
    void toggle_whitespace();
    void toggle_eol();
    bool whitespace_shown() const { return ws_shown_; }
    bool eol_shown() const { return eol_shown_; }
    bool opening = false;  // a file is loading: the margin waits

    // Find and Replace. A search runs from the selection's end downwards or
    // from its start upwards, wrapping past the end of the text when asked.
    struct find_options {
        QString what, with;
        bool match_case = false, whole_word = false, down = true, wrap = true;
    };
    // Selects the next match: false when there is none.
    bool find_next(const find_options& o);
    // Replaces the selection when it is a match, then selects the next one:
    // false when no further match follows.
    bool replace_next(const find_options& o);
    // Replaces every match from the top, as one undo step: the number replaced.
    int replace_all(const find_options& o);

    // Prints the text, or the whole lines of the selection, on the printer:
    // false when the printer could not be used.
    bool print_to(QsciPrinter* printer, bool selection);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void on_char_added(int ch);
    int find_brace(long* pos) const;
    void cache_settings();

    qt_doedit_frame* frame_;
    QMdiSubWindow* child_ = nullptr;
    qt_do_lexer* lexer_;
    QString path_;
    std::string title_;
    bool forced_modified_ = false;
    bool ws_shown_ = false, eol_shown_ = false;
    // Settings cached from the settings record.
    int c_tab_ = 0, c_indent_ = 0, c_colour_ = 0, c_lineno_ = -1, c_fold_ = 0, c_caret_ = 0;
    QPointer<qt_doedit_goto_dialog> goto_;
    QPoint goto_pos_{-1, -1};  // where Go To Line was left; (-1, -1) before its first opening
    friend class qt_doedit_goto_dialog;
};

class qt_doedit_frame : public QMainWindow {
    Q_OBJECT
public:
    qt_doedit_frame();
    ~qt_doedit_frame() override;

    // Documents: a new untitled one, the active one, all of them in tab order.
    qt_doedit_view* new_document();
    qt_doedit_view* active_view() const;
    std::vector<qt_doedit_view*> views() const;
    // Opens a file here, or brings forward the editor where it is open: the
    // view, or null when it could not be read.
    qt_doedit_view* open_path(const QString& file);
    // Inserts text at a byte position of the active document.
    void insert_text(long position, const char* text);

    // Execution: Execute (do) and Execute Quietly (run), to Bottom.
    void execute(bool run);
    void execute_lines(bool run, bool to_bottom);

    // Saving: Save, Save As, Save All; the framework's DoFileSave and DoSave
    // (an empty path asks with the Save As dialog).
    bool save_active();
    bool save_as_active();
    bool save_all();
    bool do_file_save(qt_doedit_view* v);
    bool do_save(qt_doedit_view* v, const QString& file);
    // The save prompt: 1 close, 0 keep.
    int save_prompt(qt_doedit_view* v, bool from_frame);
    // Recomputes the window title and the enabled commands.
    void update_title();
    void update_commands();
    void open_preferences();
    // Insert File: each file's lines at the caret of the active document
    // (the dialog, and the insertion itself); the number of files inserted.
    void insert_file_dialog();
    int insert_files(const QStringList& files);
    void activate_view(qt_doedit_view* v);

    // Find (Ctrl+F) and Replace (Ctrl+H) open the frame's one search dialog;
    // Find Next (F3) repeats the last search, or opens Find before any.
    qt_doedit_find_dialog* open_find(bool replace);
    qt_doedit_find_dialog* find_window() const;
    void find_again();
    // The outcome of a search, shown in the status bar (beeps on no match).
    void report_find(bool found, const qt_doedit_view::find_options& o);
    void report_replaced(int count);
    // Print (Ctrl+P), Print Preview and Page Setup over the frame's printer.
    QsciPrinter* printer();
    void print_dialog();
    void print_preview();
    void page_setup();
    // Show File in Viewer: saves the document (asking for a name when it has
    // none) and shows its file in the current Viewer, or a new one.
    void show_in_viewer();
    // The save question of each modified document, as a close asks it:
    // false on Cancel or a failed save. With `answered` set the next close
    // asks none of them again.
    bool ask_save_all();
    bool answered = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    qt_doedit_view* make_view();  // a view in its MDI child, not yet shown
    QString save_as_dialog(qt_doedit_view* v);
    void open_dialog();
    void build_menus();
    void show_position();

    QMdiArea* mdi_;
    QPointer<QMdiSubWindow> last_child_;  // the child activated last
    QPointer<QMdiSubWindow> pending_;     // activated while the frame was not the active window
    QLabel* position_;
    QLabel* overwrite_;
    QString open_dir_;
    int open_filter_ = 0;
    QAction* act_save_ = nullptr;
    QAction* act_execute_ = nullptr;
    QAction* act_run_ = nullptr;
    QAction* act_bottom_ = nullptr;
    QAction* act_upper_ = nullptr;
    QAction* act_lower_ = nullptr;
    QAction* act_viewer_ = nullptr;
    std::vector<QAction*> need_text_;
    QPointer<qt_doedit_find_dialog> find_;
    qt_doedit_view::find_options last_find_;
    bool searched_ = false;  // a search ran: Find Next repeats it
    std::unique_ptr<QsciPrinter> printer_;
};

// The modeless Find and Replace dialog of one frame: the text to find (and
// its replacement), match case, whole word, direction and wrap; Find Next,
// Replace and Replace All act on the frame's active document.
class qt_doedit_find_dialog : public QDialog {
    Q_OBJECT
public:
    qt_doedit_find_dialog(qt_doedit_frame* frame, bool replace);
    void set_replace_mode(bool replace);
    bool replace_mode() const;
    qt_doedit_view::find_options options() const;

    QLineEdit* what_edit;
    QLineEdit* with_edit;
    QCheckBox* case_box;
    QCheckBox* word_box;
    QCheckBox* wrap_box;
    QRadioButton* up_button;
    QRadioButton* down_button;
    QPushButton* next_button;
    QPushButton* replace_button;
    QPushButton* all_button;

    void find_next();
    void replace();
    void replace_all();

private:
    void update_buttons();
    qt_doedit_frame* frame_;
    QLabel* with_label_;
    bool replace_ = false;
};

// The Go To Line dialog of one view: "&Line number (1 - N):" over the box
// holding the number, "&Go To" (also Enter) and Cancel. Go To clamps the
// number into the text's lines, goes to that line and closes; closing it
// any way remembers its place in the view for the next opening.
class qt_doedit_goto_dialog : public QDialog {
    Q_OBJECT
public:
    explicit qt_doedit_goto_dialog(qt_doedit_view* view);
    void go();

protected:
    void done(int r) override;

private:
    qt_doedit_view* view_;
    QLineEdit* box_;
    int number_ = 1;  // the box's number as last read
};

// The open views, in the order they were opened.
const std::vector<qt_doedit_view*>& qt_doedit_views();
// A new frame, placed and shown, with its first untitled document.
qt_doedit_frame* qt_doedit_new_frame();
// The frame's placement (20 pixels right and down when another is open).
void gui_doedit_place_window(qt_doedit_frame* f);
qt_doedit_view* gui_doedit_new_document(qt_doedit_frame* f);
void gui_doedit_insert_text(qt_doedit_frame* f, long position, const char* text);
// Every view: changed settings applied, and fonts and colours again.
void gui_doedit_apply_all();
void gui_doedit_restyle_all();
// Closes every editor (asking about modified documents): false on Cancel.
bool qt_doedit_close_all();
// The two halves of that close, for the main window's close: every editor's
// questions (false on Cancel or a failed save), and later, once the close
// is decided, every editor closed without asking again.
bool qt_doedit_ask_all();
void qt_doedit_close_answered();
// Fills the tool-window entries, the close-all hook and the doedit entry.
void qt_doedit_install();
// The Preferences sheet (doedit_prefs.cpp); null when one is open already.
void qt_doedit_preferences(QWidget* owner);
// Preference saves and loads of the main window (sets included) and resets.
void qt_doedit_save_prefs();
void qt_doedit_load_prefs();
void qt_doedit_reset_prefs();
