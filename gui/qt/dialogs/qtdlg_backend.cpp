// The Qt back end of the dialog window layer: the entries of g_dlgw_hooks,
// the table from records to the widgets that show them, and the input filter
// that turns keys, clicks and focus changes in those widgets into the
// layer's own messages.
#include "gui/qt/dialogs/qtdlg_backend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <map>
#include <string>
#include <unordered_map>

#include "dialogs/dlg_hooks.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_varpopup.h"
#include "dialogs/window/dlgw_hooks.h"
#include "gui/models/menus/menu_dispatch.h"
#include "gui/qt/panes/cmdwin_link.h"
#include "gui/qt/dialogs/qtdlg_views.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/time_notes.h"

int g_qtdlg_quiet = 0;

namespace {

const char k_handle_prop[] = "dlgw_handle";

struct view {
    QPointer<QWidget> widget;  // the widget that shows the record
    int form = QTDLG_NONE;
    bool owned = true;         // false: a widget another one owns (a combo box's line edit, the main frame)
    qt_note_clock::time_point made;  // when the record was made (boxes: for the paint note)
    bool painted = false;      // a box's first paint was noted
};

struct backend_state {
    std::unordered_map<dlgw_handle, view> views;
    std::map<std::pair<dlgw_handle, int>, QTimer*> timers;
    dlgw_handle main = 0;              // the main frame's stand-in record
    QPointer<QWidget> main_widget;
    // The stand-in records of tool windows that own boxes, by their names.
    std::map<std::string, std::pair<dlgw_handle, QPointer<QWidget>>> tools;
    dlgw_handle tab_page = 0;          // the page a tab change is waiting to see painted
    qt_note_clock::time_point tab_t0;
    int last_tab = -1;
    void (*prev_copy)() = nullptr;     // the Edit menu's Copy and Paste before a dialog took them
    void (*prev_paste)() = nullptr;
    bool installed = false;
};
backend_state g_qb;

QObject* input_filter();
void offer_paste_target();
void forget_paste_target(QWidget* w);

int form_of(dlgw_window* w)
{
    switch (w->kind) {
    case DLGW_BOX: return QTDLG_BOX;
    case DLGW_PAGE: return QTDLG_PAGE;
    case DLGW_TAB: return QTDLG_TAB;
    case DLGW_BUTTON: return qtdlg_button_form(w);
    case DLGW_EDIT: return qtdlg_edit_form(w);
    case DLGW_CONTROL:
        if (w->cls == "ComboBox")
            return (w->flags & (DLGW_F_DROPDOWN | DLGW_F_DROPLIST)) ? QTDLG_COMBO : QTDLG_SIMPLECOMBO;
        if (w->cls == "msctls_updown32") return QTDLG_UPDOWN;
        return qtdlg_static_form(w);
    case DLGW_POPUP: return QTDLG_POPUP;
    case DLGW_LIST: {
        dlgw_window* p = (w->style & DLGW_S_CHILD) ? dlgw_get(w->parent) : nullptr;
        return p && p->kind == DLGW_POPUP ? QTDLG_POPLIST : QTDLG_LIST;
    }
    case DLGW_COMPOSITE: return QTDLG_COMPOSITE;
    case DLGW_TREE: return QTDLG_TREE;
    }
    return QTDLG_NONE;
}

bool button_like(int form)
{
    return form == QTDLG_PUSH || form == QTDLG_SMALL || form == QTDLG_CHECK || form == QTDLG_RADIO ||
           form == QTDLG_PANE || form == QTDLG_SWATCH || form == QTDLG_DROP;
}

// Children are stacked as the record says: its first child on top.
void restack(dlgw_handle parent)
{
    dlgw_window* p = dlgw_get(parent);
    if (!p) return;
    for (size_t i = p->children.size(); i-- > 0;) {
        auto it = g_qb.views.find(p->children[i]);
        if (it != g_qb.views.end() && it->second.widget && it->second.owned) it->second.widget->raise();
    }
}

// A window brought to the top tells only its top-level window: the whole
// tree under it is stacked again.
void restack_tree(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return;
    restack(h);
    for (dlgw_handle c : w->children) restack_tree(c);
}

void place(view& v, dlgw_window* w)
{
    QWidget* wid = v.widget;
    switch (v.form) {
    case QTDLG_MAIN: case QTDLG_COMBOEDIT: case QTDLG_BOX: return;
    case QTDLG_COMBO: {
        // A combo box is as high as Qt draws it; its list drops below.
        int hgt = std::min(w->rect.h, wid->sizeHint().height());
        wid->setGeometry(w->rect.x, w->rect.y, w->rect.w, hgt > 0 ? hgt : w->rect.h);
        return;
    }
    }
    wid->setGeometry(w->rect.x, w->rect.y, w->rect.w, w->rect.h);
}

void sync(view& v, dlgw_window* w, int what)
{
    QWidget* wid = v.widget;
    if (!wid || v.form == QTDLG_MAIN) return;
    qtdlg_quiet_scope quiet;
    if (what & DLGW_C_GEOMETRY) place(v, w);
    if (v.form == QTDLG_BOX) {
        if (what & DLGW_C_ZORDER) restack_tree(w->handle);
        qtdlg_sync_box(wid, w, what);
        return;
    }
    if (v.form == QTDLG_POPUP) {
        qtdlg_sync_popup(wid, w, what);
        return;
    }
    if ((what & DLGW_C_VISIBLE) && v.form != QTDLG_COMBOEDIT) wid->setVisible(w->visible);
    if (what & DLGW_C_ENABLED) wid->setEnabled(w->enabled);
    if ((what & DLGW_C_ZORDER) && (w->style & DLGW_S_CHILD)) restack(w->parent);
    if ((what & DLGW_C_FOCUS) && dlgw_focus() == w->handle) {
        wid->setFocus(Qt::OtherFocusReason);
        // The focused field takes the insertion target once its procedure has run.
        QTimer::singleShot(0, wid, [] { offer_paste_target(); });
    }
    switch (v.form) {
    case QTDLG_TAB: qtdlg_sync_tab(wid, w, what); break;
    case QTDLG_PUSH: case QTDLG_SMALL: case QTDLG_CHECK: case QTDLG_RADIO: case QTDLG_PANE: case QTDLG_SWATCH:
    case QTDLG_DROP:
        qtdlg_sync_button(v.form, wid, w, what);
        break;
    case QTDLG_LINE: case QTDLG_TEXT: case QTDLG_COMBOEDIT: qtdlg_sync_edit(v.form, wid, w, what); break;
    case QTDLG_LIST: qtdlg_sync_list(wid, w, what); break;
    case QTDLG_COMBO: qtdlg_sync_combo(wid, w, what); break;
    case QTDLG_SIMPLECOMBO: qtdlg_sync_simple_combo(wid, w, what); break;
    case QTDLG_LABEL: case QTDLG_LINK: case QTDLG_GROUP: case QTDLG_FRAME: case QTDLG_COMPOSITE:
        qtdlg_sync_static(v.form, wid, w, what);
        break;
    case QTDLG_TREE: qtdlg_sync_tree(wid, w, what); break;
    case QTDLG_POPLIST: qtdlg_poplist_refresh(); break;
    }
}

void drop_widget(view& v)
{
    QWidget* wid = v.widget;
    v.widget = nullptr;
    if (!wid) return;
    forget_paste_target(wid);
    wid->setProperty(k_handle_prop, QVariant());
    if (!v.owned) return;
    qtdlg_quiet_scope quiet;
    wid->hide();
    // Input that reaches the layer may close the box from inside a signal of
    // one of its widgets: the widgets go once the event is over.
    wid->deleteLater();
}

QWidget* make_widget(dlgw_window* w, int form)
{
    QWidget* parent = nullptr;
    if (w->style & DLGW_S_CHILD) {
        parent = qtdlg_ensure(w->parent);
        if (!parent) return nullptr;
    }
    switch (form) {
    case QTDLG_BOX: {
        // The owner: a box, a tool window's stand-in, else the main window.
        QWidget* owner = qt_frame();
        dlgw_window* o = dlgw_get(w->parent);
        if (o && o->kind == DLGW_BOX) owner = qtdlg_ensure(w->parent);
        else if (o && w->parent != g_qb.main)
            if (QWidget* tool = qtdlg_widget(w->parent); tool && tool->isWindow()) owner = tool;
        return qtdlg_make_box(w, owner);
    }
    case QTDLG_PAGE: return qtdlg_make_page(w, parent);
    case QTDLG_TAB: return qtdlg_make_tab(w, parent);
    case QTDLG_PUSH: case QTDLG_SMALL: case QTDLG_CHECK: case QTDLG_RADIO: case QTDLG_PANE: case QTDLG_SWATCH:
    case QTDLG_DROP:
        return qtdlg_make_button(form, w, parent);
    case QTDLG_LINE: case QTDLG_TEXT: return qtdlg_make_edit(form, w, parent);
    case QTDLG_COMBOEDIT: return qtdlg_combo_line_edit(parent);
    case QTDLG_UPDOWN: return qtdlg_make_updown(w, parent);
    case QTDLG_LIST: return qtdlg_make_list(w, parent);
    case QTDLG_COMBO: return qtdlg_make_combo(w, parent);
    case QTDLG_SIMPLECOMBO: return qtdlg_make_simple_combo(w, parent);
    case QTDLG_LABEL: case QTDLG_LINK: case QTDLG_GROUP: case QTDLG_FRAME: case QTDLG_COMPOSITE:
        return qtdlg_make_static(form, w, parent);
    case QTDLG_TREE: return qtdlg_make_tree(w, parent);
    case QTDLG_POPUP: return qtdlg_make_popup(w);
    case QTDLG_POPLIST: return qtdlg_make_poplist(w, parent);
    }
    return nullptr;
}

// ---- names from the main window's Variables pane ----

void push_selection(dlgw_handle h, QWidget* wid);

// A name the Variables pane inserts goes through the layer's insertion
// target, so that a VARNAME field is replaced and a VARLIST field gets the
// name at its caret.
void insert_into_dialog(const char* text, QWidget* w)
{
    dlgw_handle target = g_dlg_insert_target.window;
    if (!dlgw_exists(target) || qtdlg_widget(target) != w) return;
    push_selection(target, w);
    dlg_insert_varname(text);
    qtdlg_after_input(target);
}

// While a dialog field is the layer's insertion target it is the Variables
// pane's paste target too.
void offer_paste_target()
{
    QWidget* w = qtdlg_widget(g_dlg_insert_target.window);
    if (w && g_var_paste_target.window != w) var_paste_target_set("Dialog", insert_into_dialog, w);
}

// A widget going away is no longer anybody's paste target.
void forget_paste_target(QWidget* w)
{
    if (w && g_var_paste_target.window == w) var_paste_target_set("", nullptr, nullptr);
}

// ---- the entries of the table ----

void hook_created(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return;
    view& v = g_qb.views[h];
    v.made = qt_note_clock::now();
    if (w->kind == DLGW_TOOLTIP) qtdlg_tooltip_changed(w);
}

void hook_destroyed(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    if (w && w->kind == DLGW_TOOLTIP) qtdlg_tooltip_gone(h);
    for (auto it = g_qb.timers.begin(); it != g_qb.timers.end();) {
        if (it->first.first == h) {
            it->second->stop();
            it->second->deleteLater();
            it = g_qb.timers.erase(it);
        } else {
            ++it;
        }
    }
    auto it = g_qb.views.find(h);
    if (it != g_qb.views.end()) {
        drop_widget(it->second);
        g_qb.views.erase(it);
    }
    if (h == g_qb.main) g_qb.main = 0;
    if (h == g_qb.tab_page) g_qb.tab_page = 0;
}

void hook_changed(dlgw_handle h, int what)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return;
    if (w->kind == DLGW_TOOLTIP) {
        qtdlg_tooltip_changed(w);
        return;
    }
    auto it = g_qb.views.find(h);
    if (it == g_qb.views.end() || !it->second.widget) {
        qtdlg_ensure(h);  // made now, brought up to its whole record
        return;
    }
    view& v = it->second;
    // A record whose flags ask for another kind of widget gets a new one.
    if ((what & DLGW_C_FLAGS) && form_of(w) != v.form) {
        drop_widget(v);
        qtdlg_ensure(h);
        return;
    }
    sync(v, w, what);
}

