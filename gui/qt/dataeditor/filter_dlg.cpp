// The Filter Observations dialog of the Data Editor.
#include "gui/qt/dataeditor/filter_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

#include "gui/qt/panes/pane_common.h"
#include "dialogs/expbuilder_window.h"
#include "gui/qt/dialogs/qtdlg_backend.h"
#include "dialogs/window/dlg_window.h"
#include "gui/models/dataeditor/grid_state.h"
#include "gui/shell/syntax_check.h"
#include "kernel/base/frontend/bridge.h"

namespace {

const char FILTER_TITLE[] = "Filter Observations";

// From and To take any number as typed; the dialog replaces one above N.
enum { FILTER_SPIN_MAX = INT_MAX };

// The expression box as the Expression builder's target: an edit field of
// the dialog window layer inside a hidden box of this dialog, placed over it.
enum { FILTER_EXPR_ID = 1031, FILTER_EDIT_H = 20 };

}  // namespace

// Ties the dialog to a grid through closures. Each asks grid() again when it is called, so the
// dialog may outlive a grid or be made before there is one; no grid pointer is kept between calls.
// The two functions are captured by value and stay valid after this returns.
de_filter_target de_filter_target_of(std::function<grid_state*()> grid, std::function<void()> changed)
{
    de_filter_target t;
    t.usable = [grid] {
        grid_state* g = grid ? grid() : nullptr;
        return g && !g->inactive;
    };
    t.state = [grid] {
        grid_state* g = grid ? grid() : nullptr;
        // Without a grid: no filter, not stale, not live. The dialog's timer can therefore ask at
        // any time.
        if (!g) return de_filter_grid{"", "", false, false, false};
        return de_filter_grid{g->filter_if, g->filter_in, g->filtering != 0, g->filter_stale != 0,
                              g->live_filter != 0};
    };
    t.observations = de_filter_observations;
    t.set_filter = [grid, changed](const std::string& if_q, const std::string& in_q) {
        grid_state* g = grid ? grid() : nullptr;
        if (!g) return;
        grid_set_filter(g, if_q, in_q);
        // The refresh that follows the new row map counts as a data change
        // there; the filter just computed is not stale.
        if (!g->filtering) g->filter_stale = 0;
        // Called last, so that the listener sees the new filter with its stale flag settled.
        if (changed) changed();
    };
    t.set_live = [grid, changed](bool on) {
        grid_state* g = grid ? grid() : nullptr;
        if (!g) return;
        // Sets the flag and nothing more; live_toggled does the first filtering itself.
        g->live_filter = on ? 1 : 0;
        if (changed) changed();
    };
    return t;
}

