// The Do-file Editor frames: documents in tabs, opening, saving with its
// prompts, closing, placement, execution, and the entries through which the
// rest of the program reaches the editors.
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <Qsci/qsciprinter.h>

#include <algorithm>

#include "gui/models/doeditor/do_classifiers.h"
#include "gui/models/doeditor/doedit_exec.h"
#include "gui/models/doeditor/doedit_settings.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/shell/modal_state.h"
#include "gui/models/sem/sem_doc.h"
#include "gui/models/shell/recent_list.h"
#include "gui/qt/doeditor/qt_do_lexer.h"
#include "gui/qt/doeditor/qt_doeditor.h"
#include "gui/qt/menus/qt_cust_sheet.h"
#include "gui/qt/menus/qt_menu_mark.h"
#include "gui/qt/shell/qt_front.h"
#include "gui/qt/shell/qt_modal.h"
#include "gui/qt/shell/time_notes.h"
#include "graphics/editor/ge_frame.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "net/viewer/viewer_hooks.h"
#include "platform/prefs.h"

namespace {

using sci = QsciScintillaBase;

// Holds plain pointers and owns nothing: a frame adds itself in its constructor and takes itself
// out in its destructor. The order matters to callers, since doedit_titles hands out titles in
// this order, doedit_pick and doedit_print_at take an index into it, and back() is the editor
// opened last.
std::vector<qt_doedit_frame*> g_frames;  // in the order they were opened
// One list across all frames, so that a file open in any window can be found. make_view adds each
// view, and the view's destroyed signal takes it out again.
std::vector<qt_doedit_view*> g_views;    // of all frames
const char kFrameTitle[] = "Do-file Editor";

// The MDI child of one document: closing the tab asks about unsaved changes.
class qt_doedit_child : public QMdiSubWindow {
public:
    qt_doedit_child(qt_doedit_frame* f, qt_doedit_view* v) : frame_(f), view_(v) {}
    // Set by the frame's closeEvent once the frame's own questions have been answered, so that a
    // child closed from then on does not ask about the same document a second time.
    bool frame_closing = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // The prompt returns 0 on Cancel, and also when an untitled document was to be saved but
        // got no file. Ignoring the event then keeps the tab and its text.
        if (!frame_closing && !frame_->save_prompt(view_, false)) {
            e->ignore();
            return;
        }
        QMdiSubWindow::closeEvent(e);
    }

private:
    qt_doedit_frame* frame_;
    qt_doedit_view* view_;
};

// A message box of the editor (Yes, No, Cancel as asked), shown over the
// editor's window that owns it: the GUI_ID_* answer.
int ask(QWidget* owner, const std::string& text, int buttons)
{
    // Value-initialised, so the fields not set below are zero. The content pointer borrows the
    // caller's string, which outlives the call because the box is answered before this function
    // returns.
    gui_task t{};
    t.owner = owner ? owner->window() : nullptr;
    t.title = "Orvex";
    t.content = text.c_str();
    t.buttons = buttons;
    t.icon = GUI_ICON_QUESTION;
    return gui_task_dialog(&t);
}

// Gives one spelling per file, with links and ".." resolved, so that two routes to the same file
// compare equal. Qt returns an empty canonical path for a file that does not exist; the absolute
// path stands in for it then.
QString canonical(const QString& file)
{
    QFileInfo fi(file);
    QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

// The Qt filter text of the Open dialog's pairs ("text|pattern|...").
QStringList open_filters()
{
    // Text and pattern alternate. The loop steps by two and needs both halves, so a last part
    // without a partner is dropped.
    QStringList parts = QString(doedit_open_filter()).split('|', Qt::SkipEmptyParts);
    QStringList out;
    for (int k = 0; k + 1 < parts.size(); k += 2) {
        QString pat = parts[k + 1];
        pat.replace(';', ' ');
        // Qt reads the patterns from the parentheses, separated by spaces. The pair "Text
        // (*.a)|*.a;*.b" has its own parenthesis cut off and becomes "Text (*.a *.b)".
        out << parts[k].section('(', 0, 0).trimmed() + " (" + pat.simplified() + ")";
    }
    return out;
}

void track_frame(qt_doedit_frame* f) { qt_modal_track(f, MODAL_KIND_OTHER); }

}  // namespace

// This is the live list, not a copy: opening or closing a document changes it, so a caller must
// not do either while iterating over it.
const std::vector<qt_doedit_view*>& qt_doedit_views() { return g_views; }

qt_doedit_frame::qt_doedit_frame()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("DoEditor");
    setAcceptDrops(true);
    mdi_ = new QMdiArea(this);
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setTabsClosable(true);
    mdi_->setTabsMovable(true);
    mdi_->setDocumentMode(true);
    // The tabs never take the keyboard: a click on one activates its
    // document, whose view has it. A window activated with no widget focused
    // (a box disabled them while it was up) then gives it to a view, where
    // typing lands, rather than to the tabs, which would drop it.
    if (QTabBar* tabs = mdi_->findChild<QTabBar*>()) tabs->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(mdi_);
    position_ = new QLabel("Ln 0, Col 0", this);
    overwrite_ = new QLabel(this);
    statusBar()->addPermanentWidget(position_);
    statusBar()->addPermanentWidget(overwrite_);
    g_frames.push_back(this);
    // Has to come before the connection below. That handler runs update_commands, which uses
    // act_execute_, act_run_ and act_bottom_ without a null check, and build_menus is what sets
    // them. The labels that show_position writes to exist by now for the same reason.
    build_menus();
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        // The signal also comes with null, when no child is active any more. Keeping the previous
        // child then lets active_view still name a document while another window is in front.
        if (w) last_child_ = w;
        update_title();
        update_commands();
        show_position();
    });
    track_frame(this);
}

qt_doedit_frame::~qt_doedit_frame()
{
    // The frame leaves the list before the modal state is rebuilt, so nothing that walks g_frames
    // from here on meets a half-destroyed window.
    g_frames.erase(std::remove(g_frames.begin(), g_frames.end(), this), g_frames.end());
    qt_modal_rebuild();
}

