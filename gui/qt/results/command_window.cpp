// The Command window's keys, submission, history and completion.
#include "gui/qt/results/command_window.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>

#include "gui/models/command/cmdwin_model.h"
#include "gui/qt/panes/cmdwin_link.h"
#include "gui/qt/results/results_view.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_front.h"
#include "gui/shell/line_reader.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/ring.h"

namespace {

// Set by the constructor and cleared by the destructor. The free functions below test it before
// each use, and several fall back to the keyboard queue when it is null. It does not own the
// window: the Qt parent deletes it.
qt_command_window* g_cmdwin = nullptr;

// The longest text the window holds: the command-line limit.
int cmdwin_limit()
{
    // One place of the ring is kept back, so a capacity of 1024 gives a limit of 1023. A capacity
    // of 0 or 1 would leave no room at all and takes 65535 instead.
    return g_ring.capacity > 1 ? (int)g_ring.capacity - 1 : 65535;
}

void cmdwin_insert_entry(const char* text)
{
    // With no window the text goes into the queue without a CR, so the line stays open until
    // gui_cmdwin_submit pushes one.
    if (g_cmdwin) g_cmdwin->insert_text(QString::fromUtf8(text));
    else gui_queue_push_string(text);
}

void cmdwin_replace_entry(const char* text)
{
    if (g_cmdwin) g_cmdwin->replace_text(QString::fromUtf8(text));
    else gui_queue_push_string(text);
}

// Hidden while shell waits; shown again with the keyboard when it had it.
void cmdwin_show_entry(int shown)
{
    // Carries the focus state from the hiding call to the next showing call.
    static bool had_focus = false;
    if (!g_cmdwin) return;
    if (!shown) {
        // Read before hide(), because a hidden widget loses the focus and the answer would then be
        // false.
        had_focus = g_cmdwin->hasFocus();
        g_cmdwin->hide();
        return;
    }
    g_cmdwin->show();
    if (had_focus) g_cmdwin->setFocus();
    // Cleared once used, so that a second show without a hide in between does not take the
    // keyboard from another pane.
    had_focus = false;
}

// Queues what the user typed, with its CR, whole or not at all with one
// beep. Lines pasted into the window run one after the other, as if typed
// one by one; the ring's line push would refuse them as one command.
void queue_line(const QString& text)
{
    // Text and CR go into one buffer and one push; with two pushes the text could be accepted and
    // its CR refused, leaving an unfinished line in the queue.
    QByteArray bytes = text.toUtf8();
    bytes.append((char)RING_CR);
    gui_queue_push_bytes((const unsigned char*)bytes.constData(), (size_t)bytes.size());
}

}  // namespace

qt_command_window::qt_command_window(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("Command"));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Keeps Tab as a key of the editor, so that it reaches keyPressEvent and completes a name
    // instead of moving the focus.
    setTabChangesFocus(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    set_default_font();
    g_cmdwin = this;
}

qt_command_window::~qt_command_window()
{
    // Compared with this first, so that destroying an older window does not unregister a newer
    // one.
    if (g_cmdwin == this) g_cmdwin = nullptr;
}

void qt_command_window::set_default_font()
{
    // The system's own font, bold.
    QFont f = QApplication::font(this);
    f.setBold(true);
    setFont(f);
}

void qt_command_window::submit()
{
    // Text beyond the limit loses its tail here. The text is read before clear() empties the
    // window, so the two calls cannot change places.
    queue_line(toPlainText().left(cmdwin_limit()));
    clear();
}

void qt_command_window::insert_text(const QString& text)
{
    // textCursor() returns a copy, but an insertion through it edits the document itself; a
    // selection is replaced and the caret ends up after the new text.
    textCursor().insertText(text);
}

void qt_command_window::replace_text(const QString& text)
{
    // Selecting all and inserting keeps the undo history, which setPlainText would discard, so
    // Undo can bring back a line that a history step replaced. The cursor is a copy, hence
    // setTextCursor at the end, which leaves the caret after the new text with nothing selected.
    QTextCursor c = textCursor();
    c.select(QTextCursor::Document);
    c.insertText(text);
    setTextCursor(c);
}

int qt_command_window::line_length() const
{
    // Even an empty document has one block, so the result is then 0. The count is in QChars and
    // leaves out the paragraph end.
    return (int)document()->firstBlock().text().size();
}

void qt_command_window::paste_filtered()
{
    const QString clip = QApplication::clipboard()->text();
    if (clip.isEmpty()) return;
    // Length after the paste, with the selection counted out because it is replaced. For a limit
    // of 1023, 1000 characters typed and 10 of them selected, a clip of 32 gives 1022 and goes in;
    // a clip of 33 gives 1023 and is refused whole.
    const int after = (int)toPlainText().size() - (int)textCursor().selectedText().size() + (int)clip.size();
    if (after >= cmdwin_limit()) return;
    textCursor().insertText(clip);
}

