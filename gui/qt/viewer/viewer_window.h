// The Viewer's windows: a top-level frame (menus, a toolbar with Back,
// Forward, Reload, Print, Find, the address and search boxes, a status bar)
// whose tabbed MDI area holds one view per page history; each view hosts a
// content pane that paints a Viewer pane's page through the text-pane
// engine, and a find bar below it.
#pragma once

#include <QAbstractScrollArea>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "gui/models/viewer/viewer_model.h"
#include "gui/qt/results/pane_findbar.h"
#include "gui/qt/results/pane_paint.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QToolButton;
class qt_viewer_view;

// Where a followed link opens: this pane, a new window (Shift) or a new tab (Ctrl).
enum { VIEWER_OPEN_HERE = 0, VIEWER_OPEN_WINDOW = 1, VIEWER_OPEN_TAB = 2 };

// The content pane: paints the page, selects, follows links.
class qt_viewer_content : public QAbstractScrollArea {
    Q_OBJECT
public:
    qt_viewer_content(qt_viewer_view* view, QWidget* parent);
    viewer_pane* pane() const;
    const qt_pane_fonts& fonts() const { return fonts_; }
    // After the page, its top line or the selection changed.
    void refresh();
    void set_pane_font(const QFont& f);
    // After the pane's colours or line gap changed: rows measured again, repainted.
    void restyle();
    // The context menu a right click at a point shows (built, not run).
    QMenu* build_context_menu(QPoint at);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void update_scrollbar();
    bool link_at(QPoint at, int* kind, std::string* target);
    qt_viewer_view* view_;
    qt_pane_fonts fonts_;
    bool syncing_ = false;
    bool typing_line_ = false;  // a character went to the Command window; the line goes on there until Return
    int paints_ = 0;
};

// The find bar under the content pane, searching the tab's page.
class qt_viewer_findbar : public qt_pane_findbar {
    Q_OBJECT
public:
    explicit qt_viewer_findbar(qt_viewer_view* view);
};

class qt_viewer_frame;

// One tab: a Viewer pane's content and find bar.
class qt_viewer_view : public QWidget {
    Q_OBJECT
public:
    explicit qt_viewer_view(qt_viewer_frame* frame);
    ~qt_viewer_view() override;
    viewer_pane* pane() const { return pane_; }
    qt_viewer_content* content() const { return content_; }
    qt_viewer_findbar* find_bar() const { return find_; }
    qt_viewer_frame* frame() const { return frame_; }
    // The document title: "Untitled", "Untitled1" ... until a page loads.
    QString doc_title() const;
    // Hosts a pane (the view owns it from now on).
    void attach(viewer_pane* pane);
    // Shows or hides the find bar (show: the field gets the focus).
    void show_find_bar(bool show);
    // The frame's find state given to this tab.
    void set_find_state(const QString& text, bool show);
    // A pane command (gui_viewer_command and the window's own ones).
    int command(int id);
    // Copies the selection (PANE_COPY_*).
    void copy(int mode);
    // The keys of the view: true when taken.
    bool handle_key(QKeyEvent* e);
    // A link followed from this pane.
    void follow(int kind, const std::string& target, int where);
    // After the pane's page or state changed.
    void pane_changed();
    // The Quick Bar's drop-down of a link list (0 Dialog, 1 Jump To, 2 Also
    // See) as it is about to open.
    void fill_quick_menu(QMenu* menu, int list);
    QToolButton* quick_button(int list) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void check_width();
    qt_viewer_frame* frame_;
    viewer_pane* pane_ = nullptr;
    QToolButton* quick_[PANE_LINK_LISTS] = {};  // Dialog, Jump To, Also See
    qt_viewer_content* content_;
    qt_viewer_findbar* find_;
    QString untitled_;
    QTimer width_timer_;     // the width check after a size change (timer 1)
    int laid_out_width_ = -1;
};

// A Viewer window.
class qt_viewer_frame : public QMainWindow {
    Q_OBJECT
public:
    qt_viewer_frame();
    ~qt_viewer_frame() override;
    QMdiArea* area() const { return area_; }
    // The active tab's view, or null.
    qt_viewer_view* current_view() const;
    viewer_pane* current_pane() const;
    // The tabs' views, in tab order.
    QList<qt_viewer_view*> views() const;
    // A new tab (empty document) made active.
    qt_viewer_view* add_view();
    // The frame's way to run a request: in the pane, or (null) in a new tab
    // or, with new_window, in a new Viewer window.
    void request(viewer_pane* pane, const std::string& text, int kind, bool new_window);
    // The toolbar and menu states, caption and address box from the current pane.
    void sync();
    // Closes the tab of a view.
    void close_view(qt_viewer_view* view);
    QLineEdit* address_box() const { return address_; }
    QLineEdit* search_box() const;
    void set_search_scope(int scope);
    // The status bar's message pane ("Ready" when empty).
    void set_status(const QString& text);
    // The find state shared by the tabs.
    QString find_text;
    bool find_visible = false;
    // Runs a menu or toolbar command id of the Viewer's own menu.
    void run(int id);
    bool enabled(int id) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build_menus();
    void build_toolbar();
    void tab_activated(QMdiSubWindow* w);
    QMdiArea* area_;
    QLineEdit* address_ = nullptr;
    QLineEdit* search_ = nullptr;
    QToolButton* scope_button_ = nullptr;
    QLabel* status_ = nullptr;
    int scope_ = 0;
    QPointer<qt_viewer_view> last_active_;
    bool in_request_ = false;
};

// ---- the module ----

// Fills the Viewer's entries: the link handler's window services, the view
// commands' hook, the tool-window table, the Help menu and the dialog
// engine's help request.
void qt_viewer_create();
// A Viewer window was activated (it becomes the first of the list).
void qt_viewer_frame_activated(qt_viewer_frame* frame);
// Gives a pane its tab or window (the first page is loaded).
void qt_viewer_open_window(viewer_pane* pane);
// The Help menu's commands (117-129, 184, 96, 118, 35599).
void qt_help_menu_command(int id);
// Starts the desktop's browser on an address (argument vector, no shell).
void qt_launch_browser(const char* address);
// Opens a PDF manual of the documentation folder.
void qt_open_pdf_manual(viewer_pane* pane, const char* file, const char* dest, int mode);
// Closes every Viewer window.
void qt_close_all_viewers();
// The remembered prompt dialogs (kinds 1 to 7): true with the answer.
bool qt_viewer_dialog(viewer_pane* pane, int kind, std::string* out, int* scope);
// The message box of the Viewer (title "Orvex").
int qt_viewer_message(viewer_pane* pane, const char* text, int buttons, int icon);