// Builds a new vector on each call, so a loop over it keeps its footing while prompts and saves
// activate other tabs.
std::vector<qt_doedit_view*> qt_doedit_frame::views() const
{
    std::vector<qt_doedit_view*> out;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* v = qobject_cast<qt_doedit_view*>(w->widget())) out.push_back(v);
    return out;
}

qt_doedit_view* qt_doedit_frame::active_view() const
{
    // While the frame is not the active window the area reports no active
    // child: the one activated last stands for it.
    QMdiSubWindow* w = mdi_->activeSubWindow();
    if (!w) w = mdi_->currentSubWindow();
    // The remembered child may have been closed since, so it is looked up in the area's list
    // before it is used.
    if (!w && last_child_ && mdi_->subWindowList().contains(last_child_)) w = last_child_;
    // The last resort is the last child in the area's list. The result is therefore null only if
    // the frame has no document, or if the chosen child holds some other widget.
    if (!w && !mdi_->subWindowList().isEmpty()) w = mdi_->subWindowList().back();
    return w ? qobject_cast<qt_doedit_view*>(w->widget()) : nullptr;
}

void qt_doedit_frame::activate_view(qt_doedit_view* v)
{
    if (!v || !v->child()) return;
    // Recorded before the area is told, so active_view already has the right fallback if the area
    // does not make the child active at once.
    last_child_ = v->child();
    mdi_->setActiveSubWindow(v->child());
    // A frame that is not the active window (its Open dialog has just
    // closed) brings the document it had forward again when it is active
    // once more: the area would bring back the one that had the keyboard.
    if (!isActiveWindow()) pending_ = v->child();
    v->setFocus();
    update_title();
    update_commands();
}

void qt_doedit_frame::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || !pending_) return;
    // After the area's own handling of the activation.
    QTimer::singleShot(0, this, [this] {
        // Taken and cleared first, so one request is served once, even if several activation
        // changes queued a timer. The child may have closed between the request and the timer,
        // hence the check against the list.
        QMdiSubWindow* w = pending_;
        pending_ = nullptr;
        if (!w || !mdi_->subWindowList().contains(w)) return;
        mdi_->setActiveSubWindow(w);
        if (w->widget()) w->widget()->setFocus();
    });
}

// Builds a view inside its child window but does not put the child into the area; the caller does
// that. open_path relies on this: it loads the file first and can drop the pair without a tab ever
// having appeared.
qt_doedit_view* qt_doedit_frame::make_view()
{
    auto* v = new qt_doedit_view(this);
    auto* child = new qt_doedit_child(this, v);
    child->setWidget(v);
    child->setAttribute(Qt::WA_DeleteOnClose);
    v->set_child(child);
    g_views.push_back(v);
    // Runs when the view is deleted by whichever route, a closed tab, a failed load or a dying
    // frame. By the time destroyed is emitted the derived parts of the object are gone, so the
    // pointer may only be compared here, not called through.
    connect(v, &QObject::destroyed, [v] {
        g_views.erase(std::remove(g_views.begin(), g_views.end(), v), g_views.end());
    });
    connect(v, &QsciScintilla::cursorPositionChanged, this, [this] { show_position(); });
    connect(v, &QsciScintilla::selectionChanged, this, [this] { update_commands(); });
    connect(v, &QsciScintilla::textChanged, this, [this] { update_commands(); });
    return v;
}

// The document gets a title but no path, and an empty path is what marks it as untitled elsewhere:
// saving then asks for a name, execution may go through a temporary file, and the first file
// opened may take its place.
qt_doedit_view* qt_doedit_frame::new_document()
{
    qt_doedit_view* v = make_view();
    QMdiSubWindow* child = v->child();
    mdi_->addSubWindow(child);
    v->set_title(doedit_next_untitled());
    child->showMaximized();
    activate_view(v);
    v->setFocus();
    update_commands();
    return v;
}

qt_doedit_view* gui_doedit_new_document(qt_doedit_frame* f) { return f ? f->new_document() : nullptr; }

// The position is a byte offset into the active document, not a count of characters, and the text
// ends at its first NUL. Without a document nothing happens.
void qt_doedit_frame::insert_text(long position, const char* text)
{
    qt_doedit_view* v = active_view();
    if (v) v->SendScintilla(sci::SCI_INSERTTEXT, (unsigned long)position, text);
}

void gui_doedit_insert_text(qt_doedit_frame* f, long position, const char* text)
{
    if (f) f->insert_text(position, text);
}

// An editor window brought to the front (restored when minimised).
static void doedit_forward(qt_doedit_frame* f)
{
    if (f->isMinimized()) f->showNormal();
    f->show();
    f->raise();
    f->activateWindow();
}

// A document already open anywhere is brought forward instead of opened again
// (paths compared exactly after both are made canonical).
static bool doedit_find_open(qt_doedit_frame* here, const QString& file, qt_doedit_view** found)
{
    const QString want = canonical(file);
    for (qt_doedit_view* v : g_views) {
        // Untitled documents have no file to compare and are passed over.
        if (v->path().isEmpty() || canonical(v->path()) != want) continue;
        qt_doedit_frame* f = v->frame();
        f->activate_view(v);
        // A match in the calling frame needs only its tab switched. With a null here, as
        // doedit_open_entry passes, the match's window is always brought to the front.
        if (f != here) doedit_forward(f);
        *found = v;
        return true;
    }
    return false;
}

// The frame's one document when it is the untitled one it started with and
// still holds nothing: the first file opened in the frame takes its place.
static qt_doedit_view* doedit_blank_start(const qt_doedit_frame* f)
{
    const std::vector<qt_doedit_view*> vs = f->views();
    // With two documents open nothing is replaced, even if both are blank.
    if (vs.size() != 1) return nullptr;
    qt_doedit_view* v = vs[0];
    return v->path().isEmpty() && !v->is_modified() && v->length() == 0 ? v : nullptr;
}

