// The Viewer's prompt dialogs: Keyword Search (documentation, net resources
// or all), Search Installed Programs, the command prompt, the download and
// update site prompts and the file to view, each remembering its text for
// the run; and the choosers behind their Browse buttons.
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/models/viewer/viewer_link.h"
#include "gui/qt/viewer/viewer_window.h"
#include "kernel/base/frontend/bridge.h"

namespace {

// The first limits what an edit holds, the second a path picked in the file chooser, so a chosen
// file path always fits the edit.
enum { PROMPT_MAX = 255, CHOSEN_PATH_MAX = 254 };

struct prompt_kind {
    int kind;             // link kind
    const char* object;   // the dialog's object name
    const char* caption;  // its title
    const char* label;    // the edit's label
    int browse;           // 0 none, 1 a file, 2 a folder
};
// The two keyword search kinds have no row here, as qt_viewer_dialog sends them to keyword_search.
// A new plain prompt needs a row here and a case in remembered; without the case it would share
// the keywords' text.
const prompt_kind kPrompts[] = {
    {VLK_ADO_D, "ADOSRCH", "Search Installed Programs", "Search for:", 0},
    {VLK_HELP_D, "COMMAND", "Orvex command", "Command:", 0},
    {VLK_NETFROM_D, "NETFROM", "Choose Download Site", "Site URL (or directory):", 2},
    {VLK_UPDATE_D, "UPDFROM", "Choose Official Update Site", "Site URL (or directory):", 2},
    {VLK_VIEW_D, "VIEW", "Choose File to View", "File or URL:", 1},
};

// Returns a pointer into the global texts, so writing through it is what makes an answer reappear
// the next time.
std::string* remembered(int kind)
{
    viewer_dialog_texts& t = g_viewer_dialog_texts;
    switch (kind) {
    case VLK_ADO_D: return &t.package;
    case VLK_HELP_D: return &t.command;
    // Both site prompts share one text: a site entered in one is offered in the other.
    case VLK_NETFROM_D: case VLK_UPDATE_D: return &t.site;
    case VLK_VIEW_D: return &t.file;
    default: return &t.keywords;
    }
}

// The cast relies on pane->view being a qt_viewer_view whenever it is set. The fallback may be
// null, and the dialog then has no parent.
QWidget* owner(viewer_pane* pane)
{
    if (pane && pane->view) return static_cast<qt_viewer_view*>(pane->view);
    return QApplication::activeWindow();
}

// Returns an empty string when cancelled, which the Browse handler takes as no change.
QString choose_view_file(QWidget* parent)
{
    QFileDialog d(parent, QStringLiteral("Choose File Name"));
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilters({QStringLiteral("QMRK Files (*.qmrk)"), QStringLiteral("Log Files (*.log)"),
                      QStringLiteral("Do Files (*.do)"), QStringLiteral("Ado Files (*.ado)"),
                      QStringLiteral("Text Files (*.txt)"),
                      QStringLiteral("Help Files (*.qvhlp *.ihlp)"), QStringLiteral("All Files (*)")});
    d.setDefaultSuffix(QStringLiteral("dta"));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().first().left(CHOSEN_PATH_MAX);
}

// On false, neither out nor scope has been written.
bool keyword_search(viewer_pane* pane, int kind, std::string* out, int* scope)
{
    viewer_dialog_texts& t = g_viewer_dialog_texts;
    // The net kind preselects net resources; the other kind keeps whatever preset was already set.
    t.scope_preset = kind == VLK_NET_D ? 1 : t.scope_preset;
    QDialog d(owner(pane));
    d.setObjectName(QStringLiteral("LOOKSRCH"));
    d.setWindowTitle(QStringLiteral("Keyword Search"));
    auto* col = new QVBoxLayout(&d);
    // Radio buttons with the same parent exclude one another by default, so no button group is
    // needed. Their order matters: indexes 0, 1 and 2 are returned as scopes 1, 2 and 3.
    QRadioButton* radios[3] = {new QRadioButton(QStringLiteral("Search &documentation and FAQs"), &d),
                               new QRadioButton(QStringLiteral("Search &net resources"), &d),
                               new QRadioButton(QStringLiteral("Search  &all"), &d)};
    for (QRadioButton* r : radios) col->addWidget(r);
    // Any preset other than 0 selects net resources; "all" is never preselected.
    radios[t.scope_preset == 0 ? 0 : 1]->setChecked(true);
    col->addWidget(new QLabel(QStringLiteral("Keywords:"), &d));
    auto* edit = new QLineEdit(QString::fromStdString(t.keywords), &d);
    edit->setMaxLength(PROMPT_MAX);
    edit->selectAll();
    col->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    col->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    edit->setFocus();
    // Blank keywords count as a cancel. Trimming serves only this test: " mean " is stored and
    // returned with its blanks.
    const bool ok = d.exec() == QDialog::Accepted && !edit->text().trimmed().isEmpty();
    if (!ok) return false;
    t.keywords = edit->text().toStdString();
    *out = t.keywords;
    *scope = radios[0]->isChecked() ? 1 : radios[1]->isChecked() ? 2 : 3;
    // The preset lasts for one accepted search, so the next plain search starts at documentation
    // again.
    t.scope_preset = 0;
    return true;
}

}  // namespace

