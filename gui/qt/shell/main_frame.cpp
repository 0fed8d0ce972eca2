// The main frame and its default arrangement: Command at the bottom, Review
// on the left, Variables on the right with Properties below it, Results in
// the middle; the toolbar, the status bar with the working directory and the
// busy indicator, the title, and the panes' captions with the filter-bar
// button of the Review and Variables panes.
#include "gui/qt/shell/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFrame>
#include <QTimer>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>

#include <vector>
#include <QToolButton>
#include <QWindowStateChangeEvent>
#include <memory>

#include "gui/models/menus/close_check.h"
#include "gui/qt/menus/qt_cust_sheet.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/menus/window_lists.h"
#include "gui/models/shell/dock_rules.h"
#include "gui/models/shell/modal_state.h"
#include "gui/models/shell/placement.h"
#include "gui/qt/menus/qt_menus.h"
#include "gui/qt/panes/cmdwin_link.h"
#include "gui/qt/results/results_view.h"
#include "gui/qt/shell/dock_guard.h"
#include "gui/qt/shell/lock_indicators.h"
#include "gui/qt/shell/qt_modal.h"
#include "kernel/base/frontend/break_state.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/ring.h"

static qt_main_frame* g_frame = nullptr;

qt_main_frame* qt_frame() { return g_frame; }

// ---- pane captions ----

// The funnel of the filter-bar button: five lines from the glyph's corner.
static QIcon funnel_icon(const QColor& colour)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(colour);
    p.drawLine(3, 3, 11, 3);
    p.drawLine(4, 4, 10, 4);
    p.drawLine(5, 5, 9, 5);
    p.drawLine(6, 6, 6, 11);
    p.drawLine(7, 6, 7, 11);
    return QIcon(pm);
}

// A pane's caption: the title, the filter-bar button (Review and Variables
// only), and the pin, float and close buttons; a right click on the caption
// of a floating pane lists the panes of its frame, and on the caption of
// Review or Variables offers "Filter Bar". An auto-hidden pane slid out has
// the same caption over its panel (no float button): its pin docks the pane
// back where it was, its close button closes the pane and its tab.
class qt_pane_caption : public QWidget {
public:
    qt_pane_caption(qt_main_frame* frame, QDockWidget* dock, int id, qt_dock_guard* guard, QWidget* parent = nullptr)
        : QWidget(parent ? parent : dock), frame_(frame), id_(id)
    {
        const bool slid = parent != nullptr;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 1, 1, 1);
        row->setSpacing(1);
        title_ = new QLabel(dock->windowTitle(), this);
        row->addWidget(title_, 1);
        const bool filters = id == QT_PANE_REVIEW || id == QT_PANE_VARIABLES;
        // The caption buttons never take the keyboard: Space typed for the
        // Command window would press them.
        if (filters) {
            auto* filter = new QToolButton(this);
            filter->setObjectName(QString::number(QT_CAPTION_FILTER));
            filter->setAutoRaise(true);
            filter->setFocusPolicy(Qt::NoFocus);
            filter->setIcon(funnel_icon(palette().color(QPalette::WindowText)));
            filter->setToolTip(QObject::tr("Filter Bar"));
            QObject::connect(filter, &QToolButton::clicked, [this] { frame_->toggle_filter_bar(id_); });
            row->addWidget(filter);
        }
        auto* pin = new QToolButton(this);
        pin->setObjectName("pin");
        pin->setAutoRaise(true);
        pin->setFocusPolicy(Qt::NoFocus);
        pin->setToolTip(QObject::tr("Auto Hide"));
        pin->setIcon(style()->standardIcon(slid ? QStyle::SP_ToolBarVerticalExtensionButton
                                                : QStyle::SP_ToolBarHorizontalExtensionButton));
        QObject::connect(pin, &QToolButton::clicked, [this] { frame_->set_auto_hide(id_, !frame_->auto_hidden(id_)); });
        row->addWidget(pin);
        pin_ = pin;
        auto* flt = new QToolButton(this);
        flt->setObjectName("float");
        flt->setAutoRaise(true);
        flt->setFocusPolicy(Qt::NoFocus);
        flt->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
        QObject::connect(flt, &QToolButton::clicked, [dock, guard] {
            if (guard) guard->request_floating(!dock->isFloating());
        });
        row->addWidget(flt);
        flt->setVisible(!slid);
        auto* close = new QToolButton(this);
        close->setObjectName("close");
        close->setAutoRaise(true);
        close->setFocusPolicy(Qt::NoFocus);
        close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        QObject::connect(close, &QToolButton::clicked, [this] { frame_->close_pane(id_); });
        row->addWidget(close);
        float_ = flt;
        setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(this, &QWidget::customContextMenuRequested, [this](const QPoint& at) {
            std::unique_ptr<QMenu> menu(frame_->build_caption_menu(id_));
            if (menu) frame_->caption_menu_chosen(id_, menu->exec(mapToGlobal(at)));
        });
        QObject::connect(dock, &QDockWidget::windowTitleChanged, title_, &QLabel::setText);
    }
    void set_floatable(bool on) { float_->setVisible(on); }
    void set_pinnable(bool on) { pin_->setVisible(on); }

private:
    qt_main_frame* frame_;
    int id_;
    QLabel* title_;
    QToolButton* float_;
    QToolButton* pin_ = nullptr;
};