// Returns the view that now shows the file, whether it was already open in some frame or has just
// been loaded, and null if loading failed. The path and title are set only after a successful
// load.
qt_doedit_view* qt_doedit_frame::open_path(const QString& file)
{
    qt_doedit_view* found = nullptr;
    if (doedit_find_open(this, file, &found)) return found;
    // Looked up before the new child joins the area. After addSubWindow the frame holds two
    // documents, and the check for a lone blank one would find none.
    qt_doedit_view* blank = doedit_blank_start(this);
    const qt_note_clock::time_point t0 = qt_note_clock::now();
    qt_doedit_view* v = make_view();
    QMdiSubWindow* child = v->child();
    v->opening = true;
    if (!v->load_file(file)) {
        // The child owns the view, so this deletes both, and the destroyed handler takes the view
        // out of g_views. The frame's blank document has not been touched and stays.
        delete child;
        gui_message_box(0, ("File not found: " + file.toStdString()).c_str(), 0);
        return nullptr;
    }
    v->set_path(canonical(file));
    v->set_title(QFileInfo(file).fileName().toStdString());
    mdi_->addSubWindow(child);
    child->showMaximized();
    activate_view(v);
    v->opening = false;
    v->line_margin(true);
    // The whole file is coloured and folded at once, so every fold header
    // is known from the start.
    v->SendScintilla(sci::SCI_COLOURISE, 0L, -1L);
    v->SendScintilla(sci::SCI_SCROLLCARET);
    if (qt_time_notes_on()) {
        qt_time_note("doedit opened", qt_ms_since(t0));
        qt_time_note_after_paint(v->viewport(), "doedit open painted", t0);
    }
    // Uses the canonical path set above, so the list gets one spelling of the file however it was
    // named when opened.
    gui_recent_add(&g_doedit_recent, v->path().toStdString());
    // The blank document is closed only now that its replacement is in place, so the frame is not
    // left without a document. It is unmodified, so save_prompt lets it go without a question.
    if (blank && blank->child()) blank->child()->close();
    // Closing the blank tab can move the activation, so the new document is brought forward once
    // more.
    activate_view(v);
    update_commands();
    return v;
}

// Returns how many files went in. The first file that cannot be opened, or that is empty, ends the
// command; files inserted before it stay in the document.
int qt_doedit_frame::insert_files(const QStringList& files)
{
    qt_doedit_view* v = active_view();
    if (!v) return 0;
    int done = 0;
    for (const QString& file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) break;
        const QByteArray data = f.readAll();
        // A file without a line stops the command; every line goes in with
        // a line feed, before what a previous file put at the caret.
        if (data.isEmpty()) break;
        QByteArray text;
        for (QByteArray line : data.split('\n')) {
            if (line.endsWith('\r')) line.chop(1);
            text += line + '\n';
        }
        // Splitting a text that ends in a line feed yields one empty piece at the end, which added
        // a line feed too many. "a\r\nb\r\n" becomes "a\nb\n\n" and is cut to "a\nb\n". "a\r\nb"
        // has no such piece and also gives "a\nb\n".
        if (data.endsWith('\n')) text.chop(1);
        const long at = v->SendScintilla(sci::SCI_GETCURRENTPOS);
        // Inserting at the caret leaves the caret in front of the new text, so the next file is
        // inserted at the same offset.
        v->SendScintilla(sci::SCI_INSERTTEXT, (unsigned long)at, text.constData());
        done++;
    }
    return done;
}

void qt_doedit_frame::insert_file_dialog()
{
    QFileDialog dlg(this, "Insert File", open_dir_);
    dlg.setObjectName("DoEditorInsertDialog");
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setFileMode(QFileDialog::ExistingFiles);
    dlg.setNameFilters(open_filters());
    // The modal state is raised around the dialog and the insertion, and lowered on the way out
    // whatever the answer. Each raising call in this class is paired with a lowering one, so a new
    // early return must not slip in between.
    qt_modal_set(this, true, true, false);
    if (dlg.exec() == QDialog::Accepted) insert_files(dlg.selectedFiles());
    qt_modal_set(this, false, true, false);
}

void qt_doedit_frame::open_dialog()
{
    const QString cwd = QDir::currentPath();
    QFileDialog dlg(this, "Open", open_dir_);
    dlg.setObjectName("DoEditorOpenDialog");
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setFileMode(QFileDialog::ExistingFiles);
    QStringList filters = open_filters();
    dlg.setNameFilters(filters);
    // The index comes from an earlier dialog and is checked against the present list, since -1
    // means that no entry matched.
    if (open_filter_ >= 0 && open_filter_ < filters.size()) dlg.selectNameFilter(filters[open_filter_]);
    qt_modal_set(this, true, true, false);
    const bool ok = dlg.exec() == QDialog::Accepted;
    qt_modal_set(this, false, true, false);
    // The working directory is put back on Cancel as well as on acceptance, so browsing in the
    // dialog cannot change where relative paths lead for the rest of the program.
    QDir::setCurrent(cwd);
    if (!ok) return;
    // Each file goes through open_path on its own, so one that fails to load does not stop the
    // others.
    for (const QString& f : dlg.selectedFiles()) open_path(f);
    // The filter and the folder are remembered only after an accepted dialog; a cancelled one
    // leaves the previous choice for next time.
    open_filter_ = (int)filters.indexOf(dlg.selectedNameFilter());
    open_dir_ = dlg.directory().absolutePath();
}

// Returns the chosen file, or an empty string if the dialog is cancelled. It writes nothing
// itself: do_save does that with the result.
QString qt_doedit_frame::save_as_dialog(qt_doedit_view* v)
{
    QStringList filters;
    for (int k = 1; k <= DOEDIT_SAVE_FILTERS; k++) filters << doedit_save_filter_text(k);
    for (;;) {
        QFileDialog dlg(v, "Save Orvex Do-File");
        dlg.setObjectName("DoEditorSaveDialog");
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        // The dialog's own overwrite question is off because it would test the name as typed,
        // while the file written is the one doedit_save_name returns. The test further down uses
        // that final name.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setNameFilters(filters);
        if (!v->path().isEmpty()) dlg.selectFile(v->path());
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
        // Save filters count from 1, list positions from 0. A filter that is not in the list gives
        // -1 + 1 = 0, and the call below then falls back to filter 1.
        const int filter = (int)filters.indexOf(dlg.selectedNameFilter()) + 1;
        const std::string name =
            doedit_save_name(dlg.selectedFiles().first().toStdString(), filter > 0 ? filter : 1);
        const QString file = QString::fromStdString(name);
        if (!QFileInfo::exists(file)) return file;
        // Any answer but Yes goes round the loop and shows a fresh dialog, so the user can pick
        // another name or cancel there.
        if (ask(v, "The file " + name + " already exists. Do you want to replace it?",
                GUI_BTN_YES | GUI_BTN_NO) == GUI_ID_YES)
            return file;
    }
}

