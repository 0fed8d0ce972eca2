// The SEM Builder frame's menu bar, toolbars and keys, and the commands that
// only the window can carry out (Open, Print, Copy, zoom, Select All).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>

#include "graphics/render/gdi/gr_metafile.h"
#include "graphics/render/gdi/gr_raster.h"
#include "gui/models/sem/sem_hit.h"
#include "gui/qt/menus/qt_cust_sheet.h"
#include "gui/models/sem/sem_zoom.h"
#include "gui/models/viewer/viewer_model.h"
#include "gui/qt/sem/sem_context_bar.h"
#include "gui/qt/menus/qt_menu_mark.h"
#include "gui/qt/shell/print_file.h"
#include "gui/qt/sem/sem_doc.h"
#include "gui/qt/sem/sem_view.h"

namespace {

// The standard pictures of the toolkit for the "Standard" bar's buttons.
QIcon sem_standard_icon(QWidget* w, int id)
{
    // An id without a picture here gets a null icon, and its button then shows the action's text
    // instead.
    QStyle* s = w->style();
    switch (id) {
    case SEMCMD_NEW: return s->standardIcon(QStyle::SP_FileIcon);
    case SEMCMD_OPEN: return s->standardIcon(QStyle::SP_DialogOpenButton);
    case SEMCMD_SAVE: return s->standardIcon(QStyle::SP_DialogSaveButton);
    case SEMCMD_PRINT: return s->standardIcon(QStyle::SP_FileDialogDetailedView);
    case SEMCMD_COPY: return s->standardIcon(QStyle::SP_FileDialogContentsView);
    case SEMCMD_CLONE: return s->standardIcon(QStyle::SP_FileDialogNewFolder);
    case SEMCMD_UNDO: return s->standardIcon(QStyle::SP_ArrowBack);
    case SEMCMD_REDO: return s->standardIcon(QStyle::SP_ArrowForward);
    case SEMCMD_DESELECT: return s->standardIcon(QStyle::SP_DialogCancelButton);
    case SEMCMD_FIT: return s->standardIcon(QStyle::SP_TitleBarMaxButton);
    case SEMCMD_CANVAS: return s->standardIcon(QStyle::SP_TitleBarNormalButton);
    case SEMCMD_ESTIMATE: return s->standardIcon(QStyle::SP_MediaPlay);
    default: return QIcon();
    }
}

// Both ends of the tool range count. update_ui sets a check mark only on an action that is
// checkable, so a new on/off command has to be added here before its state can show.
bool sem_checkable(int id)
{
    return (id >= SEMCMD_TOOL_FIRST && id <= SEMCMD_TOOL_LAST) || id == SEMCMD_SHOW_GRID ||
           id == SEMCMD_SHOW_EST || id == SEMCMD_STDIZED;
}

}  // namespace

// Turns the flat list of entries into nested menus, with the open popups on a stack. Id 0 with
// text opens a popup, id 0 without text is a separator, -1 closes the innermost popup, and any
// other id is a command. So popup A, popup B, command 7, -1, command 8 puts 7 in B and 8 in A.
void qt_sem_frame::build_menus()
{
    QMenuBar* bar = menuBar();
    qt_menu_bar_mark(bar);
    std::vector<QMenu*> stack;
    for (const semcmd_menu_entry& e : semcmd_menu()) {
        if (e.id == -1) {
            if (!stack.empty()) stack.pop_back();
            continue;
        }
        if (e.id == 0 && e.text[0]) {  // a popup
            QMenu* m = stack.empty() ? bar->addMenu(e.text) : stack.back()->addMenu(e.text);
            stack.push_back(m);
            continue;
        }
        // Separators and commands belong to a popup; one listed outside any popup is dropped,
        // since the stack has no back() to add it to.
        if (stack.empty()) continue;
        if (e.id == 0) {
            stack.back()->addSeparator();
            continue;
        }
        QAction* a = stack.back()->addAction(QString::fromUtf8(e.text));
        a->setObjectName(QString("semcmd_%1").arg(e.id));
        a->setData(e.id);
        a->setCheckable(sem_checkable(e.id));
        a->setStatusTip(QString::fromStdString(semcmd_tip(e.id)));
        // The slot keeps the number itself, so it does not depend on the list entry later.
        const int id = e.id;
        connect(a, &QAction::triggered, this, [this, id] { run_command(id); });
        actions_[e.id] = a;
    }
}

