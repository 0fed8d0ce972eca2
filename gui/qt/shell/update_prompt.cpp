// The start-up "Check for Updates" dialog.
#include "gui/qt/shell/update_prompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/qt/shell/focus_keeper.h"
#include "gui/qt/shell/qt_modal.h"
#include "kernel/base/frontend/frontend.h"

// Asks the update question in an application-modal dialog and turns the chosen button into an
// answer code. qt_update_prompt drives it: it finds the owner, enters the modal state, runs the
// dialog and copies the box's state out only after OK. The radio buttons carry the answer codes as
// their group ids, so answer() reads the choice without a table.
qt_update_prompt_dialog::qt_update_prompt_dialog(int days, bool always_prompt, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OrvexUpdatePrompt"));
    setWindowTitle(QStringLiteral("Check for Updates"));
    setWindowModality(Qt::ApplicationModal);
    // No close button: OK is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(
        QStringLiteral("It has been %1 days since you last checked for updates.  Would you like to check now?")
            .arg(days),
        this);
    question->setObjectName(QStringLiteral("UpdatePromptQuestion"));
    question->setWordWrap(true);
    layout->addWidget(question);
    choices_ = new QButtonGroup(this);
    // Indexed by the GUI_UPDATE_* ids in the loop below, so the texts must stand in the order of
    // those constants, which must lie within 0 to 3.
    const QString texts[] = {QStringLiteral("&Check for updates now"),
                             QStringLiteral("Check &next time Orvex is launched"),
                             QStringLiteral("C&heck in %1 days").arg(days),
                             QStringLiteral("&Disable automatic update checking")};
    for (int id = GUI_UPDATE_CHECK_NOW; id <= GUI_UPDATE_DISABLE; id++) {
        auto* b = new QRadioButton(texts[id], this);
        choices_->addButton(b, id);
        layout->addWidget(b);
    }
    choices_->button(GUI_UPDATE_CHECK_NOW)->setChecked(true);
    always_ = new QCheckBox(QStringLiteral("Always prompt before checking for updates"), this);
    always_->setChecked(always_prompt);
    layout->addWidget(always_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);
    choices_->button(GUI_UPDATE_CHECK_NOW)->setFocus(Qt::OtherFocusReason);
}

int qt_update_prompt_dialog::answer() const
{
    const int id = choices_->checkedId();
    // checkedId() is -1 when no button is checked; that counts as the choice the constructor
    // ticks.
    return id < 0 ? GUI_UPDATE_CHECK_NOW : id;
}

bool qt_update_prompt_dialog::always_prompt() const
{
    return always_->isChecked();
}

void qt_update_prompt_dialog::keyPressEvent(QKeyEvent* e)
{
    // QDialog would turn Escape into reject(). Other keys are passed on, so Enter still presses
    // the default OK button.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void qt_update_prompt_dialog::closeEvent(QCloseEvent* e)
{
    e->ignore();
}

int qt_update_prompt(int interval_days, int* always_prompt)
{
    QWidget* owner = qt_box_owner(nullptr);
    // Declared before the dialog and so destroyed after it: the modal state covers the dialog's
    // whole life and ends on both return paths.
    qt_box_modal modal(owner);
    // always_prompt must point to an int: any nonzero value ticks the box, and a ticked box comes
    // back as 1.
    qt_update_prompt_dialog dialog(interval_days, *always_prompt != 0, owner);
    // Only OK accepts; a dialog ended otherwise (the session ending) asks
    // again at the next start.
    if (dialog.exec() != QDialog::Accepted) return GUI_UPDATE_NEXT_TIME;
    *always_prompt = dialog.always_prompt() ? 1 : 0;
    return dialog.answer();
}