// Writes the document to the given file, or to one asked for if the name is empty. False means
// cancelled or not written, and the path and title are then unchanged. The caller must set
// add_to_recent first, because the value left from an earlier save would otherwise decide.
bool qt_doedit_frame::do_save(qt_doedit_view* v, const QString& file)
{
    QString target = file;
    if (target.isEmpty()) target = save_as_dialog(v);
    if (target.isEmpty()) return false;
    if (!v->save_file(target)) return false;
    // Compared after the write, when the file exists and its canonical path can be resolved.
    // Saving in place changes neither path nor title.
    if (v->path() != canonical(target)) {
        v->set_path(canonical(target));
        v->set_title(QFileInfo(target).fileName().toStdString());
    }
    if (v->add_to_recent) gui_recent_add(&g_doedit_recent, v->path().toStdString());
    update_commands();
    return true;
}

bool qt_doedit_frame::do_file_save(qt_doedit_view* v)
{
    if (!v->path().isEmpty()) {
        v->add_to_recent = 0;
        return do_save(v, v->path());
    }
    // The name is asked for here rather than in do_save, so add_to_recent is set only once there
    // is a file to save to. do_save then gets a name and does not ask again.
    const QString file = save_as_dialog(v);
    if (file.isEmpty()) return false;
    v->add_to_recent = 1;
    return do_save(v, file);
}

bool qt_doedit_frame::save_active()
{
    qt_doedit_view* v = active_view();
    // False covers both a failed or cancelled save and a document with nothing to save.
    if (!v || !v->is_modified()) return false;
    qt_modal_set(this, true, true, false);
    const bool ok = do_file_save(v);
    qt_modal_set(this, false, true, false);
    return ok;
}

bool qt_doedit_frame::save_as_active()
{
    qt_doedit_view* v = active_view();
    if (!v) return false;
    qt_modal_set(this, true, true, false);
    v->add_to_recent = 0;
    const bool ok = do_save(v, QString());
    qt_modal_set(this, false, true, false);
    return ok;
}

// Stops at the first save that fails or is cancelled; documents saved before that stay saved. If
// nothing is modified the result is true.
bool qt_doedit_frame::save_all()
{
    qt_modal_set(this, true, true, false);
    bool ok = true;
    for (qt_doedit_view* v : views()) {
        if (!v->is_modified()) continue;
        // Brought forward first, so that a name dialog for an untitled document appears over the
        // text it is about.
        activate_view(v);
        if (!(ok = do_file_save(v))) break;
    }
    qt_modal_set(this, false, true, false);
    return ok;
}

// Returns 1 if the document may close and 0 if it must stay. With from_frame set, the caller
// already holds the modal state for the whole round of questions, so it is not raised again for
// each view.
int qt_doedit_frame::save_prompt(qt_doedit_view* v, bool from_frame)
{
    if (!v || !v->is_modified()) return 1;
    if (!from_frame) gui_frame_set_modal(v, 1);
    int answer = 1;
    const std::string title = doedit_title_mark(v->title(), false);
    switch (ask(v, "The file " + title + " has been modified. Do you want to save changes?",
                GUI_BTN_YES | GUI_BTN_NO | GUI_BTN_CANCEL)) {
    case GUI_ID_YES:
        if (!v->path().isEmpty()) {
            v->add_to_recent = 0;
            do_save(v, v->path());
        } else {
            v->add_to_recent = 1;
            do_save(v, QString());
            // do_save fills in the path only after a successful write, so a path that is still
            // empty means the dialog was cancelled or the write failed. The document then stays
            // open.
            answer = v->path().isEmpty() ? 0 : 1;
        }
        break;
    case GUI_ID_NO:
        break;
    // Takes in Cancel and every answer other than Yes and No, so an unexpected result keeps the
    // document rather than dropping it.
    default:
        answer = 0;
        break;
    }
    if (!from_frame) gui_frame_set_modal(v, 0);
    return answer;
}

bool qt_doedit_frame::ask_save_all()
{
    // Closed from the editor, its questions belong to it; closed by exit
    // from the main window, they belong to the main window, which gets the
    // keyboard back afterwards.
    QWidget* asker = isActiveWindow() ? this : nullptr;
    qt_modal_set(asker, true, true, false);
    bool ok = true;
    for (qt_doedit_view* v : views()) {
        activate_view(v);
        if (!(ok = save_prompt(v, true))) break;
    }
    qt_modal_set(asker, false, true, false);
    return ok;
}

void qt_doedit_frame::closeEvent(QCloseEvent* e)
{
    // The search dialog goes first, before any question.
    if (find_) {
        find_->close();
        delete find_;
    }
    // close_answered_frames sets answered after a round of questions over all editors, and this
    // frame then does not ask again.
    if (!answered && !ask_save_all()) {
        e->ignore();
        return;
    }
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* c = dynamic_cast<qt_doedit_child*>(w)) c->frame_closing = true;
    // The placement of the last closed frame is the one saved.
    doedit_settings* s = gui_doedit_settings();
    // Its place is the window frame's (title bar included), its size the
    // inside's, as gui_doedit_place_window gives them back.
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    // The thickness of the frame at the left and top. With the inside at (108, 130) and the frame
    // at (100, 100) it is (8, 30). An inside of 800 by 600 is then stored as left 100, top 100,
    // right 900, bottom 700.
    const QPoint frame = geometry().topLeft() - frameGeometry().topLeft();
    s->placement.left = g.left() - frame.x(), s->placement.top = g.top() - frame.y();
    s->placement.right = s->placement.left + g.width(), s->placement.bottom = s->placement.top + g.height();
    s->placement.show_cmd = isMaximized() ? 3 : 1;
    e->accept();
}

void qt_doedit_frame::dragEnterEvent(QDragEnterEvent* e)
{
    // Accepts any drag that carries URLs; whether each one is a local file is sorted out on the
    // drop.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void qt_doedit_frame::dropEvent(QDropEvent* e)
{
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile()) open_path(u.toLocalFile());
}

