// The "Edit cell range" dialog.
#include "gui/qt/dataeditor/cell_range_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "kernel/interp/kernel.h"

namespace {

QString q(const std::string& s) { return QString::fromUtf8(s.c_str()); }
std::string s_of(const QLineEdit* e) { return e->text().toUtf8().toStdString(); }

// One cell's group: "Column:" and "Row:" with their edits.
QGroupBox* cell_group(const char* title, QLineEdit* col, QLineEdit* row, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* g = new QGridLayout(box);
    g->addWidget(new QLabel("Column:", box), 0, 0);
    g->addWidget(col, 0, 1);
    g->addWidget(new QLabel("Row:", box), 1, 0);
    g->addWidget(row, 1, 1);
    return box;
}

}  // namespace

qt_excel_range_dlg::qt_excel_range_dlg(QWidget* parent, xlrange_texts* texts, const xlrange_bounds& bounds)
    : QDialog(parent), texts_(texts), bounds_(bounds)
{
    setWindowTitle("Edit cell range");
    ul_col_ = new QLineEdit(this);
    lr_col_ = new QLineEdit(this);
    ul_row_ = new QLineEdit(this);
    lr_row_ = new QLineEdit(this);
    // The row fields take digits only, as typed.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    ul_row_->setValidator(digits);
    lr_row_->setValidator(digits);
    reset_ = new QToolButton(this);
    reset_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    reset_->setIconSize(QSize(16, 16));
    reset_->setToolTip("Reset");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* cells = new QHBoxLayout;
    cells->addWidget(cell_group("Upper-left cell", ul_col_, ul_row_, this));
    cells->addWidget(cell_group("Lower-right cell", lr_col_, lr_row_, this));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(reset_);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* v = new QVBoxLayout(this);
    v->addLayout(cells);
    v->addLayout(bottom);
    v->setSizeConstraint(QLayout::SetFixedSize);

    ul_col_->setText(q(texts->ul_col));
    ul_row_->setText(q(texts->ul_row));
    lr_col_->setText(q(texts->lr_col));
    lr_row_->setText(q(texts->lr_row));

    connect(reset_, &QToolButton::clicked, this, &qt_excel_range_dlg::on_reset);
    connect(buttons, &QDialogButtonBox::accepted, this, &qt_excel_range_dlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void qt_excel_range_dlg::on_reset()
{
    xlrange_texts t;
    xlrange_reset(&t, bounds_);
    ul_col_->setText(q(t.ul_col));
    ul_row_->setText(q(t.ul_row));
    lr_col_->setText(q(t.lr_col));
    lr_row_->setText(q(t.lr_row));
}

void qt_excel_range_dlg::accept()
{
    const xlrange_texts typed{s_of(ul_col_), s_of(lr_col_), s_of(ul_row_), s_of(lr_row_)};
    std::string message;
    if (xlrange_check(typed, bounds_, &message) != XLRANGE_OK) {
        kern_message_box(this, 0, message.c_str(), nullptr, nullptr, nullptr, 0);
        return;
    }
    *texts_ = typed;
    QDialog::accept();
}