// The caption buttons of the Results child frame, in its own title bar and
// in the menu bar's corner while it is maximised: Close is drawn greyed and
// takes no click, as the Results window cannot be closed.
class qt_results_caption_style : public QProxyStyle {
public:
    // Over a fresh copy of the application's style, which keeps the metrics.
    qt_results_caption_style() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override
    {
        const SubControl close = close_of(cc);
        if (!close || !(opt->subControls & close)) {
            QProxyStyle::drawComplexControl(cc, opt, p, w);
            return;
        }
        // Everything but the close button as the style draws it, then the
        // close button greyed in its place. The title bar is drawn without
        // its close button; the corner's buttons share its width among those
        // there are, so there the close button's place is left out instead.
        const QRect r = subControlRect(cc, opt, close, w);
        if (const auto* tb = qstyleoption_cast<const QStyleOptionTitleBar*>(opt)) {
            QStyleOptionTitleBar without(*tb);
            without.subControls &= ~close;
            QProxyStyle::drawComplexControl(cc, &without, p, w);
        } else {
            p->save();
            p->setClipRegion(QRegion(opt->rect) - QRegion(r), Qt::IntersectClip);
            QProxyStyle::drawComplexControl(cc, opt, p, w);
            p->restore();
        }
        if (cc == CC_MdiControls) {
            QStyleOptionButton panel;
            panel.QStyleOption::operator=(*opt);
            panel.state = (opt->state | State_Raised) & ~(State_Enabled | State_Sunken | State_MouseOver);
            panel.rect = r;
            drawPrimitive(PE_PanelButtonCommand, &panel, p, w);
        }
        const int side = pixelMetric(PM_TitleBarButtonIconSize, opt, w);
        const QPixmap pm = standardIcon(SP_TitleBarCloseButton, opt, w).pixmap(QSize(side, side), QIcon::Disabled);
        drawItemPixmap(p, r, Qt::AlignCenter, pm);
    }
    SubControl hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, const QPoint& pt,
                                     const QWidget* w) const override
    {
        const SubControl hit = QProxyStyle::hitTestComplexControl(cc, opt, pt, w);
        return hit == close_of(cc) ? SC_None : hit;
    }

private:
    static SubControl close_of(ComplexControl cc)
    {
        return cc == CC_TitleBar ? SC_TitleBarCloseButton : cc == CC_MdiControls ? SC_MdiCloseButton : SC_None;
    }
};

// The Results child frame in the middle: it cannot be closed, has no
// minimise button and keeps its normal position and size while it is
// maximised, which Qt keeps for top-level windows only. Its system menu has
// Close greyed and, after a separator, "P&references..." and "&Font...".
class qt_results_child : public QMdiSubWindow {
public:
    explicit qt_results_child(QWidget* parent) : QMdiSubWindow(parent)
    {
        setObjectName("OrvexResultsChild");
        setWindowTitle(QObject::tr("Results"));
        setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon));
        setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMaximizeButtonHint);
        caption_style_ = new qt_results_caption_style;
        caption_style_->setParent(this);
        setStyle(caption_style_);
        // The system menu's Close is greyed.
        QMenu* sys = systemMenu();
        for (QAction* a : sys->actions())
            if (a->shortcut() == QKeySequence(QKeySequence::Close)) a->setEnabled(false);
        sys->addSeparator();
        QAction* prefs = sys->addAction(QObject::tr("P&references..."), [] {
            if (g_gui_tools.prefs_general) g_gui_tools.prefs_general();
        });
        prefs->setData(QT_RESULTS_SYS_PREFS);
        QAction* font = sys->addAction(QObject::tr("&Font..."), [] {
            if (qt_results_view* v = qt_results()) v->choose_font();
        });
        font->setData(QT_RESULTS_SYS_FONT);
    }
    QStyle* caption_style() const { return caption_style_; }
    QRect normal() const { return normal_.isValid() ? normal_ : geometry(); }
    void note_normal()
    {
        if (!isMaximized() && !isMinimized()) normal_ = geometry();
    }

protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
    void moveEvent(QMoveEvent* e) override
    {
        QMdiSubWindow::moveEvent(e);
        note_normal();
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QMdiSubWindow::resizeEvent(e);
        note_normal();
    }

private:
    QRect normal_;
    QStyle* caption_style_ = nullptr;
};

// While the Results child is maximised its caption buttons stand in the menu
// bar's corner, in a widget Qt makes for it (of class QMdi::ControllerWidget):
// that widget draws them with the child's caption style too. The filter
// watches the frame until it has a menu bar, then the bar.
class qt_corner_style_filter : public QObject {
public:
    qt_corner_style_filter(QMainWindow* frame, QStyle* style) : QObject(frame), frame_(frame), style_(style)
    {
        frame->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == frame_) {
            if (!bar_ && e->type() == QEvent::ChildPolished)
                if (auto* mb = qobject_cast<QMenuBar*>(frame_->menuWidget())) {
                    bar_ = mb;
                    mb->installEventFilter(this);
                    adopt(mb->cornerWidget(Qt::TopRightCorner));
                }
        } else if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished) {
            adopt(qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()));
        }
        return QObject::eventFilter(o, e);
    }

private:
    void adopt(QWidget* w)
    {
        if (w && !qstrcmp(w->metaObject()->className(), "QMdi::ControllerWidget") && w->style() != style_)
            w->setStyle(style_);
    }
    QMainWindow* frame_;
    QStyle* style_;
    QMenuBar* bar_ = nullptr;
};

