// The "Create Format" dialogs over the format builder's model: every control
// change goes into the model, which composes, and the controls then show the
// model again.
#include "gui/qt/varmanager/format_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "kernel/system/files/paths.h"

namespace {

// Builds the numeric and the string format dialog on one pattern: the constructor lays out the
// controls, presets the model d_ from the current format, shows it and only then connects the
// signals. A control's slot writes its change into d_, has the format composed and calls
// show_state(), which copies d_ back to the controls. showing_ is set during that copy, so that
// the signals it raises are not taken for edits. On OK, accept() stores the field's text in
// result_, cut to the capacity given.
const char kCaption[] = "Create Format";

// QDialog::accept is virtual, so OK reaches the accept() of the dialog passed in, which fills
// result_ before closing. Cancel goes to reject() and leaves result_ as it was.
QDialogButtonBox* format_dlg_buttons(QDialog* d)
{
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

QSpinBox* format_dlg_spin(QWidget* parent, int lo, int hi)
{
    auto* s = new QSpinBox(parent);
    s->setRange(lo, hi);
    s->setAlignment(Qt::AlignRight);
    return s;
}

std::string format_dlg_clip(const std::string& text, int capacity)
{
    // Keeps at most capacity - 1 bytes, leaving room for a terminator: with capacity 5, "%10.2f"
    // becomes "%10.". A capacity of 0 or less means no limit.
    return capacity > 0 && (int)text.size() > capacity - 1 ? text.substr(0, (size_t)capacity - 1) : text;
}

}  // namespace

qt_varprop_format_dlg::qt_varprop_format_dlg(int kind, const std::string& current, int capacity, QWidget* parent)
    : QDialog(parent), capacity_(capacity)
{
    setWindowTitle(kCaption);
    auto* top = new QVBoxLayout(this);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel("Type of data:", this), 0, 0);
    types_ = new QListWidget(this);
    // The row number is the type code: it goes to fmtb_numeric_set_type as it is, and show_state()
    // selects row d_.type. The names must therefore stand in the order of the FMTB_* types.
    for (const char* t : fmtb_type_names) types_->addItem(t);
    lists->addWidget(types_, 1, 0);
    samples_label_ = new QLabel("Samples:", this);
    samples_ = new QListWidget(this);
    numeric_group_ = new QGroupBox("Numeric type", this);
    auto* radios = new QVBoxLayout(numeric_group_);
    const char* const radio_texts[3] = {"General numeric", "Fixed numeric", "Exponential"};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; i++) {
        radios_[i] = new QRadioButton(radio_texts[i], numeric_group_);
        // The id serves both as the numeric type given to the model and as the index into radios_.
        group->addButton(radios_[i], i);
        radios->addWidget(radios_[i]);
    }
    lists->addWidget(samples_label_, 0, 1);
    lists->addWidget(samples_, 1, 1);
    // Shares its cell with the samples list; show_state() makes just one of the two visible, by
    // type.
    lists->addWidget(numeric_group_, 1, 1);
    top->addLayout(lists);

    auto* props = new QGroupBox("Format properties", this);
    auto* grid = new QGridLayout(props);
    just_label_ = new QLabel("Justification:", props);
    just_ = new QComboBox(props);
    // The order matters: index 0 is read as left-justified in the slot and set as such in
    // show_state().
    just_->addItems({"Left-justified", "Right-justified"});
    calendar_label_ = new QLabel("Calendar:", props);
    calendar_ = new QComboBox(props);
    calendar_->setEditable(true);
    calendar_->setInsertPolicy(QComboBox::InsertAlphabetically);
    grid->addWidget(just_label_, 0, 0);
    grid->addWidget(just_, 0, 1);
    // Takes the justification's cell, as a business format shows the calendar and the other types
    // show the justification.
    grid->addWidget(calendar_label_, 0, 0);
    grid->addWidget(calendar_, 0, 1);
    width_label_ = new QLabel("Total digits:", props);
    width_ = format_dlg_spin(props, 1, FMTB_DIGITS_MAX);
    leap_ = new QCheckBox("Account for leap seconds", props);
    grid->addWidget(width_label_, 1, 0);
    grid->addWidget(width_, 1, 1);
    // Shares the cell of the total digits: those appear for numeric formats, this box for clock
    // formats.
    grid->addWidget(leap_, 1, 1);
    decimals_label_ = new QLabel("Digits right of decimal:", props);
    decimals_ = format_dlg_spin(props, 0, FMTB_DECIMALS_MAX);
    grid->addWidget(decimals_label_, 2, 0);
    grid->addWidget(decimals_, 2, 1);
    european_ = new QCheckBox("Use European commas/decimals", props);
    commas_ = new QCheckBox("Use commas in numeric output", props);
    zeros_ = new QCheckBox("Pad with leading zeros", props);
    grid->addWidget(european_, 3, 1);
    grid->addWidget(commas_, 4, 1);
    grid->addWidget(zeros_, 5, 1);
    top->addWidget(props);

    customize_ = new QCheckBox("Customize format", this);
    field_ = new QLineEdit(this);
    top->addWidget(customize_);
    top->addWidget(field_);
    top->addWidget(format_dlg_buttons(this));

    // The first item added to an empty combo box becomes current. No slot is connected yet, so
    // that cannot overwrite d_.calendar, and show_state() then puts the model's calendar in the
    // box.
    fill_calendars();
    fmtb_numeric_preset(&d_, kind, current.c_str());
    show_state();

    connect(types_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that no row is current, as after a clear(), and is not a type.
        if (showing_ || row < 0) return;
        fmtb_numeric_set_type(&d_, row);
        show_state();
    });
    connect(samples_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (showing_ || row < 0) return;
        d_.sample = row;
        fmtb_numeric_compose(&d_);
        show_state();
    });
    // idClicked comes from a click and not from setChecked(), so ticking a radio in show_state()
    // does not raise it.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        if (showing_) return;
        fmtb_numeric_set_numeric_type(&d_, id);
        show_state();
    });
    connect(just_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (showing_) return;
        d_.left = i == 0;
        fmtb_numeric_compose(&d_);
        show_state();
    });
    // The box is editable, so this runs for typed characters as well as for a name picked from the
    // list.
    connect(calendar_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (showing_) return;
        d_.calendar = t.toStdString();
        fmtb_numeric_compose(&d_);
        show_state();
    });
    // The text is taken rather than the number because the model keeps the width as a string,
    // which show_state() compares with the box.
    connect(width_, &QSpinBox::textChanged, this, [this](const QString& t) {
        if (showing_) return;
        fmtb_numeric_set_width(&d_, t.toStdString());
        show_state();
    });
    connect(decimals_, &QSpinBox::textChanged, this, [this](const QString& t) {
        if (showing_) return;
        fmtb_numeric_set_decimals(&d_, t.toStdString());
        show_state();
    });
    // Each box is paired with a pointer to its flag in the model, so one slot body serves all of
    // them.
    const std::pair<QCheckBox*, bool fmtb_numeric::*> boxes[] = {
        {european_, &fmtb_numeric::european}, {commas_, &fmtb_numeric::commas},
        {zeros_, &fmtb_numeric::zeros}, {leap_, &fmtb_numeric::leap}};
    for (const auto& [box, flag] : boxes) {
        // The member pointer is copied into the lambda, since the array is gone when the
        // constructor returns.
        connect(box, &QCheckBox::toggled, this, [this, f = flag](bool on) {
            if (showing_) return;
            d_.*f = on;
            fmtb_numeric_compose(&d_);
            show_state();
        });
    }
    // "Customize format" only opens or closes the field for typing.
    connect(customize_, &QCheckBox::toggled, this, [this](bool on) {
        // Neither a compose nor show_state() runs here, so the field keeps the text it has.
        if (showing_) return;
        d_.customize = on;
        field_->setEnabled(on);
    });
    // textEdited comes from the user's editing and not from setText(), so no showing_ test is
    // needed. show_state() is not called, as its setText() would send the cursor to the end during
    // typing.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& t) { d_.field = t.toStdString(); });
    types_->setFocus();
}

