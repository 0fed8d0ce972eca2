// The File and Log menus' dialogs and dropped files. Each turns the user's
// choice into one command line, queued whole (with its line end) or not at
// all; a file name that no quoting can carry is refused with a message.
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "gui/models/menus/close_check.h"
#include "gui/models/menus/file_commands.h"
#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/qt/menus/qt_file_menu.h"
#include "gui/qt/menus/qt_menus_parts.h"
#include "gui/qt/panes/cmdwin_link.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/open_dialog.h"
#include "gui/shell/startup_args.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/macro.h"
#include "kernel/output/logs.h"
#include "kernel/system/settings/settings.h"

namespace {

QPointer<QMainWindow> g_fm_frame;
QString g_last_dir;  // where the last of these dialogs ended

int box(const char* title, const std::string& text, int icon, int buttons)
{
    gui_task task{};
    task.title = title;
    task.content = text.c_str();
    task.icon = icon;
    task.buttons = buttons;
    return gui_task_dialog(&task);
}

void queue(int rc, const std::string& cmd)
{
    if (rc == FCMD_REFUSED) box("Orvex", fcmd_refused_text(), GUI_ICON_ERROR, GUI_BTN_OK);
    else if (rc == FCMD_OK) gui_queue_push_line(cmd.c_str(), 0);
}

bool data_changed()
{
    return ds_change_counter > 0;
}

bool ask_lose_data()
{
    return box("Warning", kFcmdDataChangedText, GUI_ICON_WARNING, GUI_BTN_YES | GUI_BTN_NO) ==
           GUI_ID_YES;
}

// A file dialog over the main window; *filter receives the index of the
// chosen filter.
std::string file_dialog(bool save, const char* title, const QStringList& filters,
                        const char* ext, int* filter = nullptr, bool confirm = true)
{
    return qt_file_choose(g_fm_frame, {save, title, filters, ext, nullptr, confirm}, filter);
}

// A line for the caller to submit, or queued when there is no place for it.
bool fm_give_line(int rc, const std::string& cmd, std::string* line)
{
    if (rc == FCMD_REFUSED) box("Orvex", fcmd_refused_text(), GUI_ICON_ERROR, GUI_BTN_OK);
    if (rc != FCMD_OK) return false;
    if (line) {
        *line = cmd;
        return true;
    }
    return gui_queue_push_line(cmd.c_str(), 0);
}

// File > Open (160): the main window's Open dialog, which opens the chosen
// file by its kind.
void open_data()
{
    qt_file_open(g_fm_frame);
}

void save_data_as() { gui_file_save_as_dta(g_fm_frame, nullptr); }

void save_data() { gui_file_save_dta(g_fm_frame, nullptr); }

// Save before exiting: 1 when the save line was queued.
int exit_save_data() { return gui_file_save_dta(g_fm_frame, nullptr) ? 1 : 0; }

void do_dialog()
{
    std::string path =
        file_dialog(false, "Select Batch File to Do", {"Do Files (*.do)", "All Files (*)"}, "do");
    if (path.empty()) return;
    std::string cmd;
    queue(fcmd_do(path, &cmd), cmd);
}

// File > Filename...: the chosen file's name, quoted, typed at the Command
// window's caret; nothing runs.
void insert_filename()
{
    const std::string path = file_dialog(
        false, "Choose File Name",
        {"Data Files (*.dta)", "Do Files (*.do)", "Ado Files (*.ado)", "Graph files (*.gph)", "All Files (*)"},
        "dta");
    if (path.empty()) return;
    std::string text;
    if (fcmd_insert_filename(path, &text) == FCMD_REFUSED) {
        box("Orvex", fcmd_refused_text(), GUI_ICON_ERROR, GUI_BTN_OK);
        return;
    }
    gui_cmdwin_insert_text(text.c_str());
}

void change_dir()
{
    QString dir = QFileDialog::getExistingDirectory(g_fm_frame, "Change Working Directory", g_last_dir,
                                                    QFileDialog::ShowDirsOnly |
                                                        QFileDialog::DontUseNativeDialog);
    if (dir.isEmpty()) return;
    std::string cmd;
    queue(fcmd_cd(dir.toStdString(), &cmd), cmd);
}

// A three-choice dialog of the Log menu, the first choice preselected: the
// chosen index, or -1 for Cancel. A non-empty detail is shown under the text.
int choice_dialog(const fcmd_choice_dialog& d, const std::string& detail)
{
    QDialog dlg(g_fm_frame);
    dlg.setObjectName(d.name);
    dlg.setWindowTitle(d.caption);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel(d.text, &dlg));
    if (!detail.empty()) layout->addWidget(new QLabel(QString::fromStdString(detail), &dlg));
    QRadioButton* radios[3];
    for (int i = 0; i < 3; i++) {
        radios[i] = new QRadioButton(d.choices[i], &dlg);
        layout->addWidget(radios[i]);
    }
    radios[0]->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted) return -1;
    for (int i = 0; i < 3; i++)
        if (radios[i]->isChecked()) return i;
    return -1;
}