void hook_screen_dpi(int* x, int* y)
{
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return;
    *x = (int)(s->logicalDotsPerInchX() + 0.5);
    *y = (int)(s->logicalDotsPerInchY() + 0.5);
}

void hook_work_area(const dlgw_rect* near_rect, dlgw_rect* out)
{
    // The available area of the screen nearest the rectangle's centre.
    QPoint c(near_rect->x + near_rect->w / 2, near_rect->y + near_rect->h / 2);
    QScreen* best = nullptr;
    long best_d = -1;
    for (QScreen* s : QGuiApplication::screens()) {
        QRect g = s->geometry();
        long dx = c.x() < g.left() ? g.left() - c.x() : c.x() > g.right() ? c.x() - g.right() : 0;
        long dy = c.y() < g.top() ? g.top() - c.y() : c.y() > g.bottom() ? c.y() - g.bottom() : 0;
        long d = dx * dx + dy * dy;
        if (best_d < 0 || d < best_d) {
            best = s;
            best_d = d;
        }
    }
    if (!best) return;
    QRect a = best->availableGeometry();
    *out = {a.x(), a.y(), a.width(), a.height()};
}

void hook_text_extent(dlgw_handle, const char* text, int* w, int* hgt)
{
    QFontMetrics fm(QApplication::font());
    *w = fm.horizontalAdvance(QString::fromUtf8(text ? text : ""));
    *hgt = fm.height();
}

