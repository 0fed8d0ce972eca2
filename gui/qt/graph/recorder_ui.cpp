// The graph recorder's dialog and Play pop-up.
#include "gui/qt/graph/recorder_ui.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/models/graph/recorder_model.h"

namespace {

// Puts Qt dialogs behind the recorder model's callbacks and fills the Play menu from the
// recordings folder. qt_ge_recorder_ui_install() stores the owner window and sets the callbacks in
// g_rec_ui, which then open their boxes over that owner. The owner is held by a QPointer, so once
// that window is destroyed the boxes open without a parent.
QPointer<QWidget> g_owner;

// Blocks until the dialog closes; on cancel *name keeps its old value.
bool ask_name(const std::string& title, std::string* name)
{
    qt_ge_save_recording dlg(QString::fromStdString(title), g_owner);
    if (dlg.exec() != QDialog::Accepted) return false;
    *name = dlg.name().toStdString();
    return true;
}

// Null or empty lines after the first are skipped, so l2 to l4 are optional while l1 is not. Any
// answer but Yes counts as no.
bool ask_yes_no(const char* l1, const char* l2, const char* l3, const char* l4)
{
    QString text = QString::fromUtf8(l1);
    for (const char* l : {l2, l3, l4})
        if (l && *l) text += "\n" + QString::fromUtf8(l);
    return QMessageBox::question(g_owner, QStringLiteral("Orvex"), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void error_box(const char* caption, const std::string& text)
{
    QMessageBox::critical(g_owner, QString::fromUtf8(caption), QString::fromStdString(text));
}

}  // namespace

qt_ge_save_recording::qt_ge_save_recording(const QString& title, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(title);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Recording name:"), this));
    edit_ = new QLineEdit(this);
    lay->addWidget(edit_);
    auto* row = new QHBoxLayout;
    browse_ = new QPushButton(QStringLiteral("Browse..."), this);
    browse_->setToolTip(QStringLiteral("Save recording in a specified location (recording will not "
                                       "appear in the playlist of the Play menu)."));
    save_ = new QPushButton(QStringLiteral("Save"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    save_->setDefault(true);
    // The field starts empty, so Save starts disabled; the textChanged handler below then follows
    // the text.
    save_->setEnabled(false);
    row->addWidget(browse_);
    row->addStretch(1);
    row->addWidget(save_);
    row->addWidget(cancel);
    lay->addLayout(row);
    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString& t) { save_->setEnabled(!t.isEmpty()); });
    connect(save_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse_, &QPushButton::clicked, this, [this] {
        const QString p = QFileDialog::getSaveFileName(
            this, QStringLiteral("Save Graph Recording"), QString(),
            QStringLiteral("Graph Recording files (*.grec);;All Files (*)"));
        // The chosen path only replaces the text; the dialog stays open and name() returns that
        // path after Save. A cancelled file dialog gives an empty string and the typed name stays.
        if (!p.isEmpty()) edit_->setText(p);
    });
}

QString qt_ge_save_recording::name() const { return edit_->text(); }

void qt_ge_fill_play_menu(QMenu* menu, const std::function<graph_device_context*()>& active)
{
    menu->clear();
    const std::vector<rec_entry> entries = rec_play_entries(rec_folder(), &g_rec_list, &g_rec_last);
    for (const rec_entry& e : entries) {
        if (e.group && !menu->actions().isEmpty()) menu->addSeparator();
        QAction* a = menu->addAction(QString::fromStdString(e.caption));
        if (!e.tooltip.empty()) a->setToolTip(QString::fromStdString(e.tooltip));
        const int id = e.command;
        // The entry keeps its own copies of id and active, because e and the caller's function may
        // be gone when it is chosen. The graph is asked for at that moment, and nothing plays when
        // there is none.
        QObject::connect(a, &QAction::triggered, menu, [id, active, menu] {
            graph_device_context* w = active ? active() : nullptr;
            if (!w) return;
            if (id == REC_CMD_BROWSE) {
                const QString p = QFileDialog::getOpenFileName(
                    menu->parentWidget(), QStringLiteral("Play Recording"), QString(),
                    QStringLiteral("Graph Recording files (*.grec);;All Files (*)"));
                if (!p.isEmpty()) rec_play_path(w, p.toStdString());
                return;
            }
            rec_command(w, 1, id);
        });
    }
}

void qt_ge_recorder_ui_install(QWidget* owner)
{
    g_owner = owner;
    g_rec_ui.ask_name = ask_name;
    g_rec_ui.ask_yes_no = ask_yes_no;
    g_rec_ui.error = error_box;
}