// Shows a file in the Viewer, when the program has one.
void view_file(const std::string& path)
{
    std::string request;
    int rc = fcmd_view(path, &request);
    if (rc == FCMD_REFUSED) box("Orvex", fcmd_refused_text(), GUI_ICON_ERROR, GUI_BTN_OK);
    else if (g_gui_tools.viewer_new) g_gui_tools.viewer_new(request.c_str());
}

void log_begin()
{
    if (log_unnamed_state() != LOG_STATE_NONE) {
        box("Orvex", "Logging already on", GUI_ICON_ERROR, GUI_BTN_OK);
        return;
    }
    int filter = 0;
    // The dialog proposes "Untitled.qmrk" in the folder it opens on.
    qt_file_request req{true, "Begin logging Orvex output",
                        {"Formatted Log (*.qmrk)", "Log (*.log)", "All Files (*)"}, nullptr, nullptr, false};
    req.start = "Untitled.qmrk";
    std::string path = qt_file_choose(g_fm_frame, req, &filter);
    if (path.empty()) return;
    std::string option;
    if (QFileInfo::exists(QString::fromStdString(path))) {
        int choice = choice_dialog(kFcmdLogAppend, path);
        if (choice == 0) view_file(path);
        if (choice != 1 && choice != 2) return;
        option = choice == 1 ? ", append" : ", replace";
    }
    std::string cmd;
    queue(fcmd_log_begin(path, filter, option, &cmd), cmd);
}