void qt_doedit_frame::update_title()
{
    qt_doedit_view* v = active_view();
    // Both values go into a single arg call, which fills the places in one pass, so a "%1" or "%2"
    // within a file's title is left as text. doedit_titles reads this caption back.
    setWindowTitle(v ? QString("%1 - %2").arg(kFrameTitle, QString::fromUtf8(v->title().c_str()))
                     : QString(kFrameTitle));
}

void qt_doedit_frame::show_position()
{
    qt_doedit_view* v = active_view();
    if (!v) return;
    const long pos = v->SendScintilla(sci::SCI_GETCURRENTPOS);
    const long line = v->SendScintilla(sci::SCI_LINEFROMPOSITION, pos);
    const long col = v->SendScintilla(sci::SCI_GETCOLUMN, pos);
    // Scintilla counts lines and columns from 0 and only the line is raised by one, so the start
    // of a document shows "Line: 1, Col: 0". The column counts a tab by its displayed width.
    position_->setText(QString::asprintf("Line: %ld, Col: %ld", line + 1, col));
    overwrite_->setText(v->overwriteMode() ? "OVR" : "");
}

// Called when the active document, its text or its selection changes, and after opening or saving.
// Without an active view both flags are false, and the commands that depend on text or selection
// are disabled.
void qt_doedit_frame::update_commands()
{
    qt_doedit_view* v = active_view();
    const bool text = v && v->length() > 0;
    const bool sel = v && v->hasSelectedText();
    for (QAction* a : need_text_) a->setEnabled(text);
    if (act_save_) act_save_->setEnabled(v && v->is_modified());
    if (act_upper_) act_upper_->setEnabled(sel);
    if (act_lower_) act_lower_->setEnabled(sel);
    // Showing the file needs the text and a Viewer to show it in.
    if (act_viewer_) act_viewer_->setEnabled(text && g_viewer_hooks.request);
    // Running waits while a Graph Editor is active or a scripted dialog holds the poll.
    const bool run_ok = text && !gui_batch_mode && g_gui_poll.modal_lock == 0 && !ge_editor_active();
    act_execute_->setEnabled(run_ok);
    act_run_->setEnabled(run_ok);
    act_bottom_->setEnabled(run_ok);
    // The wording follows what execute does: with a selection it runs only the selected lines.
    act_execute_->setText(sel ? "Execute Selection (do)" : "Execute (do)");
    act_run_->setText(sel ? "Execute Selection Quietly (run)" : "Execute Quietly (run)");
}

// Runs the active document, quietly if run is set. A selection is left to execute_lines. Otherwise
// the document's own file is queued if it matches the text, after a save when auto_save is on, and
// a temporary copy is queued if it does not.
void qt_doedit_frame::execute(bool run)
{
    qt_doedit_view* v = active_view();
    if (!v || v->length() == 0) return;
    if (v->SendScintilla(sci::SCI_GETSELECTIONSTART) < v->SendScintilla(sci::SCI_GETSELECTIONEND)) {
        execute_lines(run, false);
        return;
    }
    doedit_settings* s = gui_doedit_settings();
    const bool was_modified = v->is_modified();
    QByteArray all = v->bytes();
    // A line end missing at the end of the text is added in the document's own style, so the last
    // command is a complete line in whatever file is run.
    if (doedit_needs_line_end(all.constData(), all.size())) {
        const long eol = v->SendScintilla(sci::SCI_GETEOLMODE);
        const char* end = eol == sci::SC_EOL_CRLF ? "\r\n" : eol == sci::SC_EOL_CR ? "\r" : "\n";
        v->SendScintilla(sci::SCI_APPENDTEXT, (unsigned long)strlen(end), end);
        // Appending marks the text modified; a clean document is saved again.
        if (!was_modified && !v->path().isEmpty()) {
            v->add_to_recent = 0;
            if (!do_save(v, v->path())) return;
        }
    }
    auto run_temp = [&]() -> bool {
        // Reads the text at the time of the call, so the line end added above is included. A
        // nonzero result from doedit_write_temp means failure, and then nothing is queued.
        const QByteArray text = v->bytes();
        std::string t;
        if (doedit_write_temp(text.constData(), text.size(), &t)) return false;
        gui_doedit_queue_run(t, run);
        v->set_modified_flag(true);
        return true;
    };
    if (v->path().isEmpty()) {
        if (s->auto_save) do_file_save(v);
        // Looks at the path again rather than at the result of the save. If the name dialog was
        // cancelled the path is still empty, and the text runs from a temporary copy.
        if (!v->path().isEmpty()) gui_doedit_queue_run(v->path().toStdString(), run);
        else run_temp();
        return;
    }
    if (s->auto_save) {
        if (v->is_modified()) {
            v->add_to_recent = 0;
            // When the save fails nothing runs, since the file on disk would not be the text in
            // the window.
            if (!do_save(v, v->path())) return;
        }
        gui_doedit_queue_run(v->path().toStdString(), run);
    } else if (!v->is_modified()) {
        gui_doedit_queue_run(v->path().toStdString(), run);
    } else {
        // The file on disk stays as it is: a temporary copy runs.
        run_temp();
    }
}

// Runs whole lines, those touched by the selection or, with to_bottom, those down to the end. They
// go through a temporary file, so neither the document's own file nor its modified state is
// involved.
void qt_doedit_frame::execute_lines(bool run, bool to_bottom)
{
    qt_doedit_view* v = active_view();
    if (!v || v->length() == 0) return;
    const long a = v->SendScintilla(sci::SCI_GETSELECTIONSTART);
    const long b = v->SendScintilla(sci::SCI_GETSELECTIONEND);
    const long la = v->SendScintilla(sci::SCI_LINEFROMPOSITION, a);
    const long lb = v->SendScintilla(sci::SCI_LINEFROMPOSITION, b);
    const long lines = v->SendScintilla(sci::SCI_GETLINECOUNT);
    int64_t first, last;
    if (!doedit_exec_lines(la, lb, b, v->SendScintilla(sci::SCI_POSITIONFROMLINE, lb), lines, to_bottom,
                           &first, &last))
        return;
    const long from = v->SendScintilla(sci::SCI_POSITIONFROMLINE, first);
    const long to = last + 1 < lines ? v->SendScintilla(sci::SCI_POSITIONFROMLINE, last + 1)
                                     : v->SendScintilla(sci::SCI_GETLENGTH);
    // Scintilla positions are byte offsets, so the cut is made on the bytes; in a QString the
    // offsets would drift after the first non-ASCII character.
    QByteArray part = v->bytes().mid((int)from, (int)(to - from));
    const int nul = part.indexOf('\0');
    if (nul >= 0) part.truncate(nul);
    std::string t;
    if (doedit_write_temp(part.constData(), part.size(), &t)) return;
    if (!to_bottom)
        v->SendScintilla(sci::SCI_SETSEL, from, v->SendScintilla(sci::SCI_GETLINEENDPOSITION, last));
    gui_doedit_queue_run(t, run);
}