// The floating Results frame: a window of its own owned by the main frame,
// without a close button (the window manager's close does nothing).
class qt_results_float_frame : public QWidget {
public:
    // The main window owns the frame, as it owns the floating panes: a tool
    // window, which the window manager keeps above the main window also
    // when the main window is clicked.
    explicit qt_results_float_frame(QWidget* owner)
        : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinMaxButtonsHint)
    {
        setObjectName("OrvexFloatingResults");
        setWindowTitle(QObject::tr("Results"));
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// What a pane holds until its part is put in: room of the pane's size.
class qt_pane_room : public QWidget {
public:
    qt_pane_room(QSize size, QWidget* parent) : QWidget(parent), size_(size) {}
    QSize sizeHint() const override { return size_; }

private:
    QSize size_;
};

QDockWidget* qt_main_frame::make_pane(int id, const char* title)
{
    auto* dock = new QDockWidget(QObject::tr(title), this);
    dock->setObjectName(QString::number(id));
    // Floating and docking by the caption follow the docking rules.
    auto* guard = new qt_dock_guard(dock, [this, id](int action, bool floats) {
        return gui_dock_allowed(action, g_gui_switches, floats, auto_hidden(id));
    });
    dock->setTitleBarWidget(new qt_pane_caption(this, dock, id, guard));
    dock->setWidget(new qt_pane_room(pane_size(id), dock));
    // A pane shown again by any other way (an arrangement, its menu item)
    // is docked: its tab goes, so it is never shown twice.
    QObject::connect(dock, &QDockWidget::visibilityChanged, this, [this, id](bool shown) {
        if (shown && auto_hidden(id)) drop_tab(id);
    });
    return dock;
}

qt_main_frame::qt_main_frame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("OrvexMainFrame");
    base_title_ = "Orvex/XQ 12.1";
    command_ = make_pane(QT_PANE_COMMAND, "Command");
    review_ = make_pane(QT_PANE_REVIEW, "Review");
    variables_ = make_pane(QT_PANE_VARIABLES, "Variables");
    properties_ = make_pane(QT_PANE_PROPERTIES, "Properties");
    command_->setMinimumSize(200, 20);
    // The middle holds the Results child frame; it keeps its place until the
    // Results window is put there.
    middle_ = new QMdiArea(this);
    middle_->setObjectName("OrvexResultsArea");
    setCentralWidget(middle_);
    // Made without a parent: addSubWindow parents it to the area, which a
    // child made inside the area would already have had done once.
    auto* child = new qt_results_child(nullptr);
    results_child_ = child;
    new qt_corner_style_filter(this, child->caption_style());
    auto* room = new QWidget(results_child_);
    room->setObjectName("OrvexResultsRoom");
    results_child_->setWidget(room);
    middle_->addSubWindow(results_child_);
    results_child_->showMaximized();
    build_toolbar();
    build_status_bar();
    build_default_arrangement();
    for (QDockWidget* d : {command_, review_, variables_, properties_}) {
        // A pane that floats or docks changes the windows the modal state tracks.
        QObject::connect(d, &QDockWidget::topLevelChanged, this, [this, d](bool floating) {
            // A docked pane dragged by its caption floats while it moves.
            // When the rules refuse to float it, it keeps its features (not
            // floatable), so that letting go docks it back where it was.
            if (floating && (QGuiApplication::mouseButtons() & Qt::LeftButton) &&
                !gui_dock_allowed(GUI_DOCK_FLOAT, g_gui_switches, false, auto_hidden(d->objectName().toInt())))
                return;
            if (floating && d->widget()) d->widget()->setFocus();
            qt_modal_rebuild();
            apply_docking_options();
        });
        QObject::connect(d, &QDockWidget::visibilityChanged, this, [] { qt_modal_rebuild(); });
    }
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState st) {
        if (st == Qt::ApplicationActive) activated_by_switch_ = true;
    });
    resize(1024, 720);
    refresh_title();
    g_frame = this;
}

qt_main_frame::~qt_main_frame()
{
    // The slide-out's watch follows the application's focus changes; it goes
    // before the frame's parts do, so no change seen while they are taken
    // down reaches a frame that is no longer whole.
    delete slide_watch_;
    slide_watch_ = nullptr;
    if (g_frame == this) g_frame = nullptr;
}

bool qt_main_frame::wide_screen()
{
    // Decided once: a later change of the screen does not switch back.
    if (wide_ < 0) {
        QScreen* s = QGuiApplication::primaryScreen();
        QSize size = s ? s->size() : QSize(1024, 768);
        wide_ = size.width() >= 1152 && size.height() >= 800 ? 1 : 0;
    }
    return wide_ == 1;
}

QSize qt_main_frame::pane_size(int id)
{
    const bool wide = wide_screen();
    switch (id) {
    case QT_PANE_COMMAND: return wide ? QSize(665, 60) : QSize(450, 30);
    case QT_PANE_PROPERTIES: return wide ? QSize(230, 240) : QSize(170, 200);
    default: return wide ? QSize(230, 270) : QSize(170, 210);
    }
}

void qt_main_frame::build_default_arrangement()
{
    for (QDockWidget* d : {command_, review_, variables_, properties_}) {
        removeDockWidget(d);
        d->setFloating(false);
    }
    addDockWidget(Qt::BottomDockWidgetArea, command_);
    addDockWidget(Qt::LeftDockWidgetArea, review_);
    addDockWidget(Qt::RightDockWidgetArea, variables_);
    splitDockWidget(variables_, properties_, Qt::Vertical);
    // The bottom area spans the width under the side panes.
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    for (QDockWidget* d : {command_, review_, variables_, properties_}) d->show();
    resizeDocks({review_, variables_}, {pane_size(QT_PANE_REVIEW).width(), pane_size(QT_PANE_VARIABLES).width()},
                Qt::Horizontal);
    resizeDocks({command_}, {pane_size(QT_PANE_COMMAND).height()}, Qt::Vertical);
}

void qt_main_frame::build_compact_arrangement()
{
    for (QDockWidget* d : {command_, review_, variables_, properties_}) {
        removeDockWidget(d);
        d->setFloating(false);
    }
    addDockWidget(Qt::BottomDockWidgetArea, command_);
    addDockWidget(Qt::RightDockWidgetArea, review_);
    splitDockWidget(review_, variables_, Qt::Vertical);
    splitDockWidget(variables_, properties_, Qt::Vertical);
    command_->show();
    for (QDockWidget* d : {review_, variables_, properties_}) d->hide();
}