// Qt calls this for dropped text and for the editor's own paste, neither of which passes through
// paste_filtered, so the same length test is repeated here. Data without text is ignored.
void qt_command_window::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText()) return;
    const QString clip = source->text();
    const int after = (int)toPlainText().size() - (int)textCursor().selectedText().size() + (int)clip.size();
    if (after < cmdwin_limit()) textCursor().insertText(clip);
}

// Called from keyPressEvent after Enter and Ctrl+V are dealt with. Returning false hands the key
// on to QPlainTextEdit; returning true swallows it, even when there was nothing to do.
bool qt_command_window::command_key(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
    const int key = e->key();
    qt_results_view* results = qt_results();
    // Break is tested ahead of the switch, with both key codes under which Ctrl+Break can arrive.
    if ((ctrl && key == Qt::Key_K) || key == Qt::Key_Cancel || (ctrl && key == Qt::Key_Pause)) {
        gui_signal_break();
        return true;
    }
    switch (key) {
    case Qt::Key_Tab: {
        // Swallowed, because a Tab passed on to the editor would replace the selected text with a
        // tab character.
        if (textCursor().hasSelection()) return true;
        std::string suffix;
        const QByteArray text = toPlainText().toUtf8();
        // The completion works on UTF-8, so the caret is converted from QChars to bytes: after
        // "éa" the position is 2 but the byte offset is 3.
        const int caret = (int)toPlainText().left(textCursor().position()).toUtf8().size();
        // A true result means a beep and no insertion. Otherwise the suffix is just the part still
        // to be typed, added at the caret.
        if (gui_complete_varname(text.toStdString(), caret, &suffix)) gui_beep();
        else if (!suffix.empty()) insert_text(QString::fromUtf8(suffix.data(), (qsizetype)suffix.size()));
        return true;
    }
    case Qt::Key_Escape:
        clear();
        return true;
    case Qt::Key_R:
        // A plain R is typed as a letter. Ctrl+R shares the history step of Page Up.
        if (!ctrl) return false;
        [[fallthrough]];
    case Qt::Key_PageUp: {
        // The key is tested again because Ctrl+Shift+R also lands here and must walk the history,
        // not scroll.
        if (shift && key == Qt::Key_PageUp) {
            if (results) results->scroll_request(PANE_PAGE_UP);
            return true;
        }
        std::string text;
        // When the history gives nothing back, the typed text stays as it is.
        if (gui_cmdwin_history_back(&text)) replace_text(QString::fromUtf8(text.data(), (qsizetype)text.size()));
        return true;
    }
    case Qt::Key_PageDown: {
        if (shift) {
            if (results) results->scroll_request(PANE_PAGE_DOWN);
            return true;
        }
        std::string text;
        if (gui_cmdwin_history_forward(&text)) replace_text(QString::fromUtf8(text.data(), (qsizetype)text.size()));
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Without Shift the arrows move the caret between the window's lines, which is the
        // editor's work.
        if (!shift) return false;
        if (results) results->scroll_request(key == Qt::Key_Up ? PANE_LINE_UP : PANE_LINE_DOWN);
        return true;
    default: break;
    }
    // Qt numbers the function keys consecutively, so F3 gives 3. F10 and above fall through to the
    // editor.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F9) {
        function_key(key - Qt::Key_F1 + 1);
        return true;
    }
    return false;
}

void qt_command_window::function_key(int n)
{
    bool run = false;
    std::string text = gui_fkey_macro(n, &run);
    // The last character of a macro that runs is its end mark and must not reach the command:
    // "list;" inserts "list". The test for empty text matters because pop_back on an empty string
    // is undefined.
    if (run && !text.empty()) text.pop_back();
    insert_text(QString::fromUtf8(text.data(), (qsizetype)text.size()));
    // The whole window is submitted, including what was typed around the caret before the function
    // key was pressed.
    if (run) submit();
}

void qt_command_window::keyPressEvent(QKeyEvent* e)
{
    if (!isEnabled()) return;
    // A --more-- wait takes every typed key, Enter and Tab included.
    if (g_key_wait.key_wait) {
        const int key = e->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) gui_queue_push_byte(RING_CR);
        else if (key == Qt::Key_Tab) gui_queue_push_byte('\t');
        else
            for (char c : e->text().toUtf8()) gui_queue_push_byte((unsigned char)c);
        return;
    }
    const int key = e->key();
    // Caught before the editor sees it, since QPlainTextEdit would insert a new paragraph. Unlike
    // submit(), this path passes the text through gui_cmdwin_trim first.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        queue_line(QString::fromStdString(gui_cmdwin_trim(toPlainText().toStdString())));
        clear();
        return;
    }
    if ((e->modifiers() & Qt::ControlModifier) && key == Qt::Key_V) {
        paste_filtered();
        return;
    }
    if (command_key(e)) return;
    QPlainTextEdit::keyPressEvent(e);
}