namespace {

const int kDoeditFirstCommand = 38600;  // the first menu command's id

}  // namespace

void qt_doedit_frame::build_menus()
{
    // The commands are numbered in menu order, so that a bar the user
    // arranged names them the same way at the next start.
    int next_id = kDoeditFirstCommand;
    auto add = [this, &next_id](QMenu* m, const QString& text, QKeySequence key, auto fn) {
        QAction* a = m->addAction(text);
        // Ids go up by one per call: New is 38600, Open 38601 and, as the Recent submenu takes
        // none, Save 38602. A command added in the middle shifts all later ids, and a bar arranged
        // earlier would then name other commands.
        a->setData(next_id++);
        if (!key.isEmpty()) a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, fn);
        // The frame holds the action as well as the menu, so its key does not depend on the menu
        // being visible.
        addAction(a);
        return a;
    };
    // Finds the view when the command is triggered, not when the menu is built, so one action
    // serves whichever document is active. Without a document the command does nothing.
    auto view_cmd = [this](void (qt_doedit_view::*fn)()) {
        return [this, fn] {
            if (qt_doedit_view* v = active_view()) (v->*fn)();
        };
    };
    qt_menu_bar_mark(menuBar());
    QMenu* file = menuBar()->addMenu("&File");
    add(file, "&New", QKeySequence("Ctrl+N"), [this] { new_document(); });
    add(file, "&Open...", QKeySequence("Ctrl+O"), [this] { open_dialog(); });
    QMenu* recent = file->addMenu("Recent");
    connect(recent, &QMenu::aboutToShow, this, [this, recent] {
        // Rebuilt each time the menu opens, because opening and saving files change the list in
        // between.
        recent->clear();
        for (const gui_recent_item& it : gui_recent_menu(g_doedit_recent, QDir::currentPath().toStdString())) {
            QAction* a = recent->addAction(QString::fromStdString(it.text));
            a->setEnabled(it.enabled);
            // The item's id less the list's first id is the position in files: with first id 500,
            // the item 502 is files[2]. The range is checked again on the click.
            const int k = it.id - g_doedit_recent.first_id;
            connect(a, &QAction::triggered, this, [this, k] {
                if (k < 0 || k >= (int)g_doedit_recent.files.size()) return;
                const QString f = QString::fromStdString(g_doedit_recent.files[(size_t)k]);
                // A path diagram opens in the SEM Builder, as a dropped one does.
                if (semdoc_queue_drops({f.toStdString()})) return;
                qt_doedit_view* found = nullptr;
                if (doedit_find_open(this, f, &found)) return;
                // Taken out before opening, as open_path adds the file again once it has loaded. A
                // file that no longer loads thus drops off the list. The name was copied into f
                // above, so erasing the entry does not affect it.
                g_doedit_recent.files.erase(g_doedit_recent.files.begin() + k);
                open_path(f);
            });
        }
    });
    act_save_ = add(file, "&Save", QKeySequence("Ctrl+S"), [this] { save_active(); });
    add(file, "Save &As...", QKeySequence("Ctrl+Shift+S"), [this] { save_as_active(); });
    add(file, "Save Al&l", QKeySequence(), [this] { save_all(); });
    file->addSeparator();
    need_text_.push_back(add(file, "&Print...", QKeySequence("Ctrl+P"), [this] { print_dialog(); }));
    need_text_.push_back(add(file, "Print Pre&view", QKeySequence(), [this] { print_preview(); }));
    add(file, "Print Set&up...", QKeySequence(), [this] { page_setup(); });
    file->addSeparator();
    add(file, "&Close", QKeySequence(), [this] {
        // Closes through the child's own closeEvent, which asks about unsaved changes.
        if (QMdiSubWindow* w = mdi_->activeSubWindow()) w->close();
    });
    add(file, "E&xit", QKeySequence(), [this] { close(); });

    QMenu* edit = menuBar()->addMenu("&Edit");
    add(edit, "&Undo", QKeySequence::Undo, view_cmd(&QsciScintilla::undo));
    // Ctrl+Y, not the desktop's Redo key: on X that is Ctrl+Shift+Z, one of
    // the keys that do nothing here, and a key of two commands does neither.
    add(edit, "&Redo", QKeySequence("Ctrl+Y"), view_cmd(&QsciScintilla::redo));
    edit->addSeparator();
    add(edit, "Cu&t", QKeySequence(), view_cmd(&QsciScintilla::cut));
    add(edit, "&Copy", QKeySequence(), view_cmd(&QsciScintilla::copy));
    add(edit, "&Paste", QKeySequence(), view_cmd(&QsciScintilla::paste));
    add(edit, "Select &All", QKeySequence(), [this] {
        if (qt_doedit_view* v = active_view()) v->selectAll(true);
    });
    edit->addSeparator();
    add(edit, "&Find...", QKeySequence("Ctrl+F"), [this] { open_find(false); });
    add(edit, "Find &Next", QKeySequence("F3"), [this] { find_again(); });
    add(edit, "R&eplace...", QKeySequence("Ctrl+H"), [this] { open_find(true); });
    edit->addSeparator();
    need_text_.push_back(add(edit, "Select &Line", QKeySequence("Ctrl+L"), view_cmd(&qt_doedit_view::select_line)));
    need_text_.push_back(add(edit, "&Delete Line", QKeySequence("Ctrl+Shift+L"), view_cmd(&qt_doedit_view::delete_line)));
    need_text_.push_back(add(edit, "Shift Right", QKeySequence("Ctrl+I"), [this] {
        if (qt_doedit_view* v = active_view()) v->shift(true);
    }));
    need_text_.push_back(add(edit, "Shift Left", QKeySequence("Ctrl+Shift+I"), [this] {
        if (qt_doedit_view* v = active_view()) v->shift(false);
    }));
    act_upper_ = add(edit, "Make Selection Uppercase", QKeySequence("Ctrl+Shift+U"), [this] {
        if (qt_doedit_view* v = active_view()) v->SendScintilla(sci::SCI_UPPERCASE);
    });
    act_lower_ = add(edit, "Make Selection Lowercase", QKeySequence("Ctrl+U"), [this] {
        if (qt_doedit_view* v = active_view()) v->SendScintilla(sci::SCI_LOWERCASE);
    });

    QMenu* view = menuBar()->addMenu("&View");
    QAction* ws = add(view, "View Whitespace", QKeySequence("Ctrl+Shift+8"), view_cmd(&qt_doedit_view::toggle_whitespace));
    QAction* eol = add(view, "View End of Lines", QKeySequence("Ctrl+Shift+9"), view_cmd(&qt_doedit_view::toggle_eol));
    ws->setCheckable(true);
    eol->setCheckable(true);
    // Each document has its own display state, and triggering a checkable action flips its mark by
    // itself. The marks are therefore read from the active view each time the menu opens.
    connect(view, &QMenu::aboutToShow, this, [this, ws, eol] {
        qt_doedit_view* v = active_view();
        ws->setChecked(v && v->whitespace_shown());
        eol->setChecked(v && v->eol_shown());
    });
    need_text_.push_back(add(view, "Toggle &Bookmark", QKeySequence("Ctrl+F2"), view_cmd(&qt_doedit_view::toggle_bookmark)));
    need_text_.push_back(add(view, "Ne&xt Bookmark", QKeySequence("F2"), [this] {
        if (qt_doedit_view* v = active_view()) v->next_bookmark(true);
    }));
    need_text_.push_back(add(view, "Pre&vious Bookmark", QKeySequence("Shift+F2"), [this] {
        if (qt_doedit_view* v = active_view()) v->next_bookmark(false);
    }));
    need_text_.push_back(add(view, "&Go To Line...", QKeySequence("Ctrl+G"), view_cmd(&qt_doedit_view::goto_line_open)));

    QMenu* tools = menuBar()->addMenu("&Tools");
    act_execute_ = add(tools, "Execute (do)", QKeySequence("Ctrl+D"), [this] { execute(false); });
    act_run_ = add(tools, "Execute Quietly (run)", QKeySequence("Ctrl+R"), [this] { execute(true); });
    act_bottom_ = add(tools, "Execute (do) to Bottom", QKeySequence("Ctrl+Shift+D"), [this] { execute_lines(false, true); });
    tools->addSeparator();
    need_text_.push_back(add(tools, "&Match Brace", QKeySequence("Ctrl+5"), view_cmd(&qt_doedit_view::match_brace)));
    need_text_.push_back(add(tools, "&Balance Braces", QKeySequence("Ctrl+B"), view_cmd(&qt_doedit_view::balance_braces)));
    add(tools, "&Insert File...", QKeySequence(), [this] { insert_file_dialog(); });
    act_viewer_ = add(tools, "Show File in Viewer", QKeySequence(), [this] { show_in_viewer(); });
    tools->addSeparator();
    add(tools, "Pre&ferences...", QKeySequence(), [this] { open_preferences(); });

    // The keys that the editor keeps from the component and does nothing with.
    static const char* const kNothing[] = {"Ctrl+K", "Ctrl+Q", "Ctrl+E", "Ctrl+Shift+G", "Ctrl+Shift+Q",
        "Ctrl+Shift+W", "Ctrl+Shift+E", "Ctrl+Shift+R", "Ctrl+Shift+Y", "Ctrl+Shift+O", "Ctrl+Shift+P",
        "Ctrl+Shift+A", "Ctrl+Shift+F", "Ctrl+Shift+H", "Ctrl+Shift+K", "Ctrl+Shift+Z", "Ctrl+Shift+X",
        "Ctrl+Shift+C", "Ctrl+Shift+V", "Ctrl+Shift+B", "Ctrl+Shift+N", "Ctrl+Shift+2", "Ctrl+Shift+6"};
    // Each key gets an action with nothing connected. As a window shortcut it takes the keystroke
    // before the focused view can act on it. A key given to a command later must leave this list,
    // or Qt finds it ambiguous.
    for (const char* k : kNothing) {
        auto* a = new QAction(this);
        a->setShortcut(QKeySequence(k));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    QToolBar* bar = addToolBar("Standard");
    bar->setObjectName("Standard");
    bar->addAction(act_execute_);
    // The bar as the user arranged it (Customize in its context menu).
    auto* bars = new qt_cust_bars(this, cust_place{"DoEditor", ""}, {bar});
    bars->install_context_menus();
    // Comes last, once every command has its id and the bar its default content, since the stored
    // arrangement refers to both.
    bars->restore();
}