void qt_main_frame::ensure_main_panes()
{
    for (QDockWidget* d : {variables_, command_, review_}) {
        if (dockWidgetArea(d) == Qt::NoDockWidgetArea && !d->isFloating()) addDockWidget(Qt::TopDockWidgetArea, d);
        d->show();
    }
}

QDockWidget* qt_main_frame::pane(int id) const
{
    switch (id) {
    case QT_PANE_COMMAND: return command_;
    case QT_PANE_REVIEW: return review_;
    case QT_PANE_VARIABLES: return variables_;
    case QT_PANE_PROPERTIES: return properties_;
    default: return nullptr;
    }
}

void qt_main_frame::set_central_part(QWidget* w)
{
    // The part replaces the one held before, which goes.
    QWidget* old = results_window();
    if (old == w) return;
    if (float_results_) {
        if (old) float_results_->layout()->removeWidget(old);
        float_results_->layout()->addWidget(w);
    } else {
        if (old) results_child_->setWidget(nullptr);
        results_child_->setWidget(w);
    }
    w->show();
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

void qt_main_frame::set_pane_part(int id, QWidget* w)
{
    if (QDockWidget* dock = pane(id)) dock->setWidget(w);
}

// ---- title ----

void qt_main_frame::refresh_title()
{
    set_frame_title(subtitle_.isEmpty() ? base_title_ : base_title_ + " - " + subtitle_);
}

void qt_main_frame::set_base_title(const QString& t)
{
    base_title_ = t;
    refresh_title();
}

void qt_main_frame::set_subtitle(const char* text)
{
    subtitle_ = text ? QString::fromUtf8(text) : QString();
    refresh_title();
}

void qt_main_frame::set_frame_title(const QString& text)
{
    title_ = text;
    setWindowTitle(text);
}

// ---- status bar ----

void qt_main_frame::build_status_bar()
{
    workdir_ = new QLabel(this);
    workdir_->setObjectName(QString::number(QT_STATUS_WORKDIR));
    statusBar()->addWidget(workdir_, 1);
    busy_indicator_ = new QProgressBar(this);
    busy_indicator_->setObjectName(QString::number(QT_STATUS_BUSY));
    busy_indicator_->setRange(0, 0);  // runs without an end while shown
    busy_indicator_->setTextVisible(false);
    busy_indicator_->setFixedWidth(48);
    busy_indicator_->setMaximumHeight(14);
    busy_indicator_->hide();
    statusBar()->addPermanentWidget(busy_indicator_);
    qt_lock_indicators_install(this);
}

void qt_main_frame::set_status_text(const QString& text) { workdir_->setText(text); }
void qt_main_frame::append_status_text(const QString& text) { workdir_->setText(workdir_->text() + text); }

void qt_main_frame::set_busy(bool busy)
{
    busy_ = busy;
    busy_indicator_->setVisible(busy);
    enable_button(QT_CMD_BREAK, busy);
}

// ---- toolbar ----

namespace {

// The built-in buttons: command id (0 for a separator), tip and picture.
struct tool_button {
    int id;
    const char* tip;
    QStyle::StandardPixmap icon;
};
const tool_button kToolButtons[] = {
    {160, "Open", QStyle::SP_DialogOpenButton},
    {46, "Save", QStyle::SP_DialogSaveButton},
    {35999, "Print Results", QStyle::SP_FileDialogDetailedView},
    {0, nullptr, QStyle::SP_CustomBase},
    {79, "Log Begin/Close/Suspend/Resume", QStyle::SP_FileDialogContentsView},
    {35699, "New Viewer", QStyle::SP_FileDialogInfoView},
    {35899, "Bring Graph Window to Front", QStyle::SP_DesktopIcon},
    {0, nullptr, QStyle::SP_CustomBase},
    {35499, "New Do-file Editor", QStyle::SP_FileIcon},
    {0, nullptr, QStyle::SP_CustomBase},
    {86, "Data Editor (Edit)", QStyle::SP_FileDialogListView},
    {87, "Data Editor (Browse)", QStyle::SP_FileDialogStart},
    {0, nullptr, QStyle::SP_CustomBase},
    {33187, "Variables Manager", QStyle::SP_DirIcon},
    {0, nullptr, QStyle::SP_CustomBase},
    {88, "Clear --more-- Condition", QStyle::SP_MediaSkipForward},
    {QT_CMD_BREAK, "Break", QStyle::SP_BrowserStop},
};

}  // namespace

void qt_main_frame::build_toolbar()
{
    toolbar_ = addToolBar(QObject::tr("Orvex Toolbar"));
    toolbar_->setObjectName("Orvex Toolbar");
    toolbar_->setIconSize(QSize(16, 16));
    for (const tool_button& b : kToolButtons) {
        if (!b.id) {
            toolbar_->addSeparator();
            continue;
        }
        QAction* a = toolbar_->addAction(style()->standardIcon(b.icon), QObject::tr(b.tip));
        a->setObjectName(QString::number(b.id));
        a->setData(b.id);
        const int id = b.id;
        QObject::connect(a, &QAction::triggered, this, [this, id] {
            if (id == QT_CMD_BREAK) gui_request_break();
            else if (command_handler_) command_handler_(id);
        });
    }
    // The bar's buttons as the user arranged them (Customize), kept with
    // the main window's preferences.
    bars_ = new qt_cust_bars(this, cust_place{"OrvexWindow", "ToolbarButtons"}, {toolbar_});
    bars_->offer_builtin_menus(false);  // its categories: the menus, All Commands and New Menu
    // The buttons with a list of windows, wherever the bar is built: Print
    // Results opens its list (the Print popup), the split buttons do their
    // own command and open theirs from the arrow.
    bars_->set_button_setup([](QToolButton* b, int id) {
        QToolButton::ToolButtonPopupMode mode;
        switch (id) {
        case WLIST_PRINT: mode = QToolButton::InstantPopup; break;
        case WLIST_TB_VIEWER: case WLIST_TB_GRAPH: case WLIST_TB_DOEDIT: mode = QToolButton::MenuButtonPopup; break;
        default: return;
        }
        b->setMenu(qt_menus_list_popup(id, b));
        b->setPopupMode(mode);
    });
    enable_button(QT_CMD_BREAK, busy_);
}

void qt_main_frame::load_toolbar_buttons()
{
    bars_->restore();
}

// The tool bar's context menu: the bars and panes to show, and Customize.
QMenu* qt_main_frame::createPopupMenu()
{
    QMenu* m = QMainWindow::createPopupMenu();
    if (!m) m = new QMenu(this);
    // An auto-hidden pane is shown (as its tab): its item is checked, and
    // choosing it closes the pane and its tab, as the pane's close button
    // does (the dock's own item showed the pane beside its tab).
    for (const auto& a : auto_hidden_) {
        QDockWidget* d = pane(a.id);
        if (!d || !m->actions().contains(d->toggleViewAction())) continue;
        auto* item = new QAction(d->windowTitle(), m);
        item->setCheckable(true);
        item->setChecked(true);
        const int id = a.id;
        QObject::connect(item, &QAction::triggered, this, [this, id] { close_pane(id); });
        m->insertAction(d->toggleViewAction(), item);
        m->removeAction(d->toggleViewAction());
    }
    m->addSeparator();
    QAction* c = m->addAction(QObject::tr("&Customize..."));
    c->setData(QT_CMD_CUSTOMIZE);
    QObject::connect(c, &QAction::triggered, this, [this] {
        if (command_handler_) command_handler_(QT_CMD_CUSTOMIZE);
    });
    return m;
}

QAction* qt_main_frame::toolbar_action(int id) const
{
    for (QAction* a : toolbar_->actions())
        if (a->data().toInt() == id && !a->isSeparator()) return a;
    return nullptr;
}

void qt_main_frame::enable_button(int id, bool on)
{
    if (QAction* a = toolbar_action(id)) a->setEnabled(on);
}

// ---- panes ----

void qt_main_frame::set_filter_bar(int pane_id, std::function<void()> toggle, std::function<bool()> shown)
{
    filter_bar& f = pane_id == QT_PANE_REVIEW ? filter_review_ : filter_variables_;
    if (pane_id != QT_PANE_REVIEW && pane_id != QT_PANE_VARIABLES) return;
    f.toggle = std::move(toggle);
    f.shown = std::move(shown);
}

// A negative id only asks whether the filter bar is shown.
bool qt_main_frame::toggle_filter_bar(int pane_id)
{
    int id = pane_id < 0 ? -pane_id : pane_id;
    if (id != QT_PANE_REVIEW && id != QT_PANE_VARIABLES) return false;
    filter_bar& f = id == QT_PANE_REVIEW ? filter_review_ : filter_variables_;
    if (pane_id > 0 && f.toggle) f.toggle();
    return f.shown ? f.shown() : false;
}

QMenu* qt_main_frame::build_caption_menu(int id)
{
    QDockWidget* dock = pane(id);
    if (!dock) return nullptr;
    auto* menu = new QMenu(this);
    // A floating frame's caption lists the panes it holds, by title with the
    // pane's id.
    if (dock->isFloating()) {
        QList<QDockWidget*> held = {dock};
        for (QDockWidget* t : tabifiedDockWidgets(dock))
            if (t->isFloating() && t->window() == dock->window()) held << t;
        for (QDockWidget* d : held) menu->addAction(d->windowTitle())->setData(d->objectName().toInt());
    }
    // The Review and Variables panes' captions offer their filter bar.
    if (id == QT_PANE_REVIEW || id == QT_PANE_VARIABLES) {
        if (!menu->isEmpty()) menu->addSeparator();
        QAction* filter = menu->addAction(QObject::tr("Filter Bar"));
        filter->setData(QT_CMD_FILTER_BAR);
        filter->setCheckable(true);
        filter->setChecked(toggle_filter_bar(-id));
    }
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void qt_main_frame::caption_menu_chosen(int id, QAction* chosen)
{
    if (!chosen) return;
    const int what = chosen->data().toInt();
    if (what == QT_CMD_FILTER_BAR) toggle_filter_bar(id);
    else if (QDockWidget* d = pane(what)) activate_pane(d);
}

void qt_main_frame::activate_pane(QDockWidget* d)
{
    QWidget* w = show_pane(d);
    d->activateWindow();
    if (w) w->setFocus();
}

QWidget* qt_main_frame::show_pane(QDockWidget* d)
{
    const int id = d->objectName().toInt();
    if (auto_hidden(id)) {
        slide_out(id);
        return slid_id_ == id && slide_ ? slide_widget_.data() : nullptr;
    }
    d->show();
    d->raise();
    return d->widget();
}

void qt_main_frame::activate_next_pane(bool forward)
{
    std::vector<QDockWidget*> order = {command_, review_, variables_, properties_};
    if (!forward) std::reverse(order.begin(), order.end());
    QWidget* focus = QApplication::focusWidget();
    int at = -1;
    for (size_t i = 0; i < order.size(); i++)
        if (focus && (order[i]->isAncestorOf(focus) ||
                      (slide_ && slid_id_ == order[i]->objectName().toInt() && slide_->isAncestorOf(focus))))
            at = (int)i;
    for (size_t i = (size_t)(at + 1); i < order.size(); i++) {
        QDockWidget* d = order[i];
        if (d->isFloating() || (at < 0 && i > 0)) continue;
        if (QWidget* w = show_pane(d)) w->setFocus();
        else d->setFocus();
        return;
    }
    if (at >= 0 && results_window()) results_window()->setFocus();
}

void qt_main_frame::apply_docking_options()
{
    const gui_window_switches& s = g_gui_switches;
    set_docking_guides(s.dockingguides && s.dockable);
    for (QDockWidget* d : {command_, review_, variables_, properties_}) {
        QDockWidget::DockWidgetFeatures f = QDockWidget::DockWidgetClosable;
        // Docked panes are dragged out only when both switches allow it; a
        // floating pane keeps floating.
        if ((s.dockable && s.dock_undockable) || d->isFloating()) f |= QDockWidget::DockWidgetFloatable;
        if (s.dockable && !s.locksplitters) f |= QDockWidget::DockWidgetMovable;
        d->setFeatures(f);
        if (auto* cap = dynamic_cast<qt_pane_caption*>(d->titleBarWidget())) {
            // The float button shows only where pressing it would act.
            const bool floats = d->isFloating();
            cap->set_floatable(gui_dock_allowed(floats ? GUI_DOCK_DOCK : GUI_DOCK_FLOAT, s, floats,
                                                auto_hidden(d->objectName().toInt())));
            cap->set_pinnable(s.pinnable && !d->isFloating());
        }
    }
}

void qt_main_frame::set_docking_guides(bool on)
{
    DockOptions o = dockOptions();
    // Qt's drop indicators are its animated docking preview.
    o.setFlag(QMainWindow::AnimatedDocks, on);
    setDockOptions(o);
}

void qt_main_frame::set_pinnable(bool on)
{
    g_gui_switches.pinnable = on ? 1 : 0;
    // Without pinnable no pane stays auto-hidden.
    if (!on)
        while (!auto_hidden_.empty()) set_auto_hide(auto_hidden_.back().id, false);
    for (QDockWidget* d : {command_, review_, variables_, properties_})
        if (auto* cap = dynamic_cast<qt_pane_caption*>(d->titleBarWidget())) cap->set_pinnable(on && !d->isFloating());
}

// ---- floating panes ----

int qt_main_frame::apply_float_windows()
{
    int moved = 0;
    for (QDockWidget* d : {command_, review_, variables_, properties_}) {
        if (!d->isFloating() || auto_hidden(d->objectName().toInt())) continue;
        const QRect at = d->geometry();
        d->setFloating(false);
        d->setFloating(true);
        // Independent windows stand on their own in the window list.
        if (g_gui_switches.floatwindows) d->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        d->setGeometry(at);
        d->show();
        moved++;
    }
    if (moved)
        gui_message_box(1,
                        "When setting the floating window preference while\n"
                        "docking panes are undocked, some layout information, such\n"
                        "as tabbing, will be reset. Therefore, you may need to\n"
                        "slightly reposition undocked panes.",
                        0);
    return moved;
}

// ---- the Results window: its child frame and its floating frame ----

QWidget* qt_main_frame::results_window() const
{
    if (float_results_) {
        QLayoutItem* item = float_results_->layout()->itemAt(0);
        return item ? item->widget() : nullptr;
    }
    return results_child_->widget();
}

// Keeps a Results placement on the screens (as it is before they are known).
static void clamp_results_place(results_placement* p)
{
    gui_placement g = {p->state, p->x, p->y, p->width, p->height};
    if (g_gui_win.screens.right > g_gui_win.screens.left) gui_placement_clamp(&g, g_gui_win.screens);
    p->x = g.x;
    p->y = g.y;
}

void qt_main_frame::place_results_child(bool read)
{
    auto* child = static_cast<qt_results_child*>(results_child_);
    results_placement p = results_place_;
    if (read) {
        // The built-in placement: maximised, with a normal size of 80 columns
        // by 25 rows of the Results font.
        const int w = g_gui_win.results_width > 0 ? g_gui_win.results_width : child->width();
        const int h = g_gui_win.results_height > 0 ? g_gui_win.results_height : child->height();
        p = {1, 0, 0, w, h};
        gui_results_placement_read("TextWin", &p);
        clamp_results_place(&p);
    }
    results_place_ = p;
    // While Results floats the hidden child frame is left as it is: it
    // comes back as it stood.
    if (float_results_) return;
    // The normal position and size come first, so that a restore of a
    // maximised frame gives them back.
    if (child->isMaximized() || child->isMinimized()) child->showNormal();
    if (p.width > 0 && p.height > 0) child->setGeometry(p.x, p.y, p.width, p.height);
    child->note_normal();
    if (p.state == 1) child->showMaximized();
    else child->show();
}

void qt_main_frame::save_results_child()
{
    auto* child = static_cast<qt_results_child*>(results_child_);
    const QRect n = child->normal();
    results_place_ = {child->isMaximized() ? 1 : 0, n.x(), n.y(), n.width(), n.height()};
    gui_results_save_frame(child->isMaximized(), results_place_, child->width(), child->height());
}

void qt_main_frame::move_results(int x, int y, int w, int h)
{
    QWidget* target = float_results_ ? float_results_.data() : results_child_;
    if (!float_results_ && (results_child_->isMaximized() || results_child_->isMinimized()))
        results_child_->showNormal();
    // The floating frame's place is its outside, title bar included, as its
    // stored record keeps it (the child frame's place is its outside too).
    const QPoint at = x != -1 || y != -1 ? QPoint(x, y) : target->pos();
    if (w != -1 || h != -1) target->resize(w, h);
    target->move(at);
}

void qt_main_frame::set_float_results(bool on)
{
    gui_placement& p = g_gui_win.table[GUI_PLACE_TEXTF];
    if (on) {
        QWidget* results = results_child_->widget();
        if (float_results_ || !results) return;
        // Where the child frame stands, for a floating frame never placed.
        const QRect at(results_child_->mapToGlobal(QPoint(0, 0)), results_child_->size());
        results_child_->setWidget(nullptr);
        results_child_->hide();
        auto* frame = new qt_results_float_frame(this);
        frame->layout()->addWidget(results);
        results->show();
        // The place is the frame's outside, title bar included, as the
        // stored record keeps it: a frame placed at the top of the screen
        // has its title bar on the screen.
        const QRect place = p.x >= 0 && p.y >= 0 && p.width > 0 && p.height > 0
                                ? QRect(p.x, p.y, p.width, p.height)
                                : at;
        frame->resize(place.size());
        frame->move(place.topLeft());
        frame->show();
        float_results_ = frame;
        qt_modal_track(frame, MODAL_KIND_FLOATING_RESULTS);
        return;
    }
    if (!float_results_) return;
    p.x = float_results_->x();
    p.y = float_results_->y();
    p.width = float_results_->width();
    p.height = float_results_->height();
    // Showing the child frame again gives its Results window the keyboard;
    // the keyboard stays where it was (the Command window, where the
    // setting was typed), or goes there when it was in the floating frame.
    QPointer<QWidget> had = QApplication::focusWidget();
    const bool in_frame = had && had->window() == float_results_;
    if (QWidget* results = results_window()) {
        float_results_->layout()->removeWidget(results);
        results_child_->setWidget(results);
        results->show();
    }
    results_child_->show();
    float_results_->hide();
    float_results_->deleteLater();
    float_results_ = nullptr;
    qt_modal_rebuild();
    if (in_frame) gui_focus_command_window();
    else if (had && had->window() == this && QApplication::focusWidget() != had) had->setFocus(Qt::OtherFocusReason);
}

// ---- auto-hidden panes ----

// Slides the pane in again once neither its button nor the panel is hovered,
// and once the keyboard has left a panel the mouse is not over.
class qt_slide_watch : public QObject {
public:
    explicit qt_slide_watch(qt_main_frame* f) : QObject(f), frame_(f)
    {
        timer_.setSingleShot(true);
        timer_.setInterval(300);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            bool hovered = frame_->slide_ && frame_->slide_->underMouse();
            for (auto& a : frame_->auto_hidden_) hovered = hovered || (a.id == frame_->slid_id_ && a.button->underMouse());
            const QWidget* focus = QApplication::focusWidget();
            const bool keyboard = focus && frame_->slide_ && frame_->slide_->isAncestorOf(focus);
            if (!hovered && !keyboard) frame_->slide_in();
        });
        // Judged once the change is over: moving the part in and out of the
        // panel moves the keyboard too.
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
            QFrame* panel = frame_->slide_;
            if (!panel || !panel->isVisible() || !old || !panel->isAncestorOf(old)) return;
            QTimer::singleShot(0, frame_, [f = frame_] {
                QFrame* p = f->slide_;
                const QWidget* focus = QApplication::focusWidget();
                if (p && p->isVisible() && !(focus && p->isAncestorOf(focus)) && !p->underMouse()) f->slide_in();
            });
        });
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Enter) {
            timer_.stop();
            for (auto& a : frame_->auto_hidden_)
                if (o == a.button) frame_->slide_out(a.id);
        } else if (e->type() == QEvent::Leave) {
            timer_.start();
        }
        return QObject::eventFilter(o, e);
    }