void hook_beep() { QApplication::beep(); }

void hook_timer_start(dlgw_handle h, int id, int interval)
{
    QTimer*& t = g_qb.timers[{h, id}];
    if (!t) {
        t = new QTimer();
        QObject::connect(t, &QTimer::timeout, [h, id] {
            dlgw_send(h, DLGW_M_TIMER, id);
            dlgw_pump();
        });
    }
    t->start(std::max(1, interval));
}

void hook_timer_stop(dlgw_handle h, int id)
{
    auto it = g_qb.timers.find({h, id});
    if (it == g_qb.timers.end()) return;
    it->second->stop();
    it->second->deleteLater();
    g_qb.timers.erase(it);
}

// The main frame as a layer window: a top-level record that follows the
// frame's place on the screen, so that boxes centre on it.
// The stand-in record of a top-level window, kept at its place on the screen.
dlgw_handle stand_in_record(dlgw_handle* slot, QPointer<QWidget>* kept, QWidget* top, const char* name)
{
    if (*slot && (!dlgw_exists(*slot) || *kept != top)) {
        dlgw_handle old = *slot;
        *slot = 0;
        dlgw_destroy(old);
    }
    if (!top) return 0;
    QRect g = top->frameGeometry();
    dlgw_rect r = {g.x(), g.y(), g.width(), g.height()};
    if (!*slot) {
        *slot = dlgw_create(DLGW_CONTROL, name, "", 0, r, 0, 0, nullptr, nullptr);
        *kept = top;
        view& v = g_qb.views[*slot];
        v.widget = top;
        v.form = QTDLG_MAIN;
        v.owned = false;
    } else {
        dlgw_get(*slot)->rect = r;
    }
    return *slot;
}