// Runs after build_menus, whose actions the Standard bar and the keys look up through action(),
// and after view_ is made, which receives the plain keys.
void qt_sem_frame::build_toolbars()
{
    standard_bar_ = addToolBar("Standard");
    // saveState and restoreState recognise a bar by its object name, so changing a name cuts the
    // bar off from stored layouts.
    standard_bar_->setObjectName("Standard");
    standard_bar_->setMovable(false);
    standard_bar_->setIconSize(QSize(16, 16));
    for (int id : semcmd_standard_bar()) {
        if (id == 0) {
            standard_bar_->addSeparator();
        } else if (id == SEMCMD_ZOOM_BOX) {
            zoom_box_ = new QComboBox(standard_bar_);
            zoom_box_->setObjectName("sem_zoom_box");
            zoom_box_->setEditable(true);
            // Return in an editable box would otherwise add the typed percent to the list.
            zoom_box_->setInsertPolicy(QComboBox::NoInsert);
            // A percent is taken as typed: no completion to the list's
            // entries ("20" would become "200%").
            zoom_box_->setCompleter(nullptr);
            zoom_box_->setFixedWidth(60);
            zoom_box_->setToolTip("Zoom");
            for (const std::string& z : semcmd_zoom_list()) zoom_box_->addItem(QString::fromStdString(z));
            zoom_box_->setEditText("100%");
            // Return hands over typed text and activated a choice from the list. Both end in
            // zoom_box_entered, which reads the box's text, so the index is not needed.
            connect(zoom_box_->lineEdit(), &QLineEdit::returnPressed, this, [this] { zoom_box_entered(); });
            connect(zoom_box_, QOverload<int>::of(&QComboBox::activated), this,
                    [this](int) { zoom_box_entered(); });
            standard_bar_->addWidget(zoom_box_)->setData(SEMCMD_ZOOM_BOX);
        } else if (id == SEMCMD_GROUP_BOX) {
            auto* box = new QWidget(standard_bar_);
            auto* cap = new QLabel("  Group:", box);
            group_box_ = new QComboBox(box);
            group_box_->setObjectName("sem_group_box");
            group_box_->setFixedWidth(140);
            group_box_->setToolTip("Estimation Group");
            group_box_->setStatusTip("Estimation Group");
            auto* lay = new QHBoxLayout(box);
            lay->setContentsMargins(0, 0, 0, 0);
            lay->addWidget(cap);
            lay->addWidget(group_box_);
            // activated reports the user's choices only, so fill_groups can set the current entry
            // without sending a group command.
            connect(group_box_, QOverload<int>::of(&QComboBox::activated), this,
                    [this](int index) { semcmd_group_chosen(command_context(), index); });
            // The action stands for caption and box together; update_ui enables or disables both
            // through it.
            group_action_ = standard_bar_->addWidget(box);
            group_action_->setData(SEMCMD_GROUP_BOX);
        } else if (QAction* a = action(id)) {
            // This is the menu's own action, so the button shares its enabled state, check mark
            // and tip. An id that no menu entry made is left off the bar.
            a->setIcon(sem_standard_icon(this, id));
            standard_bar_->addAction(a);
        }
    }
    tools_bar_ = new QToolBar("Tools", this);
    tools_bar_->setObjectName("Tools");
    tools_bar_->setMovable(false);
    tools_bar_->setIconSize(QSize(24, 24));
    addToolBar(Qt::LeftToolBarArea, tools_bar_);
    for (int id : semcmd_tools_bar()) {
        // The ids of this bar must be ones semcmd_tool_of knows, because the entry's text is used
        // directly below.
        const semcmd_tool* t = semcmd_tool_of(id);
        auto* a = new QAction(qt_sem_icon(id, 24, 24), QString::fromUtf8(t->text), this);
        a->setObjectName(QString("semcmd_%1").arg(id));
        a->setData(id);
        a->setCheckable(true);
        a->setToolTip(QString::fromUtf8(t->text));
        a->setStatusTip(QString::fromUtf8(t->text));
        connect(a, &QAction::triggered, this, [this, id] { run_command(id); });
        tools_bar_->addAction(a);
        // From here action(id) finds the bar's button for a tool, so the keys below and
        // update_ui's check marks go to it.
        actions_[id] = a;
    }
    // The Standard and Tools bars as the user arranged them (Customize in
    // their context menu); the Context Bar follows the selection.
    cust_bars_ = new qt_cust_bars(this, cust_place{"SEM_Builder", ""}, {standard_bar_, tools_bar_});
    cust_bars_->install_context_menus();
    // Puts the Context Bar on a row of its own, below the Standard bar.
    addToolBarBreak(Qt::TopToolBarArea);
    context_bar_ = addToolBar("Context Bar");
    context_bar_->setObjectName("Context Bar");
    context_bar_->setMovable(false);
    // The keys: single letters choose tools only while the diagram has the
    // focus, so that the Context Bar's boxes take typed letters.
    for (const semcmd_key& k : semcmd_keys()) {
        QAction* a = action(k.id);
        if (!a) continue;
        const QKeySequence seq(QString::fromUtf8(k.keys));
        // rfind with position 0 tests only the start of the text. "T" and "Shift+T" are plain;
        // "Ctrl+T" and "Ctrl+Shift+T" are not.
        const bool plain = std::string(k.keys).find('+') == std::string::npos ||
                           std::string(k.keys).rfind("Shift+", 0) == 0;
        // Appending keeps the keys an action already has, so one command may be listed with
        // several keys.
        QList<QKeySequence> keys = a->shortcuts();
        keys.append(seq);
        a->setShortcuts(keys);
        // The context belongs to the whole action, not to one key: with several keys, the last one
        // listed decides. Delete has no plus sign but is wanted in the whole window.
        if (plain && k.id != SEMCMD_DELETE) {
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // A widget shortcut works only from widgets that hold the action, so the view must be
            // given it.
            view_->addAction(a);
        } else {
            a->setShortcutContext(Qt::WindowShortcut);
            addAction(a);
        }
    }
}