void qt_command_window::contextMenuEvent(QContextMenuEvent* e)
{
    setFocus();
    QMenu menu(this);
    // The enabled states are computed once, as the menu opens; exec() then blocks until an action
    // is chosen or the menu closes, so the menu can live on the stack.
    const bool sel = textCursor().hasSelection(), ro = isReadOnly();
    menu.addAction(QStringLiteral("&Undo"), this, &QPlainTextEdit::undo)
        ->setEnabled(document()->isUndoAvailable() && !ro);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Cu&t"), this, &QPlainTextEdit::cut)->setEnabled(sel && !ro);
    menu.addAction(QStringLiteral("&Copy"), this, &QPlainTextEdit::copy)->setEnabled(sel);
    menu.addAction(QStringLiteral("&Paste"), this, &qt_command_window::paste_filtered)
        ->setEnabled(!QApplication::clipboard()->text().isEmpty() && !ro);
    menu.addAction(QStringLiteral("&Delete"), this, [this] { textCursor().removeSelectedText(); })
        ->setEnabled(sel && !ro);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Select &All"), this, &QPlainTextEdit::selectAll)
        ->setEnabled(!toPlainText().isEmpty() && textCursor().selectedText().size() != toPlainText().size());
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Font..."), this, [this] {
        // The two calls bracket the dialog and must stay paired. Cancel leaves ok false and the
        // font unchanged.
        gui_frame_set_modal(this, 1);
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, font(), this);
        gui_frame_set_modal(this, 0);
        if (ok) setFont(f);
    });
    menu.exec(e->globalPos());
}

void qt_command_window::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    // Clicked variable names come here while the Command window has the focus.
    var_paste_target_set("Command Window", [](const char* text, QWidget*) { gui_cmdwin_insert_text(text); }, this);
}

qt_command_window* qt_cmdwin() { return g_cmdwin; }

// ---- what the panes use of the Command window ----

QWidget* gui_cmdwin_widget() { return g_cmdwin; }

void gui_cmdwin_submit()
{
    if (g_cmdwin) g_cmdwin->submit();
    else gui_queue_push_byte(RING_CR);
}

void gui_focus_command_window()
{
    if (!g_cmdwin) return;
    // An auto-hidden Command pane slides out with the keyboard.
    if (qt_main_frame* f = qt_frame(); f && f->auto_hidden(QT_PANE_COMMAND)) {
        // A pane that slides out is not looked up as a dock, so this branch returns before the
        // loop below.
        f->slide_out(QT_PANE_COMMAND);
        g_cmdwin->setFocus();
        return;
    }
    // Walks up to the nearest dock around the window. show() opens a closed dock and raise()
    // brings it in front of docks tabbed with it.
    for (QWidget* w = g_cmdwin->parentWidget(); w; w = w->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(w)) {
            dock->show();
            dock->raise();
            break;
        }
    g_cmdwin->setFocus();
}

// Lets another pane pass on a key typed while it has the focus. True means the key was used here;
// false leaves it to the caller. Ctrl, Alt and Meta combinations are refused so that they remain
// shortcuts, while Shift is let through for capitals.
bool gui_cmdwin_forward_key(QKeyEvent* e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    // Keys that edit or submit the line but do not count as printable: the text of Return, for
    // one, is a control character.
    static const int k_keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Backspace, Qt::Key_Delete,
                                 Qt::Key_Tab,    Qt::Key_Left,  Qt::Key_Right,     Qt::Key_Up,
                                 Qt::Key_Down,   Qt::Key_Home,  Qt::Key_End,       Qt::Key_PageUp,
                                 Qt::Key_PageDown};
    const QString text = e->text();
    const bool printable = !text.isEmpty() && text[0].isPrint();
    const bool submit = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (!g_cmdwin) {
        // No Command window to type in: the text goes through the bridge and
        // Return ends the line in the ring.
        if (printable) gui_cmdwin_insert_text(text.toUtf8().constData());
        else if (submit) gui_cmdwin_submit();
        return printable || submit;
    }
    bool typed = printable;
    for (int k : k_keys) typed = typed || e->key() == k;
    if (!typed) return false;
    gui_focus_command_window();
    // A fresh event is sent, so the caller's own event keeps its accepted state. It arrives in
    // keyPressEvent like a typed key, so a --more-- wait, the history and completion apply to it
    // as well.
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), (ushort)e->count());
    QCoreApplication::sendEvent(g_cmdwin, &copy);
    return true;
}

void qt_command_create(qt_main_frame* frame)
{
    auto* w = new qt_command_window(frame);
    frame->set_pane_part(QT_PANE_COMMAND, w);
    // Filled after the window exists: its constructor has already set g_cmdwin, so these entries
    // find it from their first call.
    g_qt_frontend.cmdwin_insert_text = cmdwin_insert_entry;
    g_qt_frontend.cmdwin_replace_text = cmdwin_replace_entry;
    g_qt_frontend.cmdwin_show = cmdwin_show_entry;
}