qt_filter_dialog::qt_filter_dialog(QWidget* frame, de_filter_target target)
    : QDialog(frame), target_(std::move(target))
{
    setWindowTitle(FILTER_TITLE);
    // Modeless, so the grid can be used and changed while the dialog is open; the timer below
    // keeps the buttons up to date with it.
    setModal(false);

    label_ = new QLabel(DE_FILTER_EXPRESSION_LABEL);
    expr_ = new QLineEdit;
    expr_->setToolTip("Examples: 'var>15', 'var==15', 'var<=15'");
    builder_ = new QPushButton("...");
    builder_->setToolTip("Create Expression");
    // Buttons in a dialog are auto-default and would take Enter when focused. Without that, Enter
    // on this one goes on to the dialog, which applies the filter.
    builder_->setAutoDefault(false);
    // As narrow as its text, the height of the box beside it.
    builder_->setFixedWidth(builder_->fontMetrics().horizontalAdvance(QStringLiteral(" ... ")) + 12);
    auto* expr_row = new QHBoxLayout;
    expr_row->addWidget(expr_, 1);
    expr_row->addWidget(builder_);

    auto* group = new QGroupBox("Filter by observation");
    use_in_ = new QRadioButton(DE_FILTER_IN_RANGE_LABEL);
    in_ = new QLineEdit;
    in_->setToolTip("Examples: '1/25', '15/30', '-10/L'");
    by_obs_ = new QRadioButton("By observation #");
    from_label_ = new QLabel("From:");
    to_label_ = new QLabel("To:");
    from_ = new QSpinBox;
    to_ = new QSpinBox;
    // A spin box starts with the range 0 to 99, which would refuse larger observation numbers. The
    // upper limit N is not set here because it can change while the dialog lives; from_to_changed
    // checks it at each change.
    for (QSpinBox* s : {from_, to_}) s->setRange(1, FILTER_SPIN_MAX);
    auto* g = new QGridLayout(group);
    g->addWidget(use_in_, 0, 0, 1, 4);
    g->addWidget(in_, 1, 1, 1, 3);
    g->addWidget(by_obs_, 2, 0, 1, 4);
    g->addWidget(from_label_, 3, 1);
    g->addWidget(from_, 3, 2);
    g->addWidget(to_label_, 4, 1);
    g->addWidget(to_, 4, 2);
    g->setColumnMinimumWidth(0, 12);

    apply_ = new QPushButton("Apply Filter");
    remove_ = new QPushButton("Remove Filter");
    close_ = new QPushButton("Close");
    apply_->setDefault(true);
    live_ = new QCheckBox("Use live filtering");
    live_->setToolTip("Enables automatic refiltering if the data changes");

    auto* left = new QVBoxLayout;
    left->addWidget(label_);
    left->addLayout(expr_row);
    left->addWidget(group);
    left->addWidget(live_);
    auto* right = new QVBoxLayout;
    right->addWidget(apply_);
    right->addWidget(remove_);
    right->addWidget(close_);
    right->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(right);

    connect(apply_, &QPushButton::clicked, this, &qt_filter_dialog::apply);
    connect(builder_, &QPushButton::clicked, this, &qt_filter_dialog::open_expression_builder);
    connect(remove_, &QPushButton::clicked, this, &qt_filter_dialog::remove_filter);
    // Close hides the dialog without destroying it, so its fields and its place are there at the
    // next opening.
    connect(close_, &QPushButton::clicked, this, &QDialog::hide);
    // One connection is enough: the two radio buttons exclude each other, so a change of either
    // toggles this one.
    connect(use_in_, &QRadioButton::toggled, this, [this] { mode_changed(); });
    connect(from_, &QSpinBox::textChanged, this, [this] { from_to_changed(false); });
    connect(to_, &QSpinBox::textChanged, this, [this] { from_to_changed(true); });
    // clicked comes from the user alone, while update_states sets the box from the grid with
    // setChecked. With toggled, that would call live_toggled and could filter again from the
    // timer.
    connect(live_, &QCheckBox::clicked, this, &qt_filter_dialog::live_toggled);

    de_filter_fields f;
    de_filter_init(&f, target_.observations ? target_.observations() : 0);
    put_fields(f);
    expr_->setFocus();

    // Polls because the grid's filter, stale flag and live flag can change outside this dialog,
    // which gets no signal for it.
    timer_ = new QTimer(this);
    timer_->setInterval(DE_FILTER_TIMER_MS);
    connect(timer_, &QTimer::timeout, this, &qt_filter_dialog::update_states);
    timer_->start();
    update_states();
}

de_filter_fields qt_filter_dialog::fields() const
{
    de_filter_fields f;
    f.expression = expr_->text().toStdString();
    f.in_range = in_->text().toStdString();
    // Passed on as text, without any conversion here, so a half-typed or empty box reaches the
    // model as it stands.
    f.from = from_->cleanText().toStdString();
    f.to = to_->cleanText().toStdString();
    f.use_in_range = use_in_->isChecked();
    return f;
}

// Writes the fields into the controls; the counterpart of fields(). While putting_ is set,
// from_to_changed ignores the spin boxes' signals. Otherwise setting From would start a clamp
// against the old To and write the fields again in the middle of this.
void qt_filter_dialog::put_fields(const de_filter_fields& f)
{
    putting_ = true;
    expr_->setText(QString::fromStdString(f.expression));
    in_->setText(QString::fromStdString(f.in_range));
    // Text that is not a number converts to 0, which the spin box raises to its minimum, 1.
    from_->setValue(QString::fromStdString(f.from).toInt());
    to_->setValue(QString::fromStdString(f.to).toInt());
    use_in_->setChecked(f.use_in_range);
    // Both are needed: the checked button of an exclusive pair cannot be unchecked directly, so
    // the change to observation numbers happens by checking this one.
    by_obs_->setChecked(!f.use_in_range);
    putting_ = false;
    // Called directly because toggled comes only when the choice changes, and the enabled state
    // must be right on the first call too.
    mode_changed();
}

void qt_filter_dialog::mode_changed()
{
    const bool in_range = use_in_->isChecked();
    in_->setEnabled(in_range);
    for (QWidget* w : std::initializer_list<QWidget*>{from_, to_, from_label_, to_label_}) w->setEnabled(!in_range);
}

void qt_filter_dialog::from_to_changed(bool to_changed)
{
    if (putting_) return;
    de_filter_fields f = fields();
    const int64_t n = target_.observations ? target_.observations() : 0;
    // The flag tells the model which end was just edited. The boxes are rewritten only when a
    // value was changed, so ordinary typing does not disturb the cursor.
    if (de_filter_clamp(&f, n, to_changed)) put_fields(f);
}

void qt_filter_dialog::load_from_grid()
{
    if (!target_.state) return;
    // Starts from the present fields, so whatever the grid's state does not replace keeps what the
    // user had entered.
    de_filter_fields f = fields();
    de_filter_load(&f, target_.state());
    put_fields(f);
    update_states();
}