// File > Log > Translate: the input and output files and the line width.
void translate_dialog()
{
    QDialog dlg(g_fm_frame);
    dlg.setObjectName("TranslateDialog");
    dlg.setWindowTitle("Translate File");
    auto* grid = new QGridLayout(&dlg);
    auto* in = new QLineEdit(&dlg);
    auto* out = new QLineEdit(&dlg);
    auto* width = new QLineEdit(QString::number(g_set.linesize), &dlg);
    in->setObjectName(QString::number(FCMD_TRANSLATE_INPUT));
    out->setObjectName(QString::number(FCMD_TRANSLATE_OUTPUT));
    width->setObjectName(QString::number(FCMD_TRANSLATE_WIDTH));
    in->setMaxLength(499);
    out->setMaxLength(499);
    width->setMaxLength(3);
    width->setValidator(new QIntValidator(0, 999, width));
    auto* browse_in = new QPushButton("&Browse...", &dlg);
    auto* browse_out = new QPushButton("&Browse...", &dlg);
    grid->addWidget(new QLabel("Input File:", &dlg), 0, 0);
    grid->addWidget(in, 0, 1);
    grid->addWidget(browse_in, 0, 2);
    grid->addWidget(new QLabel("Output File:", &dlg), 1, 0);
    grid->addWidget(out, 1, 1);
    grid->addWidget(browse_out, 1, 2);
    grid->addWidget(new QLabel("Line Width (characters):", &dlg), 2, 0);
    grid->addWidget(width, 2, 1);
    auto* buttons = new QDialogButtonBox(&dlg);
    QPushButton* go = buttons->addButton("&Translate", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    grid->addWidget(buttons, 3, 0, 1, 3);
    QObject::connect(browse_in, &QPushButton::clicked, [in] {
        std::string p = file_dialog(false, "Choose Input File Name",
                                    {"Formatted Log (*.qmrk)", "All Files (*)"}, "qmrk");
        if (!p.empty()) in->setText(QString::fromStdString(p));
    });
    QObject::connect(browse_out, &QPushButton::clicked, [out] {
        std::string p =
            file_dialog(true, "Choose Output File Name", {"Log (*.log)", "All Files (*)"}, "log");
        if (!p.empty()) out->setText(QString::fromStdString(p));
    });
    std::string cmd;
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(go, &QPushButton::clicked, [&] {
        std::string error;
        int field = 0;
        int rc = fcmd_translate(in->text().toStdString(), out->text().toStdString(),
                                width->text().toInt(), &cmd, &error, &field);
        if (rc == FCMD_ERROR) {
            box("Orvex", error, GUI_ICON_ERROR, GUI_BTN_OK);
            // The dialog stays open with the keyboard in the field to correct,
            // its text selected so that what is typed replaces it.
            if (auto* e = dlg.findChild<QLineEdit*>(QString::number(field))) {
                e->setFocus(Qt::OtherFocusReason);
                e->selectAll();
            }
            return;
        }
        if (rc == FCMD_REFUSED) {
            box("Orvex", fcmd_refused_text(), GUI_ICON_ERROR, GUI_BTN_OK);
            return;
        }
        g_set.linesize = width->text().toInt();
        dlg.accept();
    });
    in->setFocus();
    gui_frame_set_modal(g_fm_frame.data(), 1);
    int result = dlg.exec();
    gui_frame_set_modal(g_fm_frame.data(), 0);
    if (result == QDialog::Accepted) gui_queue_push_line(cmd.c_str(), 0);
}

void log_menu(int id)
{
    if (id == MID_LOG_TRANSLATE) {
        translate_dialog();
        return;
    }
    int state = log_unnamed_state();
    if (id == MID_LOG_BEGIN || (id == MID_LOG_BUTTON && state == LOG_STATE_NONE)) {
        log_begin();
        return;
    }
    if (id == MID_LOG_BUTTON) {
        // With a log open the button asks: view a snapshot, close, or
        // suspend (resume) it.
        int choice = choice_dialog(fcmd_log_options(state), "");
        if (choice == 0) {
            char file[LOG_FILE_BYTES] = "";
            log_macro_fn_value("query", file, sizeof file);
            if (*file) view_file(file);
            return;
        }
        if (choice < 0) return;
        id = choice == 1 ? MID_LOG_CLOSE : state == LOG_STATE_ON ? MID_LOG_SUSPEND : MID_LOG_RESUME;
    }
    std::string cmd, error;
    if (fcmd_log_change(id, state, &cmd, &error) == FCMD_OK) gui_queue_push_line(cmd.c_str(), 0);
    else if (!error.empty()) box("Orvex", error, GUI_ICON_ERROR, GUI_BTN_OK);
}

// "Save changes to data before exiting?" with Save, Don't Save and Cancel.
int exit_save_prompt()
{
    QMessageBox box(QMessageBox::Warning, "Exit Orvex", "Save changes to data before exiting?",
                    QMessageBox::NoButton, g_fm_frame);
    box.setObjectName("ExitSaveDialog");
    QPushButton* save = box.addButton("&Save", QMessageBox::AcceptRole);
    QPushButton* dont = box.addButton("&Don't Save", QMessageBox::DestructiveRole);
    box.addButton("Cancel", QMessageBox::RejectRole);
    box.setDefaultButton(save);
    QApplication::beep();
    box.exec();
    if (box.clickedButton() == save) return WCLOSE_SAVE;
    if (box.clickedButton() == dont) return WCLOSE_DONT_SAVE;
    return WCLOSE_CANCEL;
}

// Files dropped on the main frame, and its close request, which the close
// check turns into a queued exit (or refuses); the frame itself does not
// close on it.
class drop_filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::Close && obj == g_fm_frame) {
            // The arrangement is kept before the closing flag stops its saves.
            if (qt_main_frame* f = qt_frame()) f->save_layout();
            // An allowed close queues the exit, which ends the program; the
            // window stays open meanwhile, so that an exit refused because
            // the save failed leaves the data in a running program.
            wclose_request();
            e->ignore();
            return true;
        }
        if (e->type() == QEvent::DragEnter) {
            auto* d = static_cast<QDragEnterEvent*>(e);
            if (d->mimeData()->hasUrls()) {
                d->acceptProposedAction();
                return true;
            }
        } else if (e->type() == QEvent::Drop) {
            auto* d = static_cast<QDropEvent*>(e);
            std::vector<std::string> paths;
            for (const QUrl& u : d->mimeData()->urls())
                if (u.isLocalFile()) paths.push_back(u.toLocalFile().toStdString());
            Qt::KeyboardModifiers mods = d->modifiers();
            std::vector<std::string> refused;
            std::vector<std::string> lines =
                fcmd_drop(paths, mods & Qt::ShiftModifier, mods & Qt::ControlModifier,
                          data_changed(), ask_lose_data, &refused);
            for (const std::string& line : lines)
                if (!gui_queue_push_line(line.c_str(), 0)) break;
            if (!refused.empty()) box("Orvex", fcmd_refused_text(), GUI_ICON_ERROR, GUI_BTN_OK);
            d->acceptProposedAction();
            return true;
        }
        return QObject::eventFilter(obj, e);
    }
};

}  // namespace