private:
    qt_main_frame* frame_;
    QTimer timer_;
};

QToolBar* qt_main_frame::edge_bar(Qt::DockWidgetArea area)
{
    const char* name = area == Qt::LeftDockWidgetArea    ? "autohide-left"
                       : area == Qt::RightDockWidgetArea ? "autohide-right"
                       : area == Qt::TopDockWidgetArea   ? "autohide-top"
                                                         : "autohide-bottom";
    if (auto* bar = findChild<QToolBar*>(name)) return bar;
    auto* bar = new QToolBar(this);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    // The edge is no bar of its own to the user: it comes and goes with its
    // panes' tabs, and the frame's popup menu does not list it.
    bar->toggleViewAction()->setVisible(false);
    const Qt::ToolBarArea where = area == Qt::LeftDockWidgetArea    ? Qt::LeftToolBarArea
                                  : area == Qt::RightDockWidgetArea ? Qt::RightToolBarArea
                                  : area == Qt::TopDockWidgetArea   ? Qt::TopToolBarArea
                                                                    : Qt::BottomToolBarArea;
    addToolBar(where, bar);
    return bar;
}

bool qt_main_frame::auto_hidden(int id) const
{
    for (const auto& a : auto_hidden_)
        if (a.id == id) return true;
    return false;
}