dlgw_handle hook_main_window()
{
    return stand_in_record(&g_qb.main, &g_qb.main_widget, qt_frame(), "orvex_main_frame");
}

void hook_item_changed(dlgw_handle h, int op, int index)
{
    auto it = g_qb.views.find(h);
    dlgw_window* w = dlgw_get(h);
    if (it == g_qb.views.end() || !it->second.widget || !w) return;
    qtdlg_quiet_scope quiet;
    view& v = it->second;
    if (v.form == QTDLG_TREE) qtdlg_tree_item(v.widget, w, op, index);
    else if (v.form == QTDLG_LIST || v.form == QTDLG_COMBO) qtdlg_list_item(v.form, v.widget, w, op, index);
    else if (v.form == QTDLG_SIMPLECOMBO) qtdlg_sync_simple_combo(v.widget, w, DLGW_C_ITEMS);
}

bool hook_visual_styles() { return true; }

void hook_modal_loop(dlgw_handle h, const volatile uint8_t* running)
{
    // Only an event (a click, a key, a timer) can end the loop, so it sleeps
    // until the next one.
    QEventLoop loop;
    while (*running && dlgw_exists(h)) {
        loop.processEvents(QEventLoop::WaitForMoreEvents);
        dlgw_pump();
    }
}

// ---- input ----