// Runs the prompt for a link kind and returns true only with a usable answer in out. Only the two
// keyword kinds write scope.
bool qt_viewer_dialog(viewer_pane* pane, int kind, std::string* out, int* scope)
{
    if (kind == VLK_NET_D || kind == VLK_SEARCH_D) return keyword_search(pane, kind, out, scope);
    const prompt_kind* k = nullptr;
    for (const prompt_kind& p : kPrompts)
        if (p.kind == kind) k = &p;
    // A kind without a row in the table fails here, before any dialog is shown.
    if (!k) return false;
    std::string* text = remembered(kind);
    QDialog d(owner(pane));
    d.setObjectName(QString::fromUtf8(k->object));
    d.setWindowTitle(QString::fromUtf8(k->caption));
    auto* col = new QVBoxLayout(&d);
    col->addWidget(new QLabel(QString::fromUtf8(k->label), &d));
    auto* row = new QHBoxLayout();
    auto* edit = new QLineEdit(QString::fromStdString(*text), &d);
    edit->setMaxLength(PROMPT_MAX);
    edit->selectAll();
    row->addWidget(edit, 1);
    if (k->browse) {
        auto* browse = new QPushButton(QStringLiteral("&Browse..."), &d);
        browse->setObjectName(QStringLiteral("Browse"));
        row->addWidget(browse);
        // The dialog is the connection's context and the handler runs only while exec does, so
        // capturing the local dialog by reference holds. k points into the static table.
        QObject::connect(browse, &QPushButton::clicked, &d, [&d, edit, k] {
            const QString chosen = k->browse == 1 ? choose_view_file(&d)
                                                  : QFileDialog::getExistingDirectory(&d, QStringLiteral("Select a folder:"));
            // A cancelled chooser leaves what was typed in place.
            if (!chosen.isEmpty()) edit->setText(chosen);
        });
    }
    col->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    col->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    edit->setFocus();
    // The main frame stays modal while the file prompt is up.
    if (kind == VLK_VIEW_D) gui_frame_set_modal(nullptr, 1);
    const bool accepted = d.exec() == QDialog::Accepted;
    // The result is held in a variable so that this release runs on both OK and Cancel, matching
    // the earlier call before any return.
    if (kind == VLK_VIEW_D) gui_frame_set_modal(nullptr, 0);
    if (!accepted) return false;
    // What is remembered is the converted answer, not the raw text. An empty one counts as a
    // cancel and leaves the earlier remembered text unchanged.
    const std::string answer = vlink_dialog_answer(edit->text().toStdString());
    if (answer.empty()) return false;
    *text = answer;
    *out = answer;
    return true;
}