void qt_main_frame::set_auto_hide(int id, bool on)
{
    QDockWidget* d = pane(id);
    if (!d || on == auto_hidden(id)) return;
    if (on) {
        if (!g_gui_switches.pinnable || d->isFloating()) return;
        const Qt::DockWidgetArea area = dockWidgetArea(d);
        auto* b = new QToolButton(this);
        b->setObjectName(QString("autohide-%1").arg(id));
        b->setText(d->windowTitle());
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        if (!slide_watch_) slide_watch_ = new qt_slide_watch(this);
        b->installEventFilter(slide_watch_);
        QObject::connect(b, &QToolButton::clicked, [this, id] {
            slide_out(id);
            if (slide_widget_) slide_widget_->setFocus();
        });
        edge_bar(area)->addWidget(b);
        edge_bar(area)->show();
        auto_hidden_.push_back({id, area, b});
        d->hide();
        return;
    }
    drop_tab(id);
    d->show();
}

void qt_main_frame::drop_tab(int id)
{
    if (slid_id_ == id) slide_in();
    for (size_t i = 0; i < auto_hidden_.size(); i++) {
        if (auto_hidden_[i].id != id) continue;
        QToolBar* bar = edge_bar(auto_hidden_[i].area);
        auto_hidden_[i].button->deleteLater();
        auto_hidden_.erase(auto_hidden_.begin() + (long)i);
        if (bar->actions().size() <= 1) bar->hide();
        break;
    }
}