void qt_doedit_frame::open_preferences() { qt_doedit_preferences(this); }

void gui_doedit_place_window(qt_doedit_frame* f)
{
    doedit_settings* s = gui_doedit_settings();
    if (QScreen* scr = QGuiApplication::primaryScreen()) {
        const QRect a = scr->availableGeometry();
        // Adds width and height because QRect::right() and bottom() lie one short of the edge: an
        // area 1920 wide starting at 0 has right() 1919, while the rectangle wanted here ends at
        // 1920.
        gui_doedit_set_work_area(gui_rect{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()});
    }
    gui_window_placement& p = s->placement;
    // The new frame has already listed itself, so more than one entry means that another editor is
    // open. The shift is made in the shared settings, so it adds up: a third window lies 40 pixels
    // from the first. Clamping uses the work area set above.
    if (g_frames.size() > 1) {
        p.left += 20, p.right += 20, p.top += 20, p.bottom += 20;
        gui_doedit_clamp_placement(s);
    }
    // The place is the frame's, so that the title bar is on the screen.
    f->resize(p.right - p.left, p.bottom - p.top);
    f->move(p.left, p.top);
}

// The frame comes with one blank document, which the first file opened in it replaces. It deletes
// itself when closed, so the caller does not own the pointer.
qt_doedit_frame* qt_doedit_new_frame()
{
    auto* f = new qt_doedit_frame();
    gui_doedit_place_window(f);
    f->new_document();
    f->show();
    f->raise();
    f->activateWindow();
    return f;
}

