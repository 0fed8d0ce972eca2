// The SEM Builder's text dialog on Qt.
#include "gui/qt/sem/sem_text_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/models/sem/sem_names.h"

namespace {

// The dialog's size: 232 x 105 dialog units of an 8-point font.
enum { SEM_TEXT_DLG_W = 348, SEM_TEXT_DLG_H = 171 };

}  // namespace

void gui_sem_text_dialog(graph_device_context* rec, bool modify, int x, int y, QWidget* parent)
{
    if (!rec) return;
    QDialog dlg(parent);
    dlg.setObjectName("sem_text_dialog");
    dlg.setWindowTitle(modify ? "Modify text" : "Add text");
    dlg.resize(SEM_TEXT_DLG_W, SEM_TEXT_DLG_H);
    auto* edit = new QPlainTextEdit(&dlg);
    edit->setObjectName("sem_text_edit");
    // Enter is a line break; Tab goes on to the buttons, so that the
    // keyboard reaches OK and no tab character gets into the text.
    edit->setTabChangesFocus(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    if (modify) edit->setPlainText(QString::fromStdString(sem_text_from_model(sem_selected_text())));
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
        // a text the line cannot carry is refused with a message and the
        // dialog stays open
        if (gui_sem_text_ok(rec, modify, x, y, edit->toPlainText().toStdString())) dlg.accept();
    });
    edit->setFocus();
    dlg.exec();
}