// Qt's own kind of file dialog (tests can fill it, or hand in a stand-in),
// starting where the last of these dialogs ended.
std::string qt_file_choose(QWidget* owner, const qt_file_request& req, int* filter, qt_file_chooser choose)
{
    if (choose) return choose(owner, req, filter);
    QFileDialog dlg(owner, QString::fromUtf8(req.title));
    dlg.setObjectName("OrvexFileDialog");
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    if (!req.confirm) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.setAcceptMode(req.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(req.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The first of these dialogs starts in the working directory.
    dlg.setDirectory(g_last_dir.isEmpty() ? QDir::currentPath() : g_last_dir);
    dlg.setNameFilters(req.filters);
    if (req.start && *req.start) {
        const QFileInfo start(QString::fromUtf8(req.start));
        if (start.isAbsolute()) dlg.setDirectory(start.absolutePath());
        dlg.selectFile(start.fileName());
    }
    if (req.ext && *req.ext) dlg.setDefaultSuffix(QString::fromUtf8(req.ext));
    if (req.accept) dlg.setLabelText(QFileDialog::Accept, QString::fromUtf8(req.accept));
    bool ok = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    g_last_dir = dlg.directory().absolutePath();
    if (!ok) return "";
    if (filter) *filter = (int)req.filters.indexOf(dlg.selectedNameFilter());
    return dlg.selectedFiles().first().toStdString();
}

bool gui_file_new_dta(QWidget*, std::string* line)
{
    if (data_changed() && !gui_confirm_lose_data()) return false;
    return fm_give_line(FCMD_OK, "clear", line);
}

bool gui_file_open_dta(QWidget* owner, std::string* line, qt_file_chooser choose)
{
    const bool changed = data_changed();
    if (changed && !gui_confirm_lose_data()) return false;
    const char* accept = changed ? "Clear Current Data and Use New Data" : "Use New Data";
    const std::string path = qt_file_choose(owner, {false, "Open", {"Orvex Data (*.dta)"}, "dta", accept, true}, nullptr, choose);
    if (path.empty()) return false;
    std::string cmd;
    const int rc = fcmd_use(path, &cmd);
    return fm_give_line(rc, cmd, line);
}

bool gui_file_save_as_dta(QWidget* owner, std::string* line, qt_file_chooser choose)
{
    int filter = 0;
    const std::string path =
        qt_file_choose(owner,
                       {true, "Save Orvex Data File",
                        {"Orvex Data (*.dta)", "Orvex 9/10 Data (*.dta)", "All Files (*)"}, "dta", nullptr, true},
                       &filter, choose);
    if (path.empty()) return false;
    std::string cmd;
    const int rc = fcmd_save_as(path, filter, &cmd);
    return fm_give_line(rc, cmd, line);
}

bool gui_file_save_dta(QWidget* owner, std::string* line, qt_file_chooser choose)
{
    const char* fn = macro_find("S_FN");
    if (!fn || !*fn) {
        // Save As queues its own line: true then only for a caller that
        // asked for none.
        const bool queued = gui_file_save_as_dta(owner, nullptr, choose);
        return queued && !line;
    }
    std::string question = std::string("Overwrite existing file?\n") + fn;
    if (box("Orvex", question, GUI_ICON_QUESTION, GUI_BTN_YES | GUI_BTN_NO) != GUI_ID_YES) return false;
    std::string cmd;
    const int rc = fcmd_save(fn, &cmd);
    return fm_give_line(rc, cmd, line);
}

void qt_file_menu_install(QMainWindow* frame)
{
    g_fm_frame = frame;
    g_fcmd_env.quote = gui_quote_file_name;
    g_menu_targets.open_data = open_data;
    g_menu_targets.save_data = save_data;
    g_menu_targets.save_data_as = save_data_as;
    g_menu_targets.do_dialog = do_dialog;
    g_menu_targets.change_dir = change_dir;
    g_menu_targets.insert_filename = insert_filename;
    g_menu_targets.log_menu = log_menu;
    g_wclose_view.exit_save_prompt = exit_save_prompt;
    g_wclose_view.save_data = exit_save_data;
    frame->setAcceptDrops(true);
    frame->installEventFilter(new drop_filter(frame));
}
