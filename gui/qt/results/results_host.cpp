// The Results window's host: the view, its find bar and its status bar.
#include "gui/qt/results/results_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QVBoxLayout>

#include "gui/models/viewer/viewer_model.h"
#include "gui/qt/results/pane_findbar.h"
#include "gui/qt/results/results_view.h"
#include "gui/qt/shell/qt_front.h"
#include "kernel/output/logs.h"
#include "kernel/system/settings/settings.h"

namespace {

// Stacks the Results view, a find bar that starts hidden and a status bar in one column, and keeps
// them in step. The find bar reaches the view's pane through callbacks, while the log parts of the
// status bar are refilled from the output layer at construction and again from an idle callback.
// That callback finds the window through g_host, which the constructor sets and the destructor
// clears.
qt_results_host* g_host = nullptr;

// The indicators follow the logs once a command has ended.
int indicators_idle(int counter)
{
    // The callback stays registered after a host is destroyed, so the null test is what lets it
    // run with no window.
    if (counter == 0 && g_host) g_host->refresh_indicators();
    return 0;
}

}  // namespace

qt_results_host::qt_results_host(qt_results_view* view, QWidget* parent) : QWidget(parent), view_(view)
{
    setObjectName(QStringLiteral("ResultsHost"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    view->setParent(this);
    col->addWidget(view, 1);
    text_pane* pane = view->pane();
    // The options of the find bar, as the Viewers keep them.
    pane->highlight_all = set_pref_get_int("highlight", "set_w", 1) != 0;
    // Both options go into the pane before sync_from_pane runs below, so the bar starts from the
    // stored preferences.
    pane->match_case = set_pref_get_int("matchcase", "set_w", 0) != 0;
    // The callbacks ask the view for its pane at each call instead of keeping a pointer to it.
    find_ = new qt_pane_findbar(this, {[view] { return view->pane(); },
                                       [view] { view->refresh(); },
                                       [this](bool show) { show_find_bar(show); },
                                       [view]() -> QWidget* { return view->viewport(); },
                                       "results find painted"});
    find_->hide();
    find_->sync_from_pane();
    col->addWidget(find_);
    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("ResultsStatus"));
    status_->setSizeGripEnabled(false);
    // The parts end at two thirds of the width, then half of what remains,
    // then the end: shares of 4, 1 and 1 whatever their texts.
    static const int kShares[RESULTS_STATUS_PARTS] = {4, 1, 1};
    for (int i = 0; i < RESULTS_STATUS_PARTS; i++) {
        parts_[i] = new QLabel(status_);
        parts_[i]->setObjectName(QStringLiteral("ResultsStatus%1").arg(i));
        parts_[i]->setFrameShape(QFrame::Panel);
        parts_[i]->setFrameShadow(QFrame::Sunken);
        // The Ignored policy and the zero minimum width keep a long link text from widening its
        // part; at 600 pixels the parts get about 400, 100 and 100.
        parts_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        parts_[i]->setMinimumWidth(0);
        status_->addWidget(parts_[i], kShares[i]);
    }
    col->addWidget(status_);
    setFocusProxy(view);
    g_host = this;
    static bool idle_added = false;
    // One registration serves every later host too, because the callback goes through g_host.
    if (!idle_added) qt_front_add_idle(indicators_idle);
    idle_added = true;
    refresh_indicators();
}

qt_results_host::~qt_results_host()
{
    // A newer host may already have taken g_host, and it must then stay set.
    if (g_host == this) g_host = nullptr;
}

void qt_results_host::set_status(int part, const QString& text)
{
    // A part number out of range is ignored, and an unchanged text is not set again, as idle
    // refreshes mostly bring the same one.
    if (part >= 0 && part < RESULTS_STATUS_PARTS && parts_[part]->text() != text) parts_[part]->setText(text);
}

void qt_results_host::refresh_indicators()
{
    set_status(RESULTS_STATUS_LOG, QString::fromUtf8(log_indicator_text(LOG_IND_LOG)));
    set_status(RESULTS_STATUS_CMDLOG, QString::fromUtf8(log_indicator_text(LOG_IND_CMDLOG)));
}

void qt_results_host::show_find_bar(bool show)
{
    text_pane* pane = view_->pane();
    if (show) {
        pane->find_bar_visible = true;
        find_->show();
        find_->field()->setFocus();
        if (!find_->field()->text().isEmpty()) find_->field()->selectAll();
    } else if (find_->isVisible()) {
        // Reached only when the bar was showing, so a needless hide request does not pull the
        // focus to the text.
        pane->find_bar_visible = false;
        find_->hide();
        view_->setFocus();
    }
    view_->refresh();
}

void qt_results_host::find_next(bool backwards)
{
    if (!view_->pane()->find_text[0]) {
        show_find_bar(true);
        return;
    }
    find_->search(backwards ? VIEWER_FIND_PREVIOUS : VIEWER_FIND_NEXT);
}

qt_results_host* qt_results_host_get() { return g_host; }