int qt_mods(Qt::KeyboardModifiers m)
{
    return ((m & Qt::ShiftModifier) ? DLGW_MOD_SHIFT : 0) | ((m & Qt::ControlModifier) ? DLGW_MOD_CTRL : 0);
}

// The edit widget's caret and selection into its record before a key reaches the layer.
void push_selection(dlgw_handle h, QWidget* wid)
{
    qtdlg_quiet_scope quiet;
    if (auto* le = qobject_cast<QLineEdit*>(wid)) {
        int s = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
        int e = le->hasSelectedText() ? s + (int)le->selectedText().size() : s;
        dlgw_set_selection(h, s, e);
    } else if (auto* te = qobject_cast<QPlainTextEdit*>(wid)) {
        QTextCursor c = te->textCursor();
        dlgw_set_selection(h, c.selectionStart(), c.selectionEnd());
    }
}

bool key_press(dlgw_handle h, int form, QWidget* wid, QKeyEvent* ke)
{
    int mods = qt_mods(ke->modifiers());
    int key = ke->key();
    if (form == QTDLG_POPUP || form == QTDLG_POPLIST) {
        // The popup's keys go to its frame, which hands what the list does
        // not take to the control's edit field; plain typing goes on there.
        dlgw_handle frame = dlg_varpopup_frame();
        QString t = ke->text();
        if (!t.isEmpty() && t.at(0).isPrint() && !(mods & DLGW_MOD_CTRL) && key != Qt::Key_Space) {
            QWidget* edit = qtdlg_widget((dlgw_handle)dlgw_prop(frame, "edit"));
            if (edit) {
                QKeyEvent copy(ke->type(), key, ke->modifiers(), ke->text());
                QCoreApplication::sendEvent(edit, &copy);
            }
            return true;
        }
        int vk = 0, ch = 0;
        switch (key) {
        case Qt::Key_Return: case Qt::Key_Enter: vk = ch = DLGW_VK_RETURN; break;
        case Qt::Key_Escape: vk = ch = DLGW_VK_ESCAPE; break;
        case Qt::Key_Space: vk = ch = DLGW_VK_SPACE; break;
        case Qt::Key_Tab: vk = ch = DLGW_VK_TAB; break;
        case Qt::Key_Backtab: vk = ch = DLGW_VK_TAB; mods |= DLGW_MOD_SHIFT; break;
        case Qt::Key_Up: vk = DLGW_VK_UP; break;
        case Qt::Key_Down: vk = DLGW_VK_DOWN; break;
        case Qt::Key_PageUp: vk = DLGW_VK_PRIOR; break;
        case Qt::Key_PageDown: vk = DLGW_VK_NEXT; break;
        case Qt::Key_Home: vk = DLGW_VK_HOME; break;
        case Qt::Key_End: vk = DLGW_VK_END; break;
        case Qt::Key_Backspace: vk = ch = DLGW_VK_BACK; break;
        default: return true;
        }
        qtdlg_key_to_layer(frame, vk, mods, ch);
        qtdlg_poplist_refresh();
        return true;
    }
    switch (key) {
    case Qt::Key_Tab: qtdlg_key_to_layer(h, DLGW_VK_TAB, mods, 0); return true;
    case Qt::Key_Backtab: qtdlg_key_to_layer(h, DLGW_VK_TAB, mods | DLGW_MOD_SHIFT, 0); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: qtdlg_key_to_layer(h, DLGW_VK_RETURN, mods, DLGW_VK_RETURN); return true;
    case Qt::Key_Escape: qtdlg_key_to_layer(h, DLGW_VK_ESCAPE, mods, DLGW_VK_ESCAPE); return true;
    case Qt::Key_Space:
        if (!button_like(form)) return false;
        qtdlg_key_to_layer(h, DLGW_VK_SPACE, mods, DLGW_VK_SPACE);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        int vk = key == Qt::Key_PageUp ? DLGW_VK_PRIOR : DLGW_VK_NEXT;
        if (mods & DLGW_MOD_CTRL) {
            qtdlg_key_to_layer(h, vk, mods, 0);
            return true;
        }
        intptr_t taken = dlgw_send(h, DLGW_M_KEYDOWN, vk, mods);
        qtdlg_after_input(h);
        return taken != 0;
    }
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home: case Qt::Key_End: {
        int vk = key == Qt::Key_Up     ? DLGW_VK_UP
                 : key == Qt::Key_Down ? DLGW_VK_DOWN
                 : key == Qt::Key_Home ? DLGW_VK_HOME
                                       : DLGW_VK_END;
        push_selection(h, wid);
        intptr_t taken = dlgw_send(h, DLGW_M_KEYDOWN, vk, mods);
        qtdlg_after_input(h);
        return taken != 0;
    }
    }
    return false;
}

