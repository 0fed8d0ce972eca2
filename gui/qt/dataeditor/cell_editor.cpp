// The Data Editor's in-cell editor.
#include "gui/qt/dataeditor/cell_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>

#include "gui/models/dataeditor/de_commands.h"
#include "gui/models/dataeditor/de_edit.h"
#include "gui/models/dataeditor/de_menus.h"
#include "gui/models/dataeditor/grid_state.h"
#include "gui/qt/dataeditor/grid_menus.h"
#include "gui/qt/dataeditor/grid_view.h"
#include "kernel/base/frontend/bridge.h"

namespace {

// The grid key of a navigation key, 0 for other keys.
int cell_grid_key(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return GRID_KEY_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return GRID_KEY_ENTER;
    case Qt::Key_PageUp: return GRID_KEY_PAGE_UP;
    case Qt::Key_PageDown: return GRID_KEY_PAGE_DOWN;
    case Qt::Key_Home: return GRID_KEY_HOME;
    case Qt::Key_End: return GRID_KEY_END;
    case Qt::Key_Left: return GRID_KEY_LEFT;
    case Qt::Key_Right: return GRID_KEY_RIGHT;
    case Qt::Key_Up: return GRID_KEY_UP;
    case Qt::Key_Down: return GRID_KEY_DOWN;
    default: return 0;
    }
}

}  // namespace

qt_de_cell_editor::qt_de_cell_editor(grid_state* g, QWidget* viewport) : QLineEdit(viewport), g_(g)
{
    setObjectName("de_cell_editor");
    setMaxLength(DE_EDIT_BOX_LIMIT);
    setFrame(false);
    hide();
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& t) { grid_edit_text_changed(g_, t.toStdString().c_str()); });
}