void qt_main_frame::close_pane(int id)
{
    QDockWidget* d = pane(id);
    if (!d) return;
    drop_tab(id);
    d->close();
}

void qt_main_frame::slide_out(int id)
{
    if (slid_id_ == id && slide_ && slide_->isVisible()) return;
    slide_in();
    QDockWidget* d = pane(id);
    if (!d || !d->widget()) return;
    Qt::DockWidgetArea area = Qt::LeftDockWidgetArea;
    for (auto& a : auto_hidden_)
        if (a.id == id) area = a.area;
    if (!slide_watch_) slide_watch_ = new qt_slide_watch(this);
    if (!slide_) {
        slide_ = new QFrame(this);
        slide_->setObjectName("autohide-panel");
        slide_->setFrameShape(QFrame::StyledPanel);
        slide_->setAutoFillBackground(true);
        auto* box = new QVBoxLayout(slide_);
        box->setContentsMargins(1, 1, 1, 1);
        box->setSpacing(0);
        slide_->installEventFilter(slide_watch_);
    }
    // The pane's caption over its part, as where it was docked: its pin
    // docks it back.
    slide_caption_ = new qt_pane_caption(this, d, id, nullptr, slide_);
    slide_->layout()->addWidget(slide_caption_);
    QWidget* w = d->widget();
    w->setParent(slide_);
    slide_->layout()->addWidget(w);
    w->show();
    slide_widget_ = w;
    // The panel lies over the middle of the frame along the pane's edge.
    QRect c = centralWidget() ? centralWidget()->geometry() : rect();
    QSize size = pane_size(id);
    QRect r;
    if (area == Qt::LeftDockWidgetArea) r = QRect(c.left(), c.top(), size.width(), c.height());
    else if (area == Qt::RightDockWidgetArea) r = QRect(c.right() - size.width() + 1, c.top(), size.width(), c.height());
    else if (area == Qt::TopDockWidgetArea) r = QRect(c.left(), c.top(), c.width(), size.height() * 3);
    else r = QRect(c.left(), c.bottom() - size.height() * 3 + 1, c.width(), size.height() * 3);
    slide_->setGeometry(r);
    slide_->show();

    slide_->raise();
    slid_id_ = id;
}