void qt_varprop_format_dlg::fill_calendars()
{
    // Static storage keeps the table off the stack. Its names are copied into the combo box below,
    // so a later call may overwrite it.
    static char names[PATH_BCAL_MAX][PATH_BCAL_NAME];
    const int n = path_find_bcal_files(names);
    for (int i = 0; i < n; i++) calendar_->addItem(QString::fromUtf8(names[i]));
    // Puts the names in ascending order, whatever order the search returned them in.
    calendar_->model()->sort(0);
}

void qt_varprop_format_dlg::show_state()
{
    // Stays set until the last line. The setters below raise change signals, and a slot acting on
    // one would write a half-copied state into d_ and enter this method again.
    showing_ = true;
    const bool numeric = d_.type == FMTB_NUMERIC;
    const bool business = d_.type == FMTB_BUSINESS;
    types_->setCurrentRow(d_.type);
    numeric_group_->setVisible(numeric);
    samples_label_->setVisible(!numeric);
    samples_->setVisible(!numeric);
    if (!numeric) {
        const std::vector<fmtb_sample> samples = fmtb_samples(d_.type);
        // Refills the list only when its count or first text differs, so choosing a sample does
        // not rebuild the list whose signal is being handled. Two types' samples must differ in
        // one of these to be told apart.
        if (samples_->count() != (int)samples.size() ||
            (samples_->count() && samples_->item(0)->text() != samples[0].shown)) {
            samples_->clear();
            for (const fmtb_sample& s : samples) samples_->addItem(s.shown);
        }
        // Comes after the refill, because clear() leaves no current row.
        samples_->setCurrentRow(d_.sample);
    }
    // Runs for every type, even with the group hidden, so numeric_type must always be 0, 1 or 2.
    radios_[d_.numeric_type]->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{width_label_, width_, decimals_label_, decimals_, european_})
        w->setVisible(numeric);
    // A box the model does not enable is hidden, yet its tick is still set below and is right when
    // the box returns.
    commas_->setVisible(numeric && d_.commas_enabled);
    commas_->setEnabled(d_.commas_enabled);
    zeros_->setVisible(numeric && d_.zeros_enabled);
    zeros_->setEnabled(d_.zeros_enabled);
    leap_->setVisible(d_.type == FMTB_CLOCK);
    just_label_->setVisible(!business);
    just_->setVisible(!business);
    calendar_label_->setVisible(business);
    calendar_->setVisible(business);
    just_->setCurrentIndex(d_.left ? 0 : 1);
    // Setting equal text again would move the cursor to the end while a calendar name is being
    // typed.
    if (calendar_->currentText().toStdString() != d_.calendar)
        calendar_->setEditText(QString::fromStdString(d_.calendar));
    // Equal texts leave the box alone during typing. With "8" in the box and "12" in the model,
    // setValue(12) runs; text without a number gives 0, which the box raises to its minimum of 1.
    if (width_->text().toStdString() != d_.width) width_->setValue(atoi(d_.width.c_str()));
    if (decimals_->text().toStdString() != d_.decimals) decimals_->setValue(atoi(d_.decimals.c_str()));
    european_->setChecked(d_.european);
    commas_->setChecked(d_.commas);
    zeros_->setChecked(d_.zeros);
    leap_->setChecked(d_.leap);
    customize_->setChecked(d_.customize);
    field_->setEnabled(d_.customize);
    field_->setText(QString::fromStdString(d_.field));
    showing_ = false;
}

