// The variable properties panel over its model (varprop_panel_model.h).
#include "gui/qt/varmanager/varprop_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "gui/qt/shell/qt_modal.h"
#include "gui/qt/varmanager/format_dialogs.h"
#include "kernel/output/fmt_parse.h"

namespace {

// Shows the properties of the selected variables and turns edits into commands. fill reads the
// source's rows, has the model work out texts, choices and enabled flags, and keeps the texts in
// saved_ as the baseline. Edits run update_apply_buttons, which compares shown with saved_; apply
// hands both to the model and queues the lines it returns. fill and set_enabled note who has the
// keyboard before they change what is enabled and call keep_keyboard afterwards.
QLineEdit* varprop_edit(QWidget* parent, int limit)
{
    auto* e = new QLineEdit(parent);
    if (limit > 0) e->setMaxLength(limit);
    return e;
}

QComboBox* varprop_combo(QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// The text goes in last because filling an empty combo selects its first item and so overwrites
// the edit text. Signals are blocked to keep the half-filled states from reaching
// update_apply_buttons.
void varprop_set_choices(QComboBox* c, const std::vector<std::string>& items, const std::string& text)
{
    c->blockSignals(true);
    c->clear();
    for (const std::string& s : items) c->addItem(QString::fromUtf8(s));
    c->setEditText(QString::fromUtf8(text));
    c->blockSignals(false);
}

}  // namespace

qt_varprop_panel::qt_varprop_panel(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    int row = 0;
    auto label = [&](const char* text) { grid->addWidget(new QLabel(text, this), row++, 0, 1, 2); };
    auto button = [&](int id, const char* text, const char* tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString("control%1").arg(id));  // by VARPROP_C_*
        if (tip) b->setToolTip(tip);
        buttons_[id] = b;
        return b;
    };