void gui_doedit_apply_all()
{
    for (qt_doedit_view* v : g_views) v->apply_changed();
}

void gui_doedit_restyle_all()
{
    for (qt_doedit_view* v : g_views) v->restyle_view();
}

// Only asks and saves; no window closes here. The first Cancel ends the round, and what was saved
// before it stays saved.
bool qt_doedit_ask_all()
{
    for (qt_doedit_frame* f : g_frames)
        if (!f->ask_save_all()) return false;
    return true;
}

// Closes every editor without asking again: true when all of them went.
static bool close_answered_frames()
{
    bool all = true;
    // Works on a copy, because a frame removes itself from g_frames when it is destroyed, which
    // would disturb a loop over the list itself.
    std::vector<qt_doedit_frame*> frames = g_frames;
    for (qt_doedit_frame* f : frames) {
        f->answered = true;
        if (!f->close()) all = false;
    }
    return all;
}

// Every modified document is asked about before any editor closes, so that
// a Cancel leaves every editor open.
bool qt_doedit_close_all()
{
    return qt_doedit_ask_all() && close_answered_frames();
}

void qt_doedit_close_answered()
{
    // For callers that asked earlier through doedit_ask_all and close as a second step; it asks
    // nothing more.
    close_answered_frames();
}

void qt_doedit_save_prefs()
{
    // Lives to the end of the function, so it spans all the writes below.
    pref_batch batch;
    gui_doedit_save_settings(gui_doedit_settings());
    gui_recent_write(g_doedit_recent);
    const char* set = gui_pref_active();
    if (set && *set) gui_doedit_save_set(set);
}

void qt_doedit_load_prefs()
{
    const char* set = gui_pref_active();
    // With no active set there is nothing to load, and the open editors keep their look. Otherwise
    // the new values are loaded first and then pushed to every open view.
    if (set && *set) {
        gui_doedit_load_set(set);
        gui_doedit_apply_all();
        gui_doedit_restyle_all();
    }
}

void qt_doedit_reset_prefs()
{
    // The stored settings go first, so that the load at the end does not read them back into the
    // shared settings.
    gui_doedit_delete_settings();
    doedit_settings* s = gui_doedit_settings();
    gui_doedit_set_section(s, "DoEditor");
    gui_doedit_load_settings(s);
}

// ---- the entries the rest of the program reaches the editors through ----

static int doedit_open_entry(const char* file)
{
    // A file already open comes to the front in its own window, without a
    // new window beside it.
    qt_doedit_view* open = nullptr;
    if (file && *file && doedit_find_open(nullptr, QString::fromLocal8Bit(file), &open)) return 0;
    qt_doedit_frame* f = qt_doedit_new_frame();
    // Replaces the new frame's blank document. If the file cannot be loaded, the window stays open
    // with that blank document.
    if (file && *file) f->open_path(QString::fromLocal8Bit(file));
    return 0;
}

static void doedit_titles(std::vector<std::string>* out)
{
    // Positions in this list are the n that doedit_pick and doedit_print_at expect. Those two
    // check the range, since an editor may have closed after the titles were read.
    for (qt_doedit_frame* f : g_frames) out->push_back(f->windowTitle().toStdString());
}

static void doedit_pick(int n)
{
    if (n >= 0 && n < (int)g_frames.size()) doedit_forward(g_frames[(size_t)n]);
}

static void doedit_print_at(int n)
{
    if (n >= 0 && n < (int)g_frames.size()) g_frames[(size_t)n]->print_dialog();
}

static void doedit_new(const char* file) { doedit_open_entry(file); }

static int doedit_close_last()
{
    // The result tells only whether there was an editor to close. Its prompt may still be
    // cancelled, and the window then stays.
    if (g_frames.empty()) return 0;
    g_frames.back()->close();
    return 1;
}

static int doedit_forward_last()
{
    if (g_frames.empty()) return 0;
    doedit_forward(g_frames.back());
    return 1;
}

static int doedit_close_all_entry() { return qt_doedit_close_all() ? 1 : 0; }
static int doedit_ask_all_entry() { return qt_doedit_ask_all() ? 1 : 0; }

static void doedit_send_lines(const std::vector<std::string>& lines)
{
    qt_doedit_frame* f = qt_doedit_new_frame();
    gui_doedit_new_document(f);
    long at = 0;
    for (const std::string& l : lines) {
        const std::string text = l + "\r\n";
        gui_doedit_insert_text(f, at, text.c_str());
        // Advances by bytes, the two of the line end included, to match the offsets insert_text
        // takes. The lines "ab" and "c" go in at 0 and 4, and a further one would go in at 7.
        at += (long)text.size();
    }
}

void qt_doedit_install()
{
    // The classifiers and the recent list are made ready before the entries are filled in, so an
    // editor opened through one of them finds both in place.
    gui_lex_install_classifiers();
    gui_recent_read(&g_doedit_recent);
    g_gui_tools.doedit_titles = doedit_titles;
    g_gui_tools.doedit_pick = doedit_pick;
    g_gui_tools.doedit_print_at = doedit_print_at;
    g_gui_tools.doedit_new = doedit_new;
    g_gui_tools.doedit_close_last = doedit_close_last;
    g_gui_tools.doedit_forward_last = doedit_forward_last;
    g_gui_tools.doedit_close_all = doedit_close_all_entry;
    g_gui_tools.doedit_ask_all = doedit_ask_all_entry;
    g_gui_tools.doedit_close_asked = qt_doedit_close_answered;
    g_gui_tools.doedit_send = doedit_send_lines;
    g_gui_hooks.doedit_close_all = qt_doedit_close_all;
    g_qt_frontend.doedit_open = doedit_open_entry;
}