void qt_main_frame::slide_in()
{
    if (!slid_id_ || !slide_) return;
    QDockWidget* d = pane(slid_id_);
    const bool had_keyboard = QApplication::focusWidget() && slide_->isAncestorOf(QApplication::focusWidget());
    if (slide_caption_) {
        slide_->layout()->removeWidget(slide_caption_);
        slide_caption_->deleteLater();
        slide_caption_ = nullptr;
    }
    if (slide_widget_ && d) {
        slide_->layout()->removeWidget(slide_widget_);
        d->setWidget(slide_widget_);
    }
    slide_widget_ = nullptr;
    slide_->hide();
    slid_id_ = 0;
    // The keyboard does not stay in a hidden pane: it goes to the Command
    // window where it is docked, else to the Results.
    if (had_keyboard && d && !d->isVisible()) {
        if (command_->isVisible() && command_->widget()) command_->widget()->setFocus();
        else if (results_window()) results_window()->setFocus();
    }
}

QString qt_main_frame::pop_pending_path()
{
    if (pending_paths_.empty()) return QString();
    QString p = pending_paths_.front();
    pending_paths_.erase(pending_paths_.begin());
    return p;
}

// ---- events ----

void qt_main_frame::changeEvent(QEvent* e)
{
    // A maximised child frame puts its title into the frame's ("%s - [Results]");
    // the frame's own text is applied again.
    if (e->type() == QEvent::WindowTitleChange && windowTitle() != title_) {
        setWindowTitle(title_);
        return;
    }
    // Minimising with floating panes that belong to the frame takes them
    // along, and restoring gives them back.
    // The user restoring the minimised window ends a wait that shows its
    // text in the title (notify's, the prompt's "Orvex needs attention").
    if (e->type() == QEvent::WindowStateChange && !isMinimized() &&
        (static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMinimized))
        g_key_wait.title_released = 1;
    if (e->type() == QEvent::WindowStateChange && !g_gui_switches.floatwindows) {
        const bool minimised = isMinimized();
        for (QDockWidget* d : {command_, review_, variables_, properties_}) {
            if (minimised && d->isFloating() && d->isVisible()) {
                d->setProperty("orvex_hidden_by_minimise", true);
                d->hide();
            } else if (!minimised && d->property("orvex_hidden_by_minimise").toBool()) {
                d->setProperty("orvex_hidden_by_minimise", false);
                d->show();
            }
        }
    }
    // Coming back to the program from another application puts the focus
    // into the Command window when it is docked.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && activated_by_switch_) {
        activated_by_switch_ = false;
        if (command_->widget() && !command_->isFloating() && command_->isVisible()) command_->widget()->setFocus();
    }
    QMainWindow::changeEvent(e);
}

bool qt_main_frame::closing() const
{
    return closing_ || wclose_closing();
}

void qt_main_frame::closeEvent(QCloseEvent* e)
{
    save_window_prefs();
    closing_ = true;
    e->accept();
    emit frame_closed();
}