    label("Name");
    name_ = varprop_edit(this, VARPROP_NAME_CHARS);
    grid->addWidget(name_, row++, 0, 1, 2);
    label("Label");
    label_ = varprop_edit(this, VARPROP_LABEL_CHARS);
    grid->addWidget(label_, row++, 0, 1, 2);
    label("Type");
    type_ = varprop_combo(this);
    grid->addWidget(type_, row++, 0);
    label("Format");
    format_ = varprop_edit(this, 0);
    // row stays put here so that the button lands beside the field; the button's own line moves it
    // on.
    grid->addWidget(format_, row, 0);
    grid->addWidget(button(VARPROP_C_CREATE, "Create...", "Create Format"), row++, 1);
    label("Value Label");
    vlabel_ = varprop_combo(this);
    grid->addWidget(vlabel_, row, 0);
    grid->addWidget(button(VARPROP_C_VLABEL_MANAGE, "Manage...", "Manage Value Labels"), row++, 1);
    label("Notes");
    notes_ = varprop_edit(this, 0);
    notes_->setReadOnly(true);
    grid->addWidget(notes_, row, 0);
    grid->addWidget(button(VARPROP_C_NOTES_MANAGE, "Manage...", "Manage Notes"), row++, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(button(VARPROP_C_PREV, "<", "Previous Variable"));
    bottom->addWidget(button(VARPROP_C_NEXT, ">", "Next Variable"));
    bottom->addStretch(1);
    bottom->addWidget(button(VARPROP_C_RESET, "Reset", nullptr));
    bottom->addWidget(button(VARPROP_C_APPLY, "Apply", nullptr));
    grid->addLayout(bottom, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    buttons_[VARPROP_C_PREV]->setFixedWidth(28);
    buttons_[VARPROP_C_NEXT]->setFixedWidth(28);

    // notes_ is left out: it is read-only and not among the texts that shown collects.
    for (QLineEdit* e : {name_, label_, format_})
        connect(e, &QLineEdit::textChanged, this, [this] { update_apply_buttons(); });
    for (QComboBox* c : {type_, vlabel_}) {
        connect(c, &QComboBox::editTextChanged, this, [this] { update_apply_buttons(); });
        connect(c, &QComboBox::activated, this, [this, c](int i) {
            c->setEditText(c->itemText(i));
            update_apply_buttons();
        });
    }
    connect(buttons_[VARPROP_C_APPLY], &QPushButton::clicked, this, [this] { apply(); });
    // Reset reads the rows again instead of restoring saved_, so it also picks up changes made
    // since the last fill.
    connect(buttons_[VARPROP_C_RESET], &QPushButton::clicked, this, [this] { fill(source_); });
    connect(buttons_[VARPROP_C_CREATE], &QPushButton::clicked, this, [this] { create_format(); });
    connect(buttons_[VARPROP_C_PREV], &QPushButton::clicked, this, [this] {
        if (source_) source_->varprop_step(-1);
        fill(source_);
    });
    connect(buttons_[VARPROP_C_NEXT], &QPushButton::clicked, this, [this] {
        if (source_) source_->varprop_step(1);
        fill(source_);
    });
    connect(buttons_[VARPROP_C_VLABEL_MANAGE], &QPushButton::clicked, this, [this] {
        if (source_) source_->varprop_manage_value_labels();
    });
    connect(buttons_[VARPROP_C_NOTES_MANAGE], &QPushButton::clicked, this, [this] {
        // The name of the last fill, since the name box may hold a rename that is not applied yet.
        if (source_) source_->varprop_manage_notes(saved_.name);
    });
    // Comes last: fill touches the fields and the buttons, so they must exist by now.
    fill(nullptr);
}

// The order of the initializers has to match the members of varprop_texts.
varprop_texts qt_varprop_panel::shown() const
{
    return {name_->text().toStdString(), label_->text().toStdString(), type_->currentText().toStdString(),
            format_->text().toStdString(), vlabel_->currentText().toStdString()};
}

// A null source counts as an empty selection. Texts typed but not applied are overwritten, and
// saved_ becomes the new baseline.
void qt_varprop_panel::fill(varprop_source* source)
{
    source_ = source;
    varprop_fill_result f;
    varprop_fill(source ? source->varprop_selected_rows() : std::vector<varprop_row>{}, enabled_, &f);
    count_ = f.count;
    strings_ = f.strings;
    numerics_ = f.numerics;
    saved_ = f.texts;

    // With signals on, the first setText would compare one new text and the old others against the
    // new saved_; update_apply_buttons runs once below instead.
    for (QLineEdit* e : {name_, label_, format_, notes_}) e->blockSignals(true);
    name_->setText(QString::fromUtf8(f.texts.name));
    label_->setText(QString::fromUtf8(f.texts.label));
    format_->setText(QString::fromUtf8(f.texts.format));
    notes_->setText(QString::fromUtf8(f.notes));
    for (QLineEdit* e : {name_, label_, format_, notes_}) e->blockSignals(false);
    varprop_set_choices(type_, f.type_choices, f.texts.type);
    varprop_set_choices(vlabel_, f.vlabel_choices, f.texts.vlabel);

    // Read before any control is disabled, as Qt moves the focus away from a widget at that
    // moment.
    QWidget* had = window()->focusWidget();
    QWidget* controls[VARPROP_C_COUNT] = {};
    controls[VARPROP_C_NAME] = name_;
    controls[VARPROP_C_LABEL] = label_;
    controls[VARPROP_C_TYPE] = type_;
    controls[VARPROP_C_FORMAT] = format_;
    controls[VARPROP_C_VLABEL] = vlabel_;
    controls[VARPROP_C_NOTES] = notes_;
    for (int c = 0; c < VARPROP_C_COUNT; c++) {
        // An id with no field in controls must have a button in buttons_; a new id with neither
        // would dereference null here.
        QWidget* w = controls[c] ? controls[c] : buttons_[c];
        w->setEnabled(f.enabled[c]);
    }
    // Runs after the loop because Apply and Reset also depend on has_changes.
    update_apply_buttons();
    keep_keyboard(had);
}

QWidget* qt_varprop_panel::first_field() const
{
    for (QWidget* w : std::initializer_list<QWidget*>{name_, label_, type_, format_, vlabel_, notes_})
        if (w->isEnabled()) return w;
    return nullptr;
}

// A control of the panel that held the window's keyboard and is now disabled
// (Apply once its changes are applied, the fields while a command runs or
// while the list is read again) has passed the keyboard on along the
// window's chain, to the list's filter box. As soon as the panel has a
// control that takes input again, the keyboard comes back: to that control,
// or to the panel's first field; unless the user has put it elsewhere.
void qt_varprop_panel::keep_keyboard(QWidget* had)
{
    QWidget* now = window()->focusWidget();
    // A new loss replaces the one on record; otherwise an earlier record stays open until a
    // control can take the keyboard or the user moves it.
    if (had && isAncestorOf(had) && !had->isEnabled()) {
        refocus_ = had;
        moved_to_ = now;
    }
    if (!refocus_) return;
    if (now != moved_to_.data()) {
        refocus_ = moved_to_ = nullptr;
        return;
    }
    // Example: Apply had the keyboard and fill leaves no changes, so Apply is greyed and the
    // keyboard goes to Name, if that is enabled.
    QWidget* to = refocus_->isEnabled() ? refocus_.data() : first_field();
    if (!to) return;  // a later fill enables a field
    to->setFocus(Qt::OtherFocusReason);
    refocus_ = moved_to_ = nullptr;
}

void qt_varprop_panel::enable_all(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{name_, label_, type_, format_, vlabel_, notes_})
        w->setEnabled(on);
    for (QPushButton* b : buttons_)
        if (b) b->setEnabled(on);
}

// enabled_ is set before fill, which passes it to the model, and update_apply_buttons tests it
// too. Switching on refills and so drops unapplied texts; switching off leaves texts and saved_
// alone.
void qt_varprop_panel::set_enabled(bool on)
{
    enabled_ = on;
    if (on) {
        fill(source_);
        return;
    }
    QWidget* had = window()->focusWidget();
    enable_all(false);
    keep_keyboard(had);
}

bool qt_varprop_panel::has_changes() const
{
    return varprop_has_changes(shown(), saved_);
}

void qt_varprop_panel::update_apply_buttons()
{
    QWidget* had = window()->focusWidget();
    const bool on = enabled_ && count_ > 0 && has_changes();
    buttons_[VARPROP_C_APPLY]->setEnabled(on);
    buttons_[VARPROP_C_RESET]->setEnabled(on);
    if (enabled_) keep_keyboard(had);
}

// The rows are read anew, but saved_ dates from the last fill, so the selection must still be the
// one shown. The boxes are not refilled here.
bool qt_varprop_panel::apply()
{
    std::vector<std::string> lines;
    const std::vector<varprop_row> rows = source_ ? source_->varprop_selected_rows() : std::vector<varprop_row>{};
    if (!varprop_apply(rows, shown(), saved_, &lines)) return false;
    varprop_queue(lines);
    return true;
}

void qt_varprop_panel::create_format()
{
    QWidget* top = window();
    // Paired with the call after the dialog; a return added in between would skip that one.
    qt_modal_set(top, true, true, false);
    const std::string current = format_->text().toStdString();
    std::string result;
    bool ok = false;
    if (numerics_) {
        qt_varprop_format_dlg d(fmt_kind(current.c_str()), current, VARPROP_RESULT_BYTES, this);
        ok = d.exec() == QDialog::Accepted;
        result = d.result();
    } else {
        qt_varprop_format_str_dlg d(current, VARPROP_RESULT_BYTES, this);
        ok = d.exec() == QDialog::Accepted;
        result = d.result();
    }
    qt_modal_set(top, false, true, false);
    // Fills the box and queues nothing; textChanged then lets update_apply_buttons enable Apply.
    if (ok) format_->setText(QString::fromUtf8(result));
    format_->setFocus();
}

void qt_varprop_panel::keyPressEvent(QKeyEvent* e)
{
    // Enter applies; Escape leaves the panel as it is.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The button's state stands for the test that changes exist and the panel is enabled.
        // Returning without the base call keeps the key from going on to the parent.
        if (buttons_[VARPROP_C_APPLY]->isEnabled()) apply();
        return;
    }
    if (e->key() == Qt::Key_Escape) return;
    QWidget::keyPressEvent(e);
}

void qt_varprop_panel::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    // drawRect with a one-pixel pen covers one pixel more than the given width and height: a 200
    // by 100 panel passes 199 by 99 and gets its right line in column 199.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