void qt_de_cell_editor::show_editing(bool on)
{
    if (!on) {
        const bool had_focus = hasFocus();
        hide();
        if (had_focus) give_focus_back();
        return;
    }
    place();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void qt_de_cell_editor::place()
{
    const int i = g_->cur_col - g_->left_col + 1;
    const int64_t j = g_->cur_row - g_->top_row + 1;
    if (i < 1 || i > g_->visible_cols || j < 1 || j > g_->visible_rows) return;
    const int left = grid_col_left(g_, i);
    setGeometry(left + 3, grid_row_top(g_, (int)j) + g_->vmargin + 1, std::max(1, grid_col_right(g_, i) - left - 7),
                std::max(1, g_->char_h - 1));
}

void qt_de_cell_editor::load()
{
    loaded_ = QString::fromStdString(g_->edit_text);
    const QSignalBlocker quiet(this);
    setText(loaded_);
}

bool qt_de_cell_editor::start_typing(const QString& text)
{
    if (!g_->editable) {
        gui_beep();
        return false;
    }
    if (!g_->editing) {
        g_->edit_text[0] = '\0';
        grid_set_editing(g_, 1);
        if (!g_->editing) return false;
        setText(QString());
    }
    insert(text);
    return true;
}

bool qt_de_cell_editor::start_in_place()
{
    if (!g_->editable) {
        gui_beep();
        return false;
    }
    if (!g_->editing) grid_set_editing(g_, 1);
    if (!g_->editing) return false;
    g_->in_place = 1;
    setFocus(Qt::OtherFocusReason);
    end(false);
    if (g_->win && g_->win->invalidate) g_->win->invalidate(g_);
    return true;
}

bool qt_de_cell_editor::start_empty()
{
    if (!g_->editable || g_->sel_mode != GRID_SEL_NONE) {
        gui_beep();
        return false;
    }
    g_->edit_text[0] = '\0';
    grid_set_editing(g_, 1);
    if (!g_->editing) return false;
    setText(QString());
    return true;
}

bool qt_de_cell_editor::grid_key_press(QKeyEvent* e)
{
    if (e->modifiers() & Qt::ControlModifier) return false;
    switch (e->key()) {
    case Qt::Key_F2: start_in_place(); return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: start_empty(); return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return false;
    default: break;
    }
    const QString t = e->text();
    if (t.isEmpty() || !t.at(0).isPrint()) return false;
    start_typing(t);
    return true;
}

bool qt_de_cell_editor::pass_to_grid(int key, int shift)
{
    if (grid_key_handler) return grid_key_handler(key, shift);
    const bool handled = grid_key(g_, key, shift, 0);
    if (handled && g_->win && g_->win->invalidate) g_->win->invalidate(g_);
    return handled;
}

void qt_de_cell_editor::end_edit()
{
    grid_set_editing(g_, 0);
    if (isVisible()) show_editing(false);
    // A move made while editing (an entry that queued nothing moves at once)
    // did not read the new cell: it is read now, so that the editor and the
    // boxes hold its value and not the text typed into the old one.
    if (!g_->inactive) {
        grid_read_current_cell(g_);
        load();
    }
}

void qt_de_cell_editor::give_focus_back()
{
    if (focus_grid) focus_grid();
    else if (parentWidget()) parentWidget()->setFocus(Qt::OtherFocusReason);
}

bool qt_de_cell_editor::event(QEvent* e)
{
    // Tab and Shift+Tab commit and move in the grid instead of moving the
    // focus to the next widget.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void qt_de_cell_editor::keyPressEvent(QKeyEvent* e)
{
    const int shift = (e->modifiers() & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab ? 1 : 0;
    switch (e->key()) {
    case Qt::Key_Escape:
        setText(loaded_);
        end_edit();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The grid commits the text and moves; then editing ends.
        pass_to_grid(cell_grid_key(e->key()), shift);
        end_edit();
        return;
    case Qt::Key_F2:
        g_->in_place = 1;
        if (g_->win && g_->win->invalidate) g_->win->invalidate(g_);
        return;
    default: break;
    }
    const int key = cell_grid_key(e->key());
    if (key && !g_->in_place && pass_to_grid(key, shift)) {
        end_edit();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void qt_de_cell_editor::focusInEvent(QFocusEvent* e)
{
    if (!g_->editable) {
        gui_beep();
        give_focus_back();
        return;
    }
    QLineEdit::focusInEvent(e);
}

void qt_de_cell_editor::contextMenuEvent(QContextMenuEvent* e)
{
    if (!hasFocus()) {
        if (grid_menu) grid_menu(e->globalPos());
        return;
    }
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    const bool can_paste = g_->editable && !isReadOnly() && clip && clip->hasText();
    // The edit box's own menu stands above the pointer, its bottom edge there.
    switch (qt_de_popup(de_edit_box_menu(hasSelectedText(), can_paste), e->globalPos(), this, nullptr, true)) {
    case DE_ID_SELECT_ALL: selectAll(); break;
    case DE_ID_CLEAR: del(); break;
    case DE_ID_COPY: copy(); break;
    case DE_ID_PASTE: paste(); break;
    case DE_ID_CUT: cut(); break;
    default: break;
    }
}

void qt_de_cell_editor::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    if (!g_->editable) return;
    g_->in_place = 1;
    setFocus(Qt::MouseFocusReason);
}

namespace {

qt_de_cell_editor* cell_editor_of(grid_state* g)
{
    auto* view = static_cast<qt_grid_view*>(g->window);
    return view ? view->viewport()->findChild<qt_de_cell_editor*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

qt_de_cell_editor* qt_de_attach_editing(qt_grid_view* view, std::function<void(int id)> route)
{
    grid_state* g = view->state();
    auto* editor = new qt_de_cell_editor(g, view->viewport());
    if (g->win) editor->ops = *g->win;
    editor->ops.set_editing = [](grid_state* s, int on) {
        if (qt_de_cell_editor* e = cell_editor_of(s)) e->show_editing(on != 0);
    };
    editor->ops.place_edit_box = [](grid_state* s) {
        if (qt_de_cell_editor* e = cell_editor_of(s)) e->place();
    };
    // The grid asks for the current cell's text after commands and moves.
    editor->ops.load_edit_box = [](grid_state* s) {
        if (!s->editing) grid_read_current_cell(s);
        if (qt_de_cell_editor* e = cell_editor_of(s)) e->load();
    };
    g->win = &editor->ops;
    g->window = view;
    editor->focus_grid = [view] { view->setFocus(Qt::OtherFocusReason); };
    auto menu = [view, g, route](const QPoint& at, bool from_keyboard) {
        const int id = qt_de_grid_menu(g, at, view->viewport(), from_keyboard);
        if (id && route) route(id);
    };
    editor->grid_menu = [view, menu](const QPoint& global) { menu(view->viewport()->mapFromGlobal(global), false); };
    view->on_context_menu = menu;
    view->on_other_key = [editor](QKeyEvent* e) { return editor->grid_key_press(e); };
    // A column header's double click opens the variable's properties (the
    // Properties pane) or, right of the last variable, the generate dialog;
    // a data cell's opens the editor in place.
    view->on_double_click = [view, g, editor, route](QPoint at) {
        int col = 0;
        int64_t row = 0;
        if (grid_hit_test(g, at.x(), at.y(), 0, &col, &row) && row == 0 && col >= 1) {
            if (grid_header_double_click(g, col, view->window()) && route) route(DE_ID_VIEW_PROPERTIES);
            return;
        }
        editor->start_in_place();
    };
    // A new current cell: the editor, the value box and the location box follow.
    std::function<void(const char*)> location = view->on_location;
    view->on_location = [g, editor, location](const char* ref) {
        if (!g->editing) {
            grid_read_current_cell(g);
            editor->load();
        }
        gui_de_set_location_box(ref);
        if (location) location(ref);
    };
    grid_read_current_cell(g);
    editor->load();
    return editor;
}
