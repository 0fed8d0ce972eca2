// The "Object properties" bar of a graph frame in edit mode; see ctxbar_bar.h.
#include "gui/qt/graph/ctxbar_bar.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <cmath>

#include "dialogs/dlg_launch.h"
#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_hooks.h"
#include "gui/qt/graph/editor_bars.h"
#include "gui/qt/graph/graph_frame.h"

namespace {

// Every live qt_ctxbar is in this one list, made at the first call. The constructor adds the bar
// and the destructor takes it out; qt_ctxbar::of searches the list and ctxbar_changed walks it.
QList<QPointer<qt_ctxbar>>& bars()
{
    static QList<QPointer<qt_ctxbar>> list;
    return list;
}

// The change hook in force before the bars joined it; told first.
void (*g_next_hook)(graph_device_context*, int) = nullptr;

// Passes each change on to the earlier hook first. The bars react only to a command change whose
// newest entry is GE_CMD_TOOLBAR, and the list is tested for being empty before back() reads it.
void ctxbar_changed(graph_device_context* w, int what)
{
    if (g_next_hook) g_next_hook(w, what);
    if (what != GE_CHANGE_COMMAND || !w || !w->frame || w->frame->commands.empty() ||
        w->frame->commands.back() != GE_CMD_TOOLBAR)
        return;
    // The loop runs over a copy, so a bar made or deleted while another rebuilds cannot upset it;
    // a bar deleted meanwhile reads as null and is skipped.
    const QList<QPointer<qt_ctxbar>> list = bars();
    for (const QPointer<qt_ctxbar>& b : list)
        if (b) b->announced(w);
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The editor is the parent, so the controller goes when the editor does. A bar handed in is only
// filled, and its visibility is left to the caller; own_bar_ marks the other case.
qt_ctxbar::qt_ctxbar(qt_ge_frame_editor* editor, QToolBar* bar) : QObject(editor), editor_(editor), bar_(bar)
{
    QMainWindow* frame = editor->frame();
    if (!bar_) {
        bar_ = new QToolBar(QStringLiteral("Object properties"), frame);
        bar_->setObjectName(QStringLiteral("Object properties"));
        frame->addToolBar(Qt::TopToolBarArea, bar_);
        own_bar_ = true;
        // shown while the editor's tool bar is, that is in edit mode
        bar_->setVisible(editor->editing());
        // setVisible covers the state at this moment; later changes arrive through eventFilter.
        if (editor->tools_bar()) editor->tools_bar()->installEventFilter(this);
    }
    // another graph of a tabbed frame shows the controls of its own object
    if (auto* area = qobject_cast<QMdiArea*>(frame->centralWidget()))
        connect(area, &QMdiArea::subWindowActivated, this, [this] { rebuild(); });
    bars().append(this);
    rebuild();
}

qt_ctxbar::~qt_ctxbar() { bars().removeAll(this); }

qt_ctxbar* qt_ctxbar::of(const qt_ge_frame_editor* editor)
{
    for (const QPointer<qt_ctxbar>& b : bars())
        if (b && b->editor_ == editor) return b;
    return nullptr;
}

// ShowToParent and HideToParent report an explicit show or hide of the tools bar, so minimizing
// the frame does not count as one. Returning false lets the tools bar handle the event too.
bool qt_ctxbar::eventFilter(QObject* o, QEvent* e)
{
    if (own_bar_ && editor_ && o == editor_->tools_bar() && bar_) {
        if (e->type() == QEvent::ShowToParent) bar_->show();
        else if (e->type() == QEvent::HideToParent) bar_->hide();
    }
    return false;
}

// The test for null matters because record() is null as well when no graph is active, and the two
// would compare equal.
void qt_ctxbar::announced(graph_device_context* w)
{
    if (w && record() == w) rebuild();
}

// Looked up at each call and never stored, so a control acts on the graph that is active when it
// is used.
graph_device_context* qt_ctxbar::record() const
{
    return editor_ && editor_->active ? editor_->active() : nullptr;
}

void qt_ctxbar::rebuild()
{
    if (!bar_) return;
    // The old controls go later: a rebuild may come from inside one of them.
    const QList<QAction*> old = bar_->actions();
    for (QAction* a : old) {
        // The action leaves the bar at once but dies only when control is back in the event loop.
        // The widget dies with it, as addWidget wraps a widget in an action that owns it.
        bar_->removeAction(a);
        a->deleteLater();
    }
    // The map holds plain pointers to the old controls, so it is emptied before the new ones are
    // entered.
    controls_.clear();
    for (const ctx_control& c : ctx_build_bar(record(), rows_)) add(c);
}

void qt_ctxbar::add(const ctx_control& c)
{
    // The handlers below capture copies such as this one, because c lives only as long as the list
    // that rebuild walks.
    const int id = c.id;
    // Widths are meant for 96 dots per inch: at 144 the scale is 1.5, and a combo box of 95
    // becomes floor(142.5) = 142 pixels.
    const double scale = bar_->logicalDpiX() / 96.0;
    const QString caption = qs(c.caption);
    const int label_w = bar_->fontMetrics().horizontalAdvance(caption);
    if (c.group) bar_->addSeparator();
    QWidget* made = nullptr;   // the control itself
    QWidget* placed = nullptr; // what the bar holds (the control with its caption)
    auto labelled = [&](QWidget* box) {
        auto* holder = new QWidget;
        auto* lay = new QHBoxLayout(holder);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        lay->addWidget(new QLabel(caption, holder));
        lay->addWidget(box, 1);
        return holder;
    };
    switch (c.kind) {
    case CTX_LABEL: made = placed = new QLabel(caption); break;
    case CTX_COMBO: {
        auto* combo = new QComboBox;
        combo->setEditable(false);
        for (const std::string& r : c.rows) combo->addItem(qs(r));
        // A row past the end shows no choice: with three rows, row 3 gives -1.
        combo->setCurrentIndex(c.row < combo->count() ? c.row : -1);
        combo->setFixedWidth((int)std::floor(95 * scale));
        if (!c.tooltip.empty()) combo->setToolTip(qs(c.tooltip));
        const std::string extra = c.extra;
        // The activated signal comes only from the user's choice, so filling the box and setting
        // its row above send nothing to the graph.
        connect(combo, &QComboBox::activated, this, [this, id, combo, extra](int row) {
            ctx_pick_row(record(), rows_, id, row, combo->itemText(row).toStdString(), extra);
        });
        made = combo;
        placed = labelled(combo);
        placed->setFixedWidth(label_w + (int)std::floor(95 * scale));
        break;
    }
    case CTX_EDIT: {
        auto* edit = new QLineEdit(qs(c.text));
        // Only edit_k grows with the resolution: with edit_k 60 and edit_d 4, a scale of 1.5 gives
        // 90 - 4 = 86.
        const int width = (int)std::floor(c.edit_k * scale) - c.edit_d;
        connect(edit, &QLineEdit::returnPressed, this, [this, id, edit] {
            std::string restore;
            // When the entry is not taken and restore holds a text, that text replaces what was
            // typed; with an empty restore the typed text stays.
            if (!ctx_edit_text(record(), id, edit->text().toStdString(), &restore) && !restore.empty())
                edit->setText(qs(restore));
        });
        made = edit;
        placed = labelled(edit);
        if (c.stretched) {
            edit->setMinimumWidth(width);
            placed->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        } else {
            edit->setFixedWidth(width > 10 ? width : 10);
            // the holder keeps to its caption and field: otherwise the bar
            // gives it its spare room and parts the field from its caption
            placed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        }
        break;
    }
    case CTX_BUTTON:
    case CTX_CHECK: {
        auto* b = new QToolButton;
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        if (!c.tooltip.empty()) b->setToolTip(qs(c.tooltip));
        // Must come before setChecked, which does nothing on a button that is not checkable.
        b->setCheckable(c.kind == CTX_CHECK);
        b->setChecked(c.checked);
        if (c.id == 32920 || c.id == 32993) b->setStatusTip(caption);
        const std::string extra = c.extra;
        if (c.id == 32920) {
            // the axis rule is edited in a dialog of its own, owned by the frame
            connect(b, &QToolButton::clicked, this, [this] {
                // The graph and its object are read at the click, so the dialog gets the object of
                // that moment, not the one the bar was built for.
                graph_device_context* w = record();
                if (!w || !editor_) return;
                const std::string obj = ctx_toolbar_object(w);
                qt_graph_frame* f = qobject_cast<qt_graph_frame*>(editor_->frame());
                dlg_launch_reported("gr_ed_axis_rule", "gr_ed_axis_rule", obj.c_str(),
                                    (void*)(uintptr_t)qt_graph_frame_record(f), 0);
            });
        } else {
            // The clicked signal follows the change of state, so isChecked() is already the new
            // value; for a plain button it is false.
            connect(b, &QToolButton::clicked, this,
                    [this, id, b, extra] { ctx_press(record(), id, b->isChecked(), extra); });
        }
        made = placed = b;
        break;
    }
    case CTX_POPUP: {
        auto* b = new QToolButton;
        b->setText(caption);
        b->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(b);
        // Each entry sends its own number. The button itself only opens the menu and sends
        // nothing.
        for (const auto& item : c.items) {
            const int item_id = item.second;
            connect(menu->addAction(qs(item.first)), &QAction::triggered, this,
                    [this, item_id] { ctx_press(record(), item_id, false); });
        }
        b->setMenu(menu);
        made = placed = b;
        break;
    }
    default: {
        // no control could be made: a plain button in its place, which no
        // command handles
        auto* b = new QToolButton;
        b->setIcon(bar_->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        b->setEnabled(false);
        made = placed = b;
        break;
    }
    }
    made->setObjectName(QStringLiteral("ctx_%1").arg(id));
    QAction* a = bar_->addWidget(placed);
    // A hidden control keeps its action on the bar, where the next rebuild finds and removes it,
    // but it is not entered in controls_.
    if (c.hidden) {
        a->setEnabled(false);
        a->setVisible(false);
        return;
    }
    controls_.insert(id, made);
}

// An editor has at most one bar made here: a second call returns the first one and ignores its bar
// argument.
qt_ctxbar* qt_ctxbar_attach(qt_ge_frame_editor* editor, QToolBar* bar)
{
    if (!editor) return nullptr;
    if (qt_ctxbar* b = qt_ctxbar::of(editor)) return b;
    // join the model's change hook (again, when the hook was set anew)
    if (g_ge_hooks.frame_changed != ctxbar_changed) {
        // Saved only when the hook is not already ctxbar_changed; otherwise ctxbar_changed would
        // become its own next hook and call itself without end.
        g_next_hook = g_ge_hooks.frame_changed;
        g_ge_hooks.frame_changed = ctxbar_changed;
    }
    return new qt_ctxbar(editor, bar);
}