void qt_varprop_format_dlg::accept()
{
    // Takes what the field shows, whether composed by the model or typed by hand.
    result_ = format_dlg_clip(field_->text().toStdString(), capacity_);
    QDialog::accept();
}

qt_varprop_format_str_dlg::qt_varprop_format_str_dlg(const std::string& current, int capacity, QWidget* parent)
    : QDialog(parent), capacity_(capacity)
{
    setWindowTitle(kCaption);
    auto* top = new QVBoxLayout(this);
    auto* props = new QGroupBox("Format properties", this);
    auto* grid = new QGridLayout(props);
    just_ = new QComboBox(props);
    just_->addItems({"Left-justified", "Right-justified"});
    width_ = format_dlg_spin(props, 1, FMTB_STR_WIDTH_MAX);
    grid->addWidget(new QLabel("Justification:", props), 0, 0);
    grid->addWidget(just_, 0, 1);
    grid->addWidget(new QLabel("Total characters:", props), 1, 0);
    grid->addWidget(width_, 1, 1);
    top->addWidget(props);
    customize_ = new QCheckBox("Customize format", this);
    field_ = new QLineEdit(this);
    top->addWidget(customize_);
    top->addWidget(field_);
    top->addWidget(format_dlg_buttons(this));

    // Presetting and showing come before the connections, so opening the dialog does not recompose
    // the format it was given.
    fmtb_string_preset(&d_, current.c_str());
    show_state();
    connect(just_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (showing_) return;
        d_.left = i == 0;
        fmtb_string_compose(&d_);
        show_state();
    });
    connect(width_, &QSpinBox::textChanged, this, [this](const QString& t) {
        if (showing_) return;
        // Typing 1 and then 2 into an empty box stores "1" and then "12", each composed at once.
        d_.width = t.toStdString();
        fmtb_string_compose(&d_);
        show_state();
    });
    // Needs no showing_ test: when show_state() ticks the box, this writes back the value it came
    // from and enables the field just as show_state() does.
    connect(customize_, &QCheckBox::toggled, this, [this](bool on) {
        d_.customize = on;
        field_->setEnabled(on);
    });
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& t) { d_.field = t.toStdString(); });
    just_->setFocus();
}

void qt_varprop_format_str_dlg::show_state()
{
    showing_ = true;
    just_->setCurrentIndex(d_.left ? 0 : 1);
    // The comparison keeps show_state() from disturbing the box whose own signal led here.
    if (width_->text().toStdString() != d_.width) width_->setValue(atoi(d_.width.c_str()));
    customize_->setChecked(d_.customize);
    field_->setEnabled(d_.customize);
    field_->setText(QString::fromStdString(d_.field));
    showing_ = false;
}

void qt_varprop_format_str_dlg::accept()
{
    // The cut comes before the base class's accept(), so result_ is ready when the dialog ends.
    result_ = format_dlg_clip(field_->text().toStdString(), capacity_);
    QDialog::accept();
}