bool mouse_press(dlgw_handle h, int form, QWidget* wid, QMouseEvent* me)
{
    if (me->button() != Qt::LeftButton) return false;
    QPoint p = me->position().toPoint();
    switch (form) {
    case QTDLG_LIST: {
        // A click on a row is the layer's click: it selects (or toggles) and
        // tells the control; the list shows what the layer then holds.
        auto* list = qobject_cast<QListWidget*>(wid->parentWidget());
        if (!list) return false;
        int row = list->indexAt(p).row();
        if (row >= 0) dlgw_list_click(h, row);
        else dlgw_send(h, DLGW_M_LBUTTONDOWN, p.x(), p.y());
        qtdlg_after_input(h);
        return true;
    }
    case QTDLG_SIMPLECOMBO: {
        // A row of the list always shown is picked as from a dropped list.
        auto* list = qobject_cast<QListWidget*>(wid->parentWidget());
        int row = list ? list->indexAt(p).row() : -1;
        if (row < 0) return false;
        dlgw_send(h, DLGW_M_LBUTTONDOWN, p.x(), p.y());
        if (dlgw_exists(h)) dlgw_combo_pick(h, row);
        qtdlg_after_input(h);
        if (dlgw_exists(h)) qtdlg_after_input((dlgw_handle)dlgw_prop(h, "edit"));
        return true;
    }
    // (Group boxes and frames let the pointer through to what lies under them.)
    case QTDLG_LINE: case QTDLG_TEXT: case QTDLG_COMBOEDIT: case QTDLG_COMBO: case QTDLG_PAGE: case QTDLG_LABEL:
    case QTDLG_COMPOSITE: case QTDLG_TAB: {
        dlgw_send(h, DLGW_M_LBUTTONDOWN, p.x(), p.y());
        qtdlg_after_input(h);
        return !dlgw_exists(h);
    }
    }
    return false;
}