// Commands that need the window are carried out in the switch and return there; the rest go to
// semcmd_run, whose result flags say what the view has to redo.
void qt_sem_frame::run_command(int id)
{
    semcmd_ctx ctx = command_context();
    switch (id) {
    case SEMCMD_SAVE: save(0); update_ui(); return;
    case SEMCMD_CUSTOMIZE: if (cust_bars_) cust_bars_->open_sheet(); return;
    case SEMCMD_SAVE_AS: save(1); update_ui(); return;
    case SEMCMD_OPEN: open_dialog(); return;
    // closeEvent frees the document and sets doc_ to null, so nothing after close() may reach
    // update_ui, which reads the document's title.
    case SEMCMD_EXIT: close(); return;
    case SEMCMD_SHOW_PROPS:
        // show() brings back a closed pane; raise() brings it forward when it is tabbed behind
        // another.
        props_dock_->show();
        props_dock_->raise();
        return;
    case SEMCMD_PRINT: if (ctx.record) print_diagram(); return;
    case SEMCMD_COPY: if (ctx.record) copy_diagram(); return;
    case SEMCMD_SELECT_ALL: select_all(); return;
    case SEMCMD_ZOOM_IN: zoom_request(-1); return;
    case SEMCMD_ZOOM_OUT: zoom_request(-2); return;
    case SEMCMD_FIT: zoom_request(0); return;
    case SEMCMD_HELP_PDF:
        // The structural-equation manual at its SEM Builder chapter, as the
        // main window opens it (the reader, or a box saying what is missing).
        if (g_viewer_front.pdf_manual) g_viewer_front.pdf_manual(nullptr, "sem.pdf", "sembuilder", 2);
        return;
    default: break;
    }
    const int done = semcmd_run(id, ctx);
    if (ctx.record) {
        // The view takes the tool before update_ui runs: command_context copies the model's tool
        // into doc_->tool and would otherwise put the former one back.
        if (semcmd_tool_of(id)) view_->setTool(doc_->tool);
        if (id == SEMCMD_SHOW_GRID) view_->setGridShown(doc_->show_grid != 0);
        // The selection is emptied before either redraw below, so that the new picture no longer
        // shows it.
        if (done & SEMCMD_CLEAR_SELECTION) gui_sem_deselect(view_->model(), false);
        if (done & SEMCMD_REPAINT) view_->rebuild();
        else if (done & SEMCMD_CLEAR_SELECTION) view_->viewport()->update();
    }
    // Also needed without a diagram: a click toggles a checkable action by itself, and this sets
    // it to the command's real state.
    update_ui();
}