void qt_filter_dialog::open_from_grid()
{
    if (target_.usable && !target_.usable()) return;
    load_from_grid();
    // Centred over the frame at the first opening only; later it stays where the user moved it.
    // adjustSize comes first because the centre depends on the final size: for a 400 by 300 dialog
    // over a frame centred at (800, 450), rect().center() is (199, 149) and the corner goes to
    // (601, 301).
    if (!placed_ && parentWidget()) {
        adjustSize();
        const QRect r = parentWidget()->frameGeometry();
        move(r.center() - rect().center());
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
    expr_->setFocus();
}

// Takes the fields through the model's checks and hands the resulting pair to the grid. An
// expression or range that fails leaves the grid's present filter in place, and the dialog open
// with its text for correction.
void qt_filter_dialog::apply()
{
    if (!target_.usable || !target_.usable() || !target_.set_filter) return;
    de_filter_fields f = fields();
    const int64_t n = target_.observations ? target_.observations() : 0;
    std::string if_q, in_q;
    const int outcome = de_filter_apply(&f, n, gui_syntax_check, &if_q, &in_q);
    if (!use_in_->isChecked()) put_fields(f);  // From and To as clamped
    if (outcome != DE_FILTER_OK) {
        pane_tell(DE_FILTER_ERROR_TITLE, QString::fromStdString(de_filter_invalid_message(outcome)),
                  GUI_ICON_ERROR);
        return;
    }
    target_.set_filter(if_q, in_q);
    update_states();
}

void qt_filter_dialog::open_expression_builder()
{
    const QRect r = frameGeometry();
    // The box belongs to this dialog, and so the builder does: the builder's
    // modal state leaves this dialog its input and disables the other
    // windows, which would disable a builder that one of them owned.
    const dlgw_handle owner = qtdlg_tool_window_record(this, "orvex_filter_dialog");
    const dlgw_handle box = dlgw_create(DLGW_BOX, "resourceclass", FILTER_TITLE, 0,
                                        dlgw_rect{r.x(), r.y(), r.width(), r.height()}, owner, 0, nullptr, nullptr);
    // From here on the box must be destroyed on every path, also when the edit field could not be
    // made.
    if (!box) return;
    const QByteArray text = expr_->text().toUtf8();
    // A child of the box, so that the builder is centred over this dialog.
    const dlgw_handle edit = dlgw_create(DLGW_EDIT, "Edit", text.constData(), DLGW_S_CHILD,
                                         dlgw_rect{0, 0, r.width(), FILTER_EDIT_H}, box, FILTER_EXPR_ID, nullptr,
                                         nullptr);
    if (edit && dlg_expbuilder_open(nullptr, edit)) {
        // Cancel leaves the field's text as it was.
        const QString built = QString::fromUtf8(dlgw_text(edit));
        // Unchanged text is not set again, since setText would move the cursor and clear the undo
        // history.
        if (built.toUtf8() != text) expr_->setText(built);
    }
    // After the text has been read: the edit field is a child of this box and is not to be used
    // any more.
    dlgw_destroy(box);
    expr_->setFocus();
}

void qt_filter_dialog::remove_filter()
{
    if (!target_.usable || !target_.usable() || !target_.set_filter) return;
    // The dialog's own boxes keep their text, so the same filter can be applied again.
    target_.set_filter("", "");
    update_states();
}

void qt_filter_dialog::live_toggled(bool on)
{
    if (target_.set_live) target_.set_live(on);
    // The flag is set before filtering, and it stays set when apply() stops at an invalid
    // expression. Turning live filtering off leaves the present filter as it is.
    if (on) apply();
    update_states();
}

void qt_filter_dialog::update_states()
{
    if (!target_.state) {
        apply_->setEnabled(false);
        remove_->setEnabled(false);
        return;
    }
    // Compares what is typed with what the grid has, so a button can change both by typing and by
    // a command elsewhere. The live box follows the grid, even when the flag was changed outside
    // the dialog.
    const de_filter_buttons b = de_filter_timer_states(fields(), target_.state());
    apply_->setEnabled(b.apply);
    remove_->setEnabled(b.remove);
    live_->setChecked(b.live);
}

void qt_filter_dialog::keyPressEvent(QKeyEvent* e)
{
    // Enter applies, Escape hides.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Runs whether or not the Apply button is enabled, so apply() has to make its own check
        // that the grid is usable.
        apply();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The frame owns the dialog as its parent. It stays hidden until open_from_grid, though its timer
// already runs.
qt_filter_dialog* de_filter_dialog_create(QWidget* frame, de_filter_target target)
{
    auto* d = new qt_filter_dialog(frame, std::move(target));
    d->hide();
    return d;
}
