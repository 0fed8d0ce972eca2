// Go To Line of the Do-file Editor: a modeless dialog of one view that moves
// the caret to a line, kept where the user left it.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "gui/qt/doeditor/qt_doeditor.h"

namespace {

using sci = QsciScintillaBase;

}  // namespace

// Holds a 1-based line number and sends the view's caret there when the user confirms. The number
// starts at the caret's line, follows the edit box while its text parses as an int, and is clamped
// by go() before use. Both buttons end in done(), which stores the dialog's position in the view,
// so that goto_line_open() can put the next dialog in the same place.
qt_doedit_goto_dialog::qt_doedit_goto_dialog(qt_doedit_view* view) : QDialog(view, Qt::Dialog), view_(view)
{
    setObjectName("DoEditorGoToLine");
    setWindowTitle("Go To Line");
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    const long lines = view->SendScintilla(sci::SCI_GETLINECOUNT);
    number_ = (int)view->SendScintilla(sci::SCI_LINEFROMPOSITION, view->SendScintilla(sci::SCI_GETCURRENTPOS)) + 1;
    auto* label = new QLabel(QString::asprintf("&Line number (1 - %ld):", lines), this);
    box_ = new QLineEdit(QString::number(number_), this);
    box_->setObjectName("lineNumber");
    box_->setValidator(new QRegularExpressionValidator(QRegularExpression("[-+]?[0-9]*"), box_));
    label->setBuddy(box_);
    auto* go_button = new QPushButton("&Go To", this);
    go_button->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(label);
    lay->addWidget(box_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(go_button);
    row->addWidget(cancel);
    lay->addLayout(row);
    // The number is read whenever the box holds one; an emptied box keeps
    // the number read last.
    connect(box_, &QLineEdit::textEdited, this, [this](const QString& t) {
        bool ok = false;
        const int n = t.toInt(&ok);
        // Digits too many for an int fail to parse, so number_ keeps the last value that fitted.
        if (ok) number_ = n;
    });
    connect(go_button, &QPushButton::clicked, this, [this] { go(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    adjustSize();
}

void qt_doedit_goto_dialog::go()
{
    // The count is read again because the text can change while the modeless dialog is open. With
    // 120 lines, 500 becomes 120 and -5 becomes 1.
    const int lines = (int)view_->SendScintilla(sci::SCI_GETLINECOUNT);
    if (number_ > lines || number_ < 1) {
        number_ = number_ > lines ? lines : 1;
        box_->setText(QString::number(number_));
    }
    view_->goto_line(number_);
    accept();
    view_->setFocus();
}

void qt_doedit_goto_dialog::done(int r)
{
    view_->goto_pos_ = pos();
    QDialog::done(r);
}

void qt_doedit_view::goto_line_open()
{
    if (goto_) {
        goto_->showNormal();
        goto_->raise();
        goto_->activateWindow();
    } else {
        goto_ = new qt_doedit_goto_dialog(this);
        if (goto_pos_.x() < 0 && goto_pos_.y() < 0) {
            const QRect over(mapToGlobal(QPoint(0, 0)), size());
            // The dialog's size is already usable before show() because its constructor ended with
            // adjustSize().
            goto_pos_ = over.center() - QPoint(goto_->width() / 2, goto_->height() / 2);
        }
        goto_->move(goto_pos_);
        goto_->show();
    }
    // The lookup depends on the object name given to the box in the constructor.
    auto* box = goto_->findChild<QLineEdit*>("lineNumber");
    box->setFocus();
    box->selectAll();
}
