// The main frame: the program's main window with the Results window in the
// middle and the docking panes around it, the toolbar and the status bar.
// The parts of the window (Results, Command, Review, Variables, Properties,
// menus) are built by their own modules and placed here; the frame keeps the
// arrangement (layouts and preference sets), the title, the busy indication
// and the modal state of the program's windows.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "gui/models/results/results_frame.h"

class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QToolBar;
class qt_cust_bars;
class QAction;
class QMenu;
class QFrame;
class QToolButton;

// Identifiers of the docking panes; each pane's object name is its number.
enum {
    QT_PANE_COMMAND = 60001,
    QT_PANE_VARIABLES = 60002,
    QT_PANE_REVIEW = 60003,
    QT_PANE_PROPERTIES = 60042,
};

// Object names of the status bar's panes and of the toolbar.
enum {
    QT_STATUS_WORKDIR = 32779,  // the working directory
    QT_STATUS_BUSY = 33174,     // the busy indicator
    QT_CMD_BREAK = 89,          // the toolbar's Break button
    QT_CMD_CUSTOMIZE = 35001,   // the tool bar's context menu: Customize...
    QT_CMD_FILTER_BAR = 100,    // the caption menu's "Filter Bar"
    QT_CAPTION_FILTER = 124,    // the caption's filter-bar button
    QT_RESULTS_SYS_PREFS = 63488,  // the Results system menu's "P&references..."
    QT_RESULTS_SYS_FONT = 61952,   // and its "&Font..."
};

class qt_main_frame : public QMainWindow {
    Q_OBJECT
public:
    explicit qt_main_frame(QWidget* parent = nullptr);
    ~qt_main_frame() override;
    // The docking pane of a QT_PANE_* id (always there, perhaps empty).
    QDockWidget* pane(int id) const;
    // Puts a part into its place: the Results window into its child frame in
    // the middle (or into the floating frame while Results floats), a pane's
    // widget into its docking pane.
    void set_central_part(QWidget* w);
    void set_pane_part(int id, QWidget* w);

    // ---- title ----
    // The program's title: "Orvex/XQ 12.1", "2 - Orvex/XQ 12.1" for the second running copy.
    QString base_title() const { return base_title_; }
    void set_base_title(const QString& t);
    // gui_set_title: the caption "%s - %s" of the base title and the text,
    // the base title alone for null or an empty text.
    void set_subtitle(const char* text);
    // SetFrameTitle: the caption becomes the text itself.
    void set_frame_title(const QString& text);

    // ---- status bar and busy state ----
    void set_status_text(const QString& text);     // SetStatusText: the working-directory pane
    void append_status_text(const QString& text);  // AppendStatusText
    // Shows the busy state (the indicator runs, Break is enabled) or the idle one.
    void set_busy(bool busy);
    bool busy() const;

    // ---- toolbar ----
    QToolBar* toolbar() const { return toolbar_; }
    // The toolbar's button of a command id, or null.
    QAction* toolbar_action(int id) const;
    // EnableButton: enables or disables the button of the id (nothing for an unknown id).
    void enable_button(int id, bool on);
    // The buttons in order (command ids, 0 a separator): the built-in ones,
    // the ones shown, and new ones put in their place (ids of menu items
    // show the item's caption).
    // The buttons the user kept (Customize), else the built-in ones. A kept
    // menu command needs the menu bar built: the menus load the buttons
    // once they are.
    void load_toolbar_buttons();
    // The bar's customise sheet.
    qt_cust_bars* command_bars() const { return bars_; }
    // The tool bar's context menu, with Customize... after the bars.
    QMenu* createPopupMenu() override;
    // The routine the toolbar's commands go to (the main menu's dispatcher);
    // Break is the frame's own.
    void set_command_handler(std::function<void(int)> handler) { command_handler_ = std::move(handler); }

    // ---- panes ----
    // The routines that toggle a pane's filter bar and tell whether it is shown
    // (the Review and Variables panes register theirs).
    void set_filter_bar(int pane_id, std::function<void()> toggle, std::function<bool()> shown);
    bool toggle_filter_bar(int pane_id);
    // Shows a pane, brings its window up and gives it the focus; an
    // auto-hidden pane slides out.
    void activate_pane(QDockWidget* d);
    // Shows a pane (an auto-hidden one slides out); the widget that takes
    // its keyboard, or null.
    QWidget* show_pane(QDockWidget* d);
    // Closes a pane, an auto-hidden one with its tab.
    void close_pane(int id);
    // The popup of a right click on a pane's caption, built and not run
    // (null: none): for a floating pane the panes of its frame, for Review
    // and Variables "Filter Bar"; and the choice made in it carried out (a
    // pane is shown and activated, the filter bar shown or hidden).
    QMenu* build_caption_menu(int id);
    void caption_menu_chosen(int id, QAction* chosen);
    // ActivateNextPane: focus to the next (previous) docked pane, else Results.
    void activate_next_pane(bool forward);
    // Applies dockable, dock_undockable, dockingguides and locksplitters to the panes.
    void apply_docking_options();
    void set_docking_guides(bool on);
    void set_pinnable(bool on);
    // Auto-hides a docked pane (pinnable on): it collapses to a button on the
    // frame's edge and slides out while the button or the pane is hovered.
    // Off puts it back where it was docked.
    void set_auto_hide(int id, bool on);
    bool auto_hidden(int id) const;
    // Slides an auto-hidden pane out over the frame, and back.
    void slide_out(int id);
    void slide_in();
    // ApplyFloatWindows: floating panes are floated again at the same place
    // with the ownership floatwindows now says (independent windows when on,
    // the main window's when off); when one moved the user is told that
    // tabbing may have been reset. The number of panes floated again.
    int apply_float_windows();
    // SetFloatResults, the one routine that floats the Results window and
    // brings it back (the floatresults setting, the arrangements, the
    // preference sets and start-up all come here). On: the Results window
    // moves into a floating frame of its own titled "Results", which cannot
    // be closed, at the stored floating placement ("TextWinf") when its x
    // and y are at least 0, else where the child frame stands; off: the
    // floating frame's placement is stored and the Results window goes back
    // into its child frame in the middle.
    void set_float_results(bool on);
    QWidget* floating_results() const { return float_results_; }
    // The Results window wherever it is shown.
    QWidget* results_window() const;
    // The child frame of the middle that holds the Results window while it
    // does not float: maximised over the middle, or a window at its
    // placement inside it. It cannot be closed or minimised.
    QMdiSubWindow* results_child() const;
    // gui_results_attach_frame: the built-in placement (maximised, 80
    // columns by 25 rows of the Results font), with read the stored
    // "TextWin" over it, clamped to the screens; the child frame goes to its
    // normal position and size and is maximised when "TextWin" says so
    // ("TextWin2", the maximised size, is only written: the middle gives the
    // maximised size). Without read the placement last read or saved is put
    // back (gui_results_restore_frame).
    void place_results_child(bool read);
    // gui_results_save_frame: "TextWin" (maximised flag, normal position and
    // size) and, while maximised, "TextWin2" (the maximised size).
    void save_results_child();
    // The window command's move and size of the Results window, in the
    // middle or floating; -1 in both of a pair keeps it.
    void move_results(int x, int y, int w, int h);
    // Whether the screen was wide (at least 1,152 by 800) when first asked.
    bool wide_screen();
    // A pane's size when it is created: larger on a wide screen.
    QSize pane_size(int id);