class input_filter_t : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (g_qtdlg_quiet || !obj->isWidgetType()) return false;
        QWidget* wid = static_cast<QWidget*>(obj);
        dlgw_handle h = (dlgw_handle)wid->property(k_handle_prop).toULongLong();
        if (!h || !dlgw_exists(h)) return false;
        auto it = g_qb.views.find(h);
        if (it == g_qb.views.end()) return false;
        int form = it->second.form;
        switch (ev->type()) {
        case QEvent::KeyPress: return key_press(h, form, wid, static_cast<QKeyEvent*>(ev));
        case QEvent::KeyRelease:
            return static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Space && button_like(form);
        case QEvent::ShortcutOverride: {
            // Enter, Escape and Tab belong to the layer, never to a shortcut.
            int k = static_cast<QKeyEvent*>(ev)->key();
            if (k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab) {
                ev->accept();
                return true;
            }
            return false;
        }
        case QEvent::Shortcut:
            // A text's mnemonic puts the keyboard into the next focus target
            // after the text, as Tab would from the text.
            if (form == QTDLG_LABEL) {
                const dlg_winctx c = dlg_winctx_of(h);
                if (c.control && c.dialog && c.resource) dlg_focus_next(c.dialog, c.resource, c.control);
                qtdlg_after_input(h);
                return true;
            }
            return false;
        case QEvent::FocusIn:
            // The box itself given the keyboard (a message box over it
            // closed, a click on its frame) passes it on to its page's last
            // focused control, as the box's focus handling says.
            if (form == QTDLG_BOX) {
                dlgw_set_focus(h);
                dlgw_pump();
                return false;
            }
            if (form != QTDLG_POPUP && form != QTDLG_POPLIST && dlgw_focus() != h) {
                dlgw_set_focus(h);
                dlgw_pump();
            }
            offer_paste_target();
            return false;
        case QEvent::MouseButtonPress:
            if (form == QTDLG_POPLIST) return false;
            return mouse_press(h, form, wid, static_cast<QMouseEvent*>(ev));
        case QEvent::MouseButtonRelease:
            if (form == QTDLG_LINK && static_cast<QMouseEvent*>(ev)->button() == Qt::LeftButton &&
                wid->rect().contains(static_cast<QMouseEvent*>(ev)->position().toPoint())) {
                dlgw_click(h);
                qtdlg_after_input(h);
                return true;
            }
            return false;
        case QEvent::MouseButtonDblClick:
            if (form == QTDLG_LIST) {
                // The double click's notification, after the click the press made.
                dlgw_list_dblclick(h);
                qtdlg_after_input(h);
                return true;
            }
            return false;
        default: return false;
        }
    }
};

QObject* input_filter()
{
    static input_filter_t* f = new input_filter_t();
    return f;
}

// The Edit menu's Copy and Paste reach the focused edit field of the box on top.
bool dialog_edit_command(int id)
{
    const dlgw_handle focus = dlg_edit_menu_target();
    QWidget* wid = focus ? qtdlg_widget(focus) : nullptr;
    if (!wid) return false;
    dlgw_send(dlgw_top_level(focus), DLGW_M_COMMAND, id, (intptr_t)focus);
    return qtdlg_edit_command(wid, id);
}

bool hook_clipboard_has_text()
{
    const QMimeData* m = QApplication::clipboard()->mimeData();
    return m && m->hasText() && !m->text().isEmpty();
}

void menu_copy()
{
    if (!dialog_edit_command(MID_COPY) && g_qb.prev_copy) g_qb.prev_copy();
}

void menu_paste()
{
    if (!dialog_edit_command(MID_PASTE) && g_qb.prev_paste) g_qb.prev_paste();
}

}  // namespace

// ---- services of the back end ----

QWidget* qtdlg_widget(dlgw_handle h)
{
    auto it = g_qb.views.find(h);
    return it == g_qb.views.end() ? nullptr : it->second.widget.data();
}

dlgw_handle qtdlg_tool_window_record(QWidget* top, const char* name)
{
    auto& slot = g_qb.tools[name];
    return stand_in_record(&slot.first, &slot.second, top, name);
}

void qtdlg_adopt(QWidget* w, dlgw_handle h)
{
    w->setProperty(k_handle_prop, QVariant::fromValue<qulonglong>(h));
    w->installEventFilter(input_filter());
}

QWidget* qtdlg_ensure(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return nullptr;
    view& v = g_qb.views[h];
    if (v.widget) return v.widget;
    int form = form_of(w);
    if (form == QTDLG_NONE) return nullptr;
    qtdlg_quiet_scope quiet;
    QWidget* wid = make_widget(w, form);
    if (!wid) return nullptr;
    view& again = g_qb.views[h];  // the table may have grown while parents were made
    again.widget = wid;
    again.form = form;
    again.owned = form != QTDLG_COMBOEDIT;
    qtdlg_adopt(wid, h);
    sync(again, w, ~0);
    qtdlg_tooltip_apply(wid, h);
    if (w->style & DLGW_S_CHILD) restack(w->parent);
    return wid;
}