void qt_sem_frame::open_dialog()
{
    const std::string cwd = QDir::currentPath().toStdString();
    QStringList filters = {"SEM Path Diagram (*.qvsem)", "All Files (*)"};
    QFileDialog dlg(this, "Open");
    dlg.setFileMode(QFileDialog::ExistingFiles);
    dlg.setNameFilters(filters);
    // An index outside the list, such as the -1 that indexOf gives below for an unknown filter,
    // falls back to the first filter.
    dlg.selectNameFilter(filters.value(open_filter_, filters[0]));
    dlg.setObjectName("sem_open_dialog");
    const bool ok = dlg.exec() == QDialog::Accepted;
    // The working directory stays what it was, whatever the dialog did to it.
    if (QDir::currentPath().toStdString() != cwd) QDir::setCurrent(QString::fromStdString(cwd));
    if (!ok) return;
    open_filter_ = (int)filters.indexOf(dlg.selectedNameFilter());
    std::vector<std::string> paths;
    for (const QString& f : dlg.selectedFiles()) paths.push_back(f.toStdString());
    semcmd_open_files(paths);
}

// Zero fits the diagram to the window, -1 zooms in and -2 zooms out; positive values are percents.
void qt_sem_frame::zoom_request(int request)
{
    if (!record()) return;
    view_->setZoom(request);  // the view shows the percent in the box (zoomShown)
}

// When setZoom returns false the box gets the view's present zoom back, so it does not go on
// showing a percent that is not in effect.
void qt_sem_frame::zoom_box_entered()
{
    if (!record()) return;
    const int current = view_->zoom();
    if (!view_->setZoom(semcmd_zoom_percent(zoom_box_->currentText().toStdString(), current)))
        zoom_box_->setEditText(QString::fromStdString(semcmd_zoom_text(view_->zoom())));
}

void qt_sem_frame::select_all()
{
    const semcmd_ctx ctx = command_context();
    sem_view_model* v = ctx.record ? gui_sem_model_of(ctx.record) : nullptr;
    if (!v) return;
    std::vector<int> objects;
    // Objects are known by their index in the model: three objects give 0, 1, 2. semcmd_select_all
    // then decides which of them form the selection.
    for (size_t i = 0; i < v->objects.size(); i++) objects.push_back((int)i);
    std::vector<int> set;
    if (!semcmd_select_all(ctx, objects, &set)) return;
    gui_sem_set_selection(v, std::set<int>(set.begin(), set.end()));
    view_->viewport()->update();
}

void qt_sem_frame::copy_diagram() { view_->viewCommand(SEM_VIEW_CMD_COPY); }

// Prints the picture last drawn on the screen, pixel for pixel and enlarged to the page, rather
// than drawing the diagram anew.
void qt_sem_frame::print_diagram()
{
    graph_device_context* r = record();
    // Without a drawn picture there is nothing to print, so no dialog appears.
    if (!r || !r->back || r->back->w <= 0) return;
    QPrinter printer;
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted) return;
    qt_print_file out(&printer);
    if (!out.ready()) return;
    // The image uses the pixels in place, so they must outlive it. The line length is given
    // because rows are packed: QImage would assume rows padded to 4 bytes, 304 instead of 303 for
    // a width of 101.
    const QImage img(r->back->px.data(), r->back->w, r->back->h, r->back->w * 3, QImage::Format_RGB888);
    QPainter p;
    if (!p.begin(&printer)) {
        out.finish(false);
        return;
    }
    const QRect page = p.viewport();
    QSize size = img.size();
    // The largest size that fits with the proportions kept: 800 by 600 on a page of 4800 by 6800
    // grows sixfold to 4800 by 3600.
    size.scale(page.size(), Qt::KeepAspectRatio);
    p.setViewport(page.x(), page.y(), size.width(), size.height());
    // The window is the image's own pixels and the viewport its place on the page, so drawing at
    // 0, 0 does the scaling.
    p.setWindow(img.rect());
    p.drawImage(0, 0, img);
    // end() completes the painting before finish() is entered, and its result tells finish()
    // whether that worked.
    out.finish(p.end());
}