    // ---- layouts and preference sets ----
    // ApplyLayout: the named layout, building CompactLayout and DefaultLayout
    // when none is stored.
    void apply_layout(const char* name);
    // SaveLayout: the arrangement under the active set's name or NormalLayout
    // (nothing once the frame is closing).
    void save_layout();
    // The frame's state bytes and the panes that are shown.
    QByteArray layout_state() const;
    int panes_shown() const;
    // LoadWindowPrefs (158) and SaveWindowPrefs (157).
    void load_window_prefs();
    void save_window_prefs();
    void load_window_pref_set(const char* name);
    void save_window_pref_set(const char* name);
    void delete_window_pref_set(const char* name);
    void reset_window_prefs();
    // SetPaneSizes: the main window's pane preferences reset, Command at its
    // creation size, Review and Variables at width by height, Properties at
    // the width by its creation height.
    void set_pane_sizes(int width, int height);
    // The new-set dialog (6999); the typed name is asked for by ask (null:
    // an input dialog), which returns false on Cancel.
    void new_window_pref_set(std::function<bool(QString*)> ask = nullptr);
    // The built-in arrangements 299-305 and the set commands 6999, 7000-7149:
    // true when the id was one of them.
    bool pref_set_command(int id);
    // The closing flag: while set, SaveLayout does nothing (cleared again
    // when a close is refused). The menus' close check and the save of all
    // preferences at exit set it too (wclose_set_closing).
    bool closing() const;


    // ---- pending paths (Graph Editor opens) ----
    void push_pending_path(const QString& path) { pending_paths_.push_back(path); }
    QString pop_pending_path();

signals:
    // The user closed the main window and the close check agreed.
    void frame_closed();

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void build_toolbar();
    void build_status_bar();
    void build_default_arrangement();
    void build_compact_arrangement();
    void ensure_main_panes();
    void builtin_arrangement(int id);
    void refresh_title();
    QDockWidget* make_pane(int id, const char* title);

    QDockWidget* command_ = nullptr;
    QDockWidget* review_ = nullptr;
    QDockWidget* variables_ = nullptr;
    QDockWidget* properties_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    qt_cust_bars* bars_ = nullptr;
    QLabel* workdir_ = nullptr;
    QProgressBar* busy_indicator_ = nullptr;
    QString base_title_;
    QString subtitle_;
    QString title_;  // the caption the frame shows
    bool busy_ = false;
    bool closing_ = false;
    bool activated_by_switch_ = false;  // the application became active again
    int wide_ = -1;
    std::function<void(int)> command_handler_;
    struct filter_bar {
        std::function<void()> toggle;
        std::function<bool()> shown;
    };
    filter_bar filter_review_, filter_variables_;
    std::vector<QString> pending_paths_;
    struct auto_hide {
        int id;                     // the pane
        Qt::DockWidgetArea area;    // where it was docked
        QToolButton* button;        // its button on the edge
    };
    std::vector<auto_hide> auto_hidden_;
    QToolBar* edge_bar(Qt::DockWidgetArea area);
    // Takes an auto-hidden pane's tab away (slid in first); the pane stays hidden.
    void drop_tab(int id);
    QFrame* slide_ = nullptr;       // the panel a hidden pane slides out in
    QWidget* slide_caption_ = nullptr;  // the slid pane's caption in the panel
    QPointer<QWidget> slide_widget_;    // the slid pane's part in the panel
    int slid_id_ = 0;               // the pane slid out now, 0 for none
    QObject* slide_watch_ = nullptr;
    QMdiArea* middle_ = nullptr;           // the middle of the frame, holding the Results child frame
    QMdiSubWindow* results_child_ = nullptr;  // the Results child frame
    results_placement results_place_{1, 0, 0, 0, 0};  // the child frame's placement last read or saved
    QPointer<QWidget> float_results_;  // the floating Results frame, or null

    friend class qt_slide_watch;
};

// The main frame while the windowed front end runs, else null.
qt_main_frame* qt_frame();