void qtdlg_after_input(dlgw_handle h)
{
    dlgw_pump();
    auto it = g_qb.views.find(h);
    dlgw_window* w = dlgw_get(h);
    if (it == g_qb.views.end() || !w || !it->second.widget) return;
    sync(it->second, w, DLGW_C_TEXT | DLGW_C_CHECK | DLGW_C_SELECTION | DLGW_C_ENABLED | DLGW_C_REDRAW);
}

void qtdlg_key_to_layer(dlgw_handle h, int vk, int mods, int ch)
{
    push_selection(h, qtdlg_widget(h));
    dlgw_type_key(h, vk, mods, ch);
    qtdlg_after_input(h);
}

void qtdlg_box_painted(dlgw_handle box)
{
    auto it = g_qb.views.find(box);
    if (it == g_qb.views.end() || it->second.painted) return;
    it->second.painted = true;
    qt_time_note("dialog painted", qt_ms_since(it->second.made));
}

dlgw_handle qtdlg_tab_page_waiting() { return g_qb.tab_page; }

void qtdlg_page_painted(dlgw_handle page)
{
    if (!g_qb.tab_page || page != g_qb.tab_page) return;
    g_qb.tab_page = 0;
    qt_time_note("tab switched", qt_ms_since(g_qb.tab_t0));
}

// The tab control's selection moved: its new page's paint ends the tab switch.
void qtdlg_tab_switched(dlgw_handle page)
{
    g_qb.tab_page = page;
    g_qb.tab_t0 = qt_note_clock::now();
}

void qtdlg_install()
{
    dlgw_hooks& t = g_dlgw_hooks;
    t.created = hook_created;
    t.destroyed = hook_destroyed;
    t.changed = hook_changed;
    t.screen_dpi = hook_screen_dpi;
    t.work_area = hook_work_area;
    t.text_extent = hook_text_extent;
    t.beep = hook_beep;
    t.timer_start = hook_timer_start;
    t.timer_stop = hook_timer_stop;
    t.main_window = hook_main_window;
    t.item_changed = hook_item_changed;
    t.visual_styles = hook_visual_styles;
    t.modal_loop = hook_modal_loop;
    t.clipboard_has_text = hook_clipboard_has_text;
    // about_dlg, do_dlg, use_dlg, save_dlg and log_dlg run the main menu's commands.
    g_dlg_hooks.main_command = mdsp_command;
    if (!g_qb.installed) {
        g_qb.prev_copy = g_menu_targets.copy;
        g_qb.prev_paste = g_menu_targets.paste;
        g_menu_targets.copy = menu_copy;
        g_menu_targets.paste = menu_paste;
        g_qb.installed = true;
    }
}

void qtdlg_uninstall()
{
    g_dlg_hooks.main_command = nullptr;
    dlgw_hooks& t = g_dlgw_hooks;
    t.created = nullptr;
    t.destroyed = nullptr;
    t.changed = nullptr;
    t.screen_dpi = nullptr;
    t.work_area = nullptr;
    t.text_extent = nullptr;
    t.beep = nullptr;
    t.timer_start = nullptr;
    t.timer_stop = nullptr;
    t.main_window = nullptr;
    t.item_changed = nullptr;
    t.visual_styles = nullptr;
    t.modal_loop = nullptr;
    t.clipboard_has_text = nullptr;
    for (auto& kv : g_qb.views) drop_widget(kv.second);
    g_qb.views.clear();
    for (auto& kv : g_qb.timers) {
        kv.second->stop();
        kv.second->deleteLater();
    }
    g_qb.timers.clear();
    if (g_qb.main) {
        dlgw_handle m = g_qb.main;
        g_qb.main = 0;
        dlgw_destroy(m);
    }
    for (auto& kv : g_qb.tools)
        if (dlgw_exists(kv.second.first)) dlgw_destroy(kv.second.first);
    g_qb.tools.clear();
    g_qb.tab_page = 0;
    if (g_qb.installed) {
        if (g_menu_targets.copy == menu_copy) g_menu_targets.copy = g_qb.prev_copy;
        if (g_menu_targets.paste == menu_paste) g_menu_targets.paste = g_qb.prev_paste;
        g_qb.installed = false;
    }
}
