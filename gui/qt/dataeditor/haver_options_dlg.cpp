// The Haver import options dialog.
#include "gui/qt/dataeditor/haver_options_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "kernel/interp/kernel.h"

// Edits option values owned by the caller, passing them through a form struct. On construction
// hvo_form_open turns the values into a form and show_form() puts it in the widgets; form() reads
// the widgets back. OK gives that form to hvo_accept, and the dialog closes only if no message
// lines come back. Reset makes the round trip at once: form(), hvo_reset, show_form(). The values
// are held by pointer, so they must outlive the dialog.
qt_haver_options_dlg::qt_haver_options_dlg(haver_option_values* values, QWidget* parent)
    : QDialog(parent), values_(values)
{
    setWindowTitle("Import Haver");
    setObjectName("ImportHaverOptions");
    auto* top = new QVBoxLayout(this);
    auto* range = new QGroupBox("Date range", this);
    auto* rl = new QFormLayout(range);
    start_ = new QLineEdit(range);
    end_ = new QLineEdit(range);
    start_->setMaxLength(HVO_DATE_CHARS);
    end_->setMaxLength(HVO_DATE_CHARS);
    rl->addRow("Start date:", start_);
    rl->addRow("End date:", end_);
    within_ = new QCheckBox("Within date range", range);
    rl->addRow(within_);
    top->addWidget(range);

    auto* fl = new QFormLayout;
    tvar_ = new QLineEdit(this);
    tvar_->setMaxLength(HVO_TVAR_CHARS);
    missing_ = new QLineEdit(this);
    missing_->setMaxLength(HVO_MISSING_CHARS);
    case_ = new QComboBox(this);
    // The form stores the position in the list, 0 for lower and 1 for upper, so the order of the
    // items is part of the data.
    case_->addItems({"lower", "upper"});
    agg_ = new QComboBox(this);
    // Here too the position is the value: 0 force, 1 relaxed, 2 strict.
    agg_->addItems({"force", "relaxed", "strict"});
    fl->addRow("Time variable name:", tvar_);
    fl->addRow("Missing values:", missing_);
    fl->addRow("Variable case:", case_);
    fl->addRow("Aggregation method:", agg_);
    top->addLayout(fl);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    reset_ = new QToolButton(this);
    reset_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    reset_->setIconSize(QSize(16, 16));
    reset_->setToolTip("Reset");
    buttons->addButton(reset_, QDialogButtonBox::ResetRole);
    top->addWidget(buttons);

    // The button's click is connected, not the box's accepted signal, so that on_ok can refuse to
    // close the dialog.
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &qt_haver_options_dlg::on_ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(reset_, &QToolButton::clicked, this, &qt_haver_options_dlg::on_reset);
    connect(start_, &QLineEdit::textChanged, this, &qt_haver_options_dlg::dates_edited);
    connect(end_, &QLineEdit::textChanged, this, &qt_haver_options_dlg::dates_edited);

    haver_options_form f;
    hvo_form_open(*values_, &f);
    show_form(f);
}

void qt_haver_options_dlg::show_form(const haver_options_form& f)
{
    start_->setText(QString::fromStdString(f.start));
    end_->setText(QString::fromStdString(f.end));
    tvar_->setText(QString::fromStdString(f.tvar));
    missing_->setText(QString::fromStdString(f.missing));
    within_->setChecked(f.within);
    // Setting the dates above already ran dates_edited on a partly filled form. Enabling the box
    // after them lets the form's own flag decide.
    within_->setEnabled(f.within_enabled);
    case_->setCurrentIndex(f.case_index);
    agg_->setCurrentIndex(f.agg_index);
}

haver_options_form qt_haver_options_dlg::form() const
{
    haver_options_form f;
    f.start = start_->text().toStdString();
    f.end = end_->text().toStdString();
    f.tvar = tvar_->text().toStdString();
    f.missing = missing_->text().toStdString();
    // A disabled check box keeps its tick, so the tick and the enabled flag are read separately.
    f.within = within_->isChecked();
    f.within_enabled = within_->isEnabled();
    f.case_index = case_->currentIndex();
    f.agg_index = agg_->currentIndex();
    return f;
}

// Changes only whether the box can be used; its tick survives a date that rules it out for a
// while.
void qt_haver_options_dlg::dates_edited() { within_->setEnabled(hvo_within_allowed(form())); }

void qt_haver_options_dlg::on_ok()
{
    const std::vector<std::string> lines = hvo_accept(form(), values_);
    if (lines.empty()) {
        accept();
        return;
    }
    // The message box takes four lines: two messages fill the first two and leave the rest null,
    // and lines past the fourth are dropped. The pointers refer to strings in lines, which must
    // live until the call returns.
    const char* l[4] = {nullptr, nullptr, nullptr, nullptr};
    for (size_t i = 0; i < lines.size() && i < 4; i++) l[i] = lines[i].c_str();
    kern_message_box(this, 0, l[0], l[1], l[2], l[3], 0);
}

void qt_haver_options_dlg::on_reset()
{
    // Starting from the current form keeps what the user has entered in the fields that hvo_reset
    // leaves alone.
    haver_options_form f = form();
    hvo_reset(&f, values_);
    show_form(f);
}
