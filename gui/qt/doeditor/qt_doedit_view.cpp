// The editing view of one Do-file Editor document: settings applied to the
// component, the line-number margin, auto-indent, bookmarks, braces, shifting
// and the other commands of the Edit and Tools menus.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMdiSubWindow>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <cstring>

#include "gui/models/doeditor/doedit_exec.h"
#include "gui/models/doeditor/doedit_settings.h"
#include "gui/models/doeditor/doedit_text.h"
#include "gui/models/shell/file_save.h"
#include "gui/models/shell/placement.h"
#include "gui/qt/doeditor/qt_do_lexer.h"
#include "gui/qt/doeditor/qt_doeditor.h"
#include "gui/qt/shell/time_notes.h"
#include "kernel/base/frontend/bridge.h"
#include "platform/os.h"

namespace {

using sci = QsciScintillaBase;

// Wraps the Scintilla component as the editor for one document and drives it mostly by messages.
// Appearance flows one way, from the shared settings record: apply_view() sends everything, while
// apply_changed() compares the record with the c_ values cached in the view and sends what
// differs. Loading and saving move the text as raw bytes and keep the save point, read-only state
// and modified mark in step. The remaining methods are commands that read the caret or selection,
// compute positions and send the result back. Component lines and positions count from 0, and
// positions are byte offsets.
enum {
    MARGIN_NUMBERS = 0,
    MARGIN_SELECTION = 1,
    MARGIN_FOLD = 2,
    MARGIN_WIDTH = 16,
    // next_bookmark() searches with the literal mask 1, which is 1 << 0, so a different marker
    // number here needs a different mask there.
    MARKER_BOOKMARK = 0,
    // Colours are in the component's blue-green-red order, so 0x800000 is a dark blue, not a dark
    // red.
    BOOKMARK_FORE = 0xFFFFFF,
    BOOKMARK_BACK = 0x800000,
    FOLDER_FORE = 0xFFFFFF,
    FOLDER_BACK = 0x808080,
    WHITESPACE_BACK = 0x00A5FF,
    STYLE_LINE_NUMBER = 33
};

// The folder markers 25 to 31 and their symbols.
const int kFolderMarkers[][2] = {{25, 13}, {26, 15}, {27, 11}, {28, 10}, {29, 9}, {30, 12}, {31, 14}};

// The keys whose component bindings give way to the editor's own commands,
// and the Ctrl+Shift keys that do nothing in the editor.
const int kEditorKeys[] = {
    Qt::CTRL | Qt::Key_D, Qt::CTRL | Qt::Key_R, Qt::CTRL | Qt::SHIFT | Qt::Key_D,
    Qt::CTRL | Qt::Key_L, Qt::CTRL | Qt::SHIFT | Qt::Key_L, Qt::CTRL | Qt::Key_I,
    Qt::CTRL | Qt::SHIFT | Qt::Key_I, Qt::CTRL | Qt::Key_U, Qt::CTRL | Qt::SHIFT | Qt::Key_U,
    Qt::CTRL | Qt::Key_G, Qt::CTRL | Qt::Key_B, Qt::CTRL | Qt::Key_5, Qt::CTRL | Qt::Key_N,
    Qt::CTRL | Qt::Key_O, Qt::CTRL | Qt::Key_S, Qt::CTRL | Qt::SHIFT | Qt::Key_S,
    Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_Q, Qt::CTRL | Qt::Key_E,
    Qt::CTRL | Qt::SHIFT | Qt::Key_8, Qt::CTRL | Qt::SHIFT | Qt::Key_9, Qt::CTRL | Qt::Key_F2,
    Qt::Key_F2, Qt::SHIFT | Qt::Key_F2, Qt::CTRL | Qt::Key_F, Qt::CTRL | Qt::Key_H, Qt::Key_F3,
    Qt::CTRL | Qt::Key_P, Qt::CTRL | Qt::Key_Y,
};

// The test for zero is needed because strchr() also finds the string's terminator and would report
// a NUL as a brace.
bool is_brace(int c) { return c && std::strchr("()[]{}", c) != nullptr; }

// The component's accessible text interface counts the characters from the
// start of the text to the caret on every key and every caret move, which
// costs milliseconds in a long document. While no assistive technology
// listens, an editor view gets the plain interface of a widget instead; when
// one starts listening, those plain interfaces are dropped so that the next
// query gets the component's full text interface.
bool g_accessible_listening = false;

// Returning null passes the query on to the other accessibility factories, which is how the
// component's full interface is reached once something listens.
QAccessibleInterface* quiet_accessible(const QString& key, QObject* object)
{
    if (key != QLatin1String("qt_doedit_view") || g_accessible_listening) return nullptr;
    auto* w = qobject_cast<QWidget*>(object);
    return w ? new QAccessibleWidget(w, QAccessible::EditableText) : nullptr;
}

struct accessible_observer : QAccessible::ActivationObserver {
    void accessibilityActiveChanged(bool active) override
    {
        // The flag must change before the loop: the queries below go through quiet_accessible(),
        // which would otherwise go on creating plain interfaces.
        g_accessible_listening = active;
        if (!active) return;
        for (qt_doedit_view* v : qt_doedit_views())
            if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(v))
                if (!i->textInterface()) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
    }
};

// Runs its body once per process, on the first view created. The observer is static because Qt
// keeps the pointer to it.
void install_quiet_accessible()
{
    static bool done = false;
    if (done) return;
    done = true;
    // Assistive technology may already be active at this point, and the observer reports only
    // later changes.
    g_accessible_listening = QAccessible::isActive();
    QAccessible::installFactory(quiet_accessible);
    static accessible_observer observer;
    QAccessible::installActivationObserver(&observer);
}

}  // namespace

qt_doedit_view::qt_doedit_view(qt_doedit_frame* frame) : QsciScintilla(nullptr), frame_(frame)
{
    install_quiet_accessible();
    lexer_ = new qt_do_lexer(false, this);
    // The text is UTF-8; a byte of a file that is not (one written in an
    // 8-bit code page) stays as it is and shows, marked, as the character
    // the Results window shows for it.
    setUtf8(true);
    for (int b = 0x80; b <= 0xFF; b++) {
        const std::string shown = doedit_stray_byte_text((unsigned char)b);
        // The message takes a C string, so the single byte gets a terminator. A byte whose text
        // comes back empty keeps the component's own display.
        const char byte[2] = {(char)b, 0};
        if (!shown.empty()) SendScintilla(SCI_SETREPRESENTATION, byte, shown.c_str());
    }
    setLexer(lexer_);
    // The component's own bindings of the editor's keys are removed, so the
    // keys reach the frame's commands (Ctrl+D executes).
    QsciCommandSet* set = standardCommands();
    for (QsciCommand* c : set->commands()) {
        // A command can have a main and an alternate key, and either may clash, so both are
        // tested.
        for (int k : kEditorKeys) {
            if (c->key() == k) c->setKey(0);
            if (c->alternateKey() == k) c->setAlternateKey(0);
        }
    }
    SendScintilla(SCI_SETEOLMODE, SC_EOL_LF);
    cache_settings();
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &qt_doedit_view::on_char_added);
    connect(this, &QsciScintilla::linesChanged, this, [this] {
        // More lines can need a wider number margin. During load_file() the opening flag
        // suppresses this.
        if (!opening) line_margin(true);
    });
    // A read-only file asks before it may be changed.
    connect(this, &QsciScintillaBase::SCN_MODIFYATTEMPTRO, this, [this] {
        gui_task t{};
        t.owner = window();
        t.title = "Orvex";
        t.content = "This file is read-only. Do you want to allow editing it?";
        t.buttons = GUI_BTN_YES | GUI_BTN_NO;
        t.icon = GUI_ICON_QUESTION;
        if (gui_task_dialog(&t) == GUI_ID_YES) SendScintilla(SCI_SETREADONLY, 0);
    });
    connect(this, &QsciScintilla::modificationChanged, this, [this](bool m) {
        set_title(doedit_title_mark(title_, m));
    });
    // Comes last because it uses lexer_ and sends styles that belong to the lexer already
    // attached.
    apply_view();
}

qt_doedit_view::~qt_doedit_view() = default;

// Records the values last sent to the component, against which apply_changed() compares. The
// line-number setting is missing here because line_margin() keeps its own copy in c_lineno_.
void qt_doedit_view::cache_settings()
{
    doedit_settings* s = gui_doedit_settings();
    c_tab_ = s->tab_width;
    c_indent_ = s->auto_indent;
    c_colour_ = s->syntax_colour;
    c_fold_ = s->fold;
    c_caret_ = s->caret_style;
}

// Updates the stored title, the document's child window and the frame's title together; the view
// may have neither window.
void qt_doedit_view::set_title(const std::string& t)
{
    title_ = t;
    if (child_) child_->setWindowTitle(QString::fromUtf8(t.c_str()));
    if (frame_) frame_->update_title();
}

// A document can count as modified while the component stands at its save point, which is what
// forced_modified_ records.
bool qt_doedit_view::is_modified() const { return forced_modified_ || isModified(); }

void qt_doedit_view::set_modified_flag(bool on)
{
    if (!on) SendScintilla(SCI_SETSAVEPOINT);
    forced_modified_ = on;
    if (on) set_title(doedit_title_mark(title_, true));
}

// Returns a copy, since the component's character pointer holds good only until the text changes.
// The casts are there because SendScintilla() is not const.
QByteArray qt_doedit_view::bytes() const
{
    const long n = const_cast<qt_doedit_view*>(this)->SendScintilla(SCI_GETLENGTH);
    const char* p = reinterpret_cast<const char*>(
        const_cast<qt_doedit_view*>(this)->SendScintilla(SCI_GETCHARACTERPOINTER));
    return QByteArray(p ? p : "", p ? (int)n : 0);
}

bool qt_doedit_view::load_file(const QString& file)
{
    QFile f(file);
    // A file that cannot be opened leaves the current text untouched.
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray data = f.readAll();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    opening = true;
    SendScintilla(SCI_CLEARALL);
    // The file's own line ends are kept and new lines follow them.
    if (data.contains("\r\n")) SendScintilla(SCI_SETEOLMODE, SC_EOL_CRLF);
    // The length is passed explicitly, so a NUL byte in the file does not cut the text short.
    SendScintilla(SCI_ADDTEXT, (unsigned long)data.size(), data.constData());
    // Without this, Undo could take the loaded text away again. The save point follows, so the
    // fresh document counts as unmodified.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    SendScintilla(SCI_GOTOPOS, 0);
    // Set only after the text is in, because a read-only document refuses insertions.
    SendScintilla(SCI_SETREADONLY, QFileInfo(file).isWritable() ? 0 : 1);
    opening = false;
    QApplication::restoreOverrideCursor();
    forced_modified_ = false;
    return true;
}

bool qt_doedit_view::save_file(const QString& file)
{
    // Every saved file ends with a line end when its last line holds text.
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    // Lines count from 0, so the last of them is lines - 1. A text ending in a line end has an
    // empty last line, and nothing is appended to it.
    const long from = SendScintilla(SCI_POSITIONFROMLINE, lines - 1);
    const QByteArray all = bytes();
    bool text = false;
    for (long k = from; k < all.size(); k++)
        if (!std::strchr(" \t\r\n\f\v", all[(int)k])) text = true;
    if (text) {
        // The added end follows the document's mode: a last line "x = 1" gets "\r\n" in a CRLF
        // document and "\n" in an LF one.
        const long eol = SendScintilla(SCI_GETEOLMODE);
        const char* end = eol == SC_EOL_CRLF ? "\r\n" : eol == SC_EOL_CR ? "\r" : "\n";
        SendScintilla(SCI_APPENDTEXT, (unsigned long)std::strlen(end), end);
    }
    // The file is replaced whole or not at all: on a full disk the old file
    // stays as it was and the document keeps its modified mark.
    const QByteArray out = bytes();
    const gui_save_result r = gui_save_bytes(file.toStdString(), out.constData(), (size_t)out.size());
    if (r.stage != GUI_SAVE_OK) {
        std::string text = "Could not save the file " + file.toStdString() + ".";
        if (r.why == PLAT_ERR_NOSPACE) text += "\ninsufficient disk space";
        gui_message_box(0, text.c_str(), 0);
        return false;
    }
    // Reached only after a successful write, so a failed save keeps the modified state. The
    // document also becomes editable here, even if it was loaded read-only.
    SendScintilla(SCI_SETSAVEPOINT);
    SendScintilla(SCI_SETREADONLY, 0);
    forced_modified_ = false;
    set_title(doedit_title_mark(title_, false));
    return true;
}

// Sends the looks twice, first straight to the component and then to the lexer. Both passes must
// give the same result, or the view would change its look when the component next takes its styles
// from the lexer.
void qt_doedit_view::restyle_view()
{
    doedit_settings* s = gui_doedit_settings();
    const doedit_style& f = *s->default_font;
    SendScintilla(SCI_STYLECLEARALL);
    SendScintilla(SCI_STYLESETFORE, STYLE_DEFAULT, (long)f.fore);
    SendScintilla(SCI_STYLESETBACK, STYLE_DEFAULT, (long)f.back);
    if (f.height > 0) SendScintilla(SCI_STYLESETSIZE, STYLE_DEFAULT, (long)f.height);
    const std::string face = gui_font_face_for_system(f.face);
    SendScintilla(SCI_STYLESETFONT, STYLE_DEFAULT, face.c_str());
    SendScintilla(SCI_STYLESETBOLD, STYLE_DEFAULT, (long)(f.weight == DOEDIT_WEIGHT_BOLD));
    SendScintilla(SCI_STYLESETITALIC, STYLE_DEFAULT, (long)(f.italic != 0));
    // Copies the default style, now complete, to every other style. It has to stand between the
    // default settings above and the single styles below, which it would otherwise overwrite.
    SendScintilla(SCI_STYLECLEARALL);
    // With highlighting off the loop is skipped, so every style keeps the default look.
    if (s->syntax_colour) {
        for (const auto& r : s->styles) {
            SendScintilla(SCI_STYLESETFORE, (unsigned long)r->style, (long)r->fore);
            SendScintilla(SCI_STYLESETBACK, (unsigned long)r->style, (long)r->back);
            SendScintilla(SCI_STYLESETBOLD, (unsigned long)r->style, (long)(r->weight == DOEDIT_WEIGHT_BOLD));
            SendScintilla(SCI_STYLESETITALIC, (unsigned long)r->style, (long)(r->italic != 0));
        }
    }
    // The lexer keeps the same looks: the component takes the styles from it
    // again when the widget's font or palette changes.
    auto colour = [](uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); };
    QFont base(QString::fromStdString(face));
    if (f.height > 0) base.setPointSize(f.height);
    base.setBold(f.weight == DOEDIT_WEIGHT_BOLD);
    base.setItalic(f.italic != 0);
    // The lexer's setters signal the component to update its styles; blocking them avoids a round
    // of updates for every style in the loop.
    lexer_->blockSignals(true);
    lexer_->setDefaultFont(base);
    lexer_->setDefaultColor(colour(f.fore));
    lexer_->setDefaultPaper(colour(f.back));
    // Each style starts from the default look and then takes that of its record. If two records
    // had the same style number the later one would win, as it does in the messages above.
    for (int st = 0; st < DO_STYLE_COUNT; st++) {
        QFont font = base;
        uint32_t fore = f.fore, back = f.back;
        if (s->syntax_colour)
            for (const auto& r : s->styles)
                if (r->style == st) {
                    fore = r->fore, back = r->back;
                    font.setBold(r->weight == DOEDIT_WEIGHT_BOLD);
                    font.setItalic(r->italic != 0);
                }
        lexer_->setFont(font, st);
        lexer_->setColor(colour(fore), st);
        lexer_->setPaper(colour(back), st);
    }
    lexer_->blockSignals(false);
}

// Sizes the number margin to fit the longest line number. Callers force it when the line count or
// the font may have changed; otherwise it returns early while the setting is the same as last
// time.
void qt_doedit_view::line_margin(bool force)
{
    const int on = gui_doedit_settings()->line_numbers;
    if (!force && on == c_lineno_) return;
    c_lineno_ = on;
    SendScintilla(SCI_SETMARGINTYPEN, MARGIN_NUMBERS, SC_MARGIN_NUMBER);
    if (!on) {
        // The L suffix selects the overload that takes a long; a plain 0 could convert to a
        // pointer just as well and would be ambiguous.
        SendScintilla(SCI_SETMARGINWIDTHN, MARGIN_NUMBERS, 0L);
        return;
    }
    const int digits = doedit_line_digits(SendScintilla(SCI_GETLINECOUNT));
    const long nine = SendScintilla(SCI_TEXTWIDTH, STYLE_LINE_NUMBER, "9");
    // With 4 digits and a "9" that is 8 pixels wide, the margin is 4 * 8 + 4 = 36 pixels.
    SendScintilla(SCI_SETMARGINWIDTHN, MARGIN_NUMBERS, digits * nine + 4);
}

void qt_doedit_view::apply_view()
{
    doedit_settings* s = gui_doedit_settings();
    restyle_view();
    // Follows restyle_view() because the width is measured in the font of the line-number style,
    // which that call sets.
    line_margin(true);
    SendScintilla(SCI_SETMARGINTYPEN, MARGIN_SELECTION, SC_MARGIN_SYMBOL);
    // The mask lets only the bookmark marker appear in this margin, which keeps the folder markers
    // 25 to 31 out of it.
    SendScintilla(SCI_SETMARGINMASKN, MARGIN_SELECTION, 1L << MARKER_BOOKMARK);
    SendScintilla(SCI_SETMARGINWIDTHN, MARGIN_SELECTION, s->margin ? MARGIN_WIDTH : 0);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    SendScintilla(SCI_MARKERDEFINE, MARKER_BOOKMARK, SC_MARK_SHORTARROW);
    SendScintilla(SCI_MARKERSETFORE, MARKER_BOOKMARK, (long)BOOKMARK_FORE);
    SendScintilla(SCI_MARKERSETBACK, MARKER_BOOKMARK, (long)BOOKMARK_BACK);
    lexer_->set_folding(s->fold != 0);
    if (s->fold) {
        setFolding(QsciScintilla::BoxedTreeFoldStyle, MARGIN_FOLD);
        SendScintilla(SCI_SETMARGINWIDTHN, MARGIN_FOLD, MARGIN_WIDTH);
        SendScintilla(SCI_SETFOLDFLAGS, 16);
        SendScintilla(SCI_AUTOCSETSEPARATOR, 10);
        SendScintilla(SCI_SETMOUSEDWELLTIME, 1000);
    } else {
        setFolding(QsciScintilla::NoFoldStyle, MARGIN_FOLD);
        SendScintilla(SCI_SETMARGINWIDTHN, MARGIN_FOLD, 0L);
    }
    // Has to come after setFolding(), which defines the folder markers in its own way and would
    // replace these symbols and colours.
    for (const auto& m : kFolderMarkers) {
        SendScintilla(SCI_MARKERDEFINE, m[0], m[1]);
        SendScintilla(SCI_MARKERSETFORE, m[0], (long)FOLDER_FORE);
        SendScintilla(SCI_MARKERSETBACK, m[0], (long)FOLDER_BACK);
    }
    SendScintilla(SCI_SETUSETABS, 1);
    // A setting of 1, the Thick choice of the preferences, becomes the component's style 2; any
    // other value becomes 1.
    SendScintilla(SCI_SETCARETSTYLE, s->caret_style == 1 ? 2 : 1);
    SendScintilla(SCI_SETTABWIDTH, s->tab_width);
    cache_settings();
}

// Cheaper counterpart of apply_view() for a view that is already set up. Each block updates its
// cached value along with the component, so a second call without new changes skips the restyling
// and the refolding.
void qt_doedit_view::apply_changed()
{
    doedit_settings* s = gui_doedit_settings();
    line_margin(false);
    SendScintilla(SCI_SETMARGINWIDTHN, MARGIN_SELECTION, s->margin ? MARGIN_WIDTH : 0);
    if (s->tab_width != c_tab_) {
        c_tab_ = s->tab_width;
        SendScintilla(SCI_SETTABWIDTH, c_tab_);
    }
    if (s->auto_indent != c_indent_) {
        c_indent_ = s->auto_indent;
        SendScintilla(SCI_SETUSETABS, 1);
    }
    if (s->syntax_colour != c_colour_) {
        c_colour_ = s->syntax_colour;
        restyle_view();
    }
    if (s->caret_style != c_caret_) {
        c_caret_ = s->caret_style;
        SendScintilla(SCI_SETCARETSTYLE, c_caret_ == 1 ? 2 : 1);
    }
    if (s->fold != c_fold_) {
        c_fold_ = s->fold;
        lexer_->set_folding(c_fold_ != 0);
        if (c_fold_) {
            setFolding(QsciScintilla::BoxedTreeFoldStyle, MARGIN_FOLD);
            SendScintilla(SCI_SETMARGINWIDTHN, MARGIN_FOLD, MARGIN_WIDTH);
            SendScintilla(SCI_SETFOLDFLAGS, 16);
            for (const auto& m : kFolderMarkers) {
                SendScintilla(SCI_MARKERDEFINE, m[0], m[1]);
                SendScintilla(SCI_MARKERSETFORE, m[0], (long)FOLDER_FORE);
                SendScintilla(SCI_MARKERSETBACK, m[0], (long)FOLDER_BACK);
            }
            // Runs the lexer over the text again, so that lines styled while folding was off are
            // processed with folding on.
            recolor();
        } else {
            setFolding(QsciScintilla::NoFoldStyle, MARGIN_FOLD);
            SendScintilla(SCI_SETMARGINWIDTHN, MARGIN_FOLD, 0L);
        }
    }
}

void qt_doedit_view::on_char_added(int ch)
{
    if (!c_indent_) return;
    const long mode = SendScintilla(SCI_GETEOLMODE);
    // Acts on the last character of a line end only. In CRLF mode both characters may be reported,
    // and the test lets just the "\n" through, so the indentation is set once.
    if ((mode == SC_EOL_CR && ch != '\r') || (mode != SC_EOL_CR && ch != '\n')) return;
    const long line = SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS));
    if (line < 1) return;
    long above = line - 1;
    // Skips empty lines to find the indentation to copy: with a line indented by 8 columns, an
    // empty line and then the new line, the new line gets 8. A line of blanks only is not empty
    // here and does count.
    while (above >= 0 && SendScintilla(SCI_GETLINEENDPOSITION, above) ==
                              SendScintilla(SCI_POSITIONFROMLINE, above))
        above--;
    // Every line above was empty, so there is nothing to copy.
    if (above < 0) return;
    const long indent = SendScintilla(SCI_GETLINEINDENTATION, above);
    if (indent <= 0) return;
    SendScintilla(SCI_SETLINEINDENTATION, line, indent);
    // Moves the caret behind the new indentation, so that typing continues there.
    SendScintilla(SCI_GOTOPOS, SendScintilla(SCI_GETLINEINDENTPOSITION, line));
}

void qt_doedit_view::keyPressEvent(QKeyEvent* e)
{
    // Timing is optional, and without it the key goes straight to the component.
    if (!qt_time_notes_on()) {
        QsciScintilla::keyPressEvent(e);
        return;
    }
    // From the key to the end of the paint that shows the restyled text.
    const qt_note_clock::time_point t0 = qt_note_clock::now();
    QsciScintilla::keyPressEvent(e);
    qt_time_note_after_paint(viewport(), "doedit keystroke", t0);
}

void qt_doedit_view::changeEvent(QEvent* e)
{
    QsciScintilla::changeEvent(e);
    // A box's modal state disables the window's widgets, which takes the
    // keyboard from the view; the window activated afterwards would give it
    // to its first document (bringing that tab forward) or to nothing. The
    // active document, enabled again, is the widget the keyboard goes back to.
    if (e->type() != QEvent::EnabledChange || !isEnabled() || !frame_ || frame_->active_view() != this) return;
    QWidget* keys = window()->focusWidget();
    // Focus is taken only when no widget has it or another document's view does; any other widget,
    // such as an input field, keeps it.
    if (!keys || (keys != this && qobject_cast<qt_doedit_view*>(keys))) setFocus(Qt::OtherFocusReason);
}

void qt_doedit_view::select_line()
{
    const long line = SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS));
    if (line >= SendScintilla(SCI_GETLINECOUNT)) return;
    // The selection stops before the line end, so replacing it does not join the line with the
    // next.
    SendScintilla(SCI_SETSEL, SendScintilla(SCI_POSITIONFROMLINE, line),
                  SendScintilla(SCI_GETLINEENDPOSITION, line));
}

void qt_doedit_view::delete_line() { SendScintilla(SCI_LINEDELETE); }

void qt_doedit_view::shift(bool right)
{
    const int cmd = right ? SCI_TAB : SCI_BACKTAB;
    const long a = SendScintilla(SCI_GETSELECTIONSTART), b = SendScintilla(SCI_GETSELECTIONEND);
    const long la = SendScintilla(SCI_LINEFROMPOSITION, a), lb = SendScintilla(SCI_LINEFROMPOSITION, b);
    // Without a selection, or with one across several lines, the component's own tab commands
    // already do what is wanted.
    if (a == b || la != lb) {
        SendScintilla(cmd);
        return;
    }
    // A selection within one line stays on its text after the line moved.
    const long e = SendScintilla(SCI_GETLINEENDPOSITION, la);
    // Dropping the selection first matters, because a tab sent with text selected inside one line
    // would replace that text.
    SendScintilla(SCI_GOTOPOS, SendScintilla(SCI_POSITIONFROMLINE, la));
    SendScintilla(cmd);
    // The change in the line's end position is the number of bytes added or removed. If one tab is
    // added, a selection from 10 to 14 becomes 11 to 15; shifting left makes the difference
    // negative, or zero when nothing was removed.
    const long moved = SendScintilla(SCI_GETLINEENDPOSITION, la) - e;
    SendScintilla(SCI_SETSEL, a + moved, b + moved);
}

void qt_doedit_view::toggle_bookmark()
{
    const long line = SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS));
    // The component returns a bit mask of the line's markers, whereas adding and deleting take the
    // marker's number.
    if (SendScintilla(SCI_MARKERGET, line) & (1 << MARKER_BOOKMARK))
        SendScintilla(SCI_MARKERDELETE, line, MARKER_BOOKMARK);
    else
        SendScintilla(SCI_MARKERADD, line, MARKER_BOOKMARK);
}

void qt_doedit_view::next_bookmark(bool forward)
{
    const long line = SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS));
    const long found = forward ? SendScintilla(SCI_MARKERNEXT, line + 1, 1L)
                               : SendScintilla(SCI_MARKERPREVIOUS, line - 1, 1L);
    if (found < 0) gui_beep();
    else SendScintilla(SCI_GOTOLINE, found);
}

// Takes a 1-based number and clamps it itself, so callers may pass any value; 0 goes to the first
// line.
void qt_doedit_view::goto_line(int number)
{
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    if (number > lines) number = (int)lines;
    if (number < 1) number = 1;
    // Unfolds the target line before the caret goes there, as it could lie inside a collapsed
    // block.
    SendScintilla(SCI_ENSUREVISIBLEENFORCEPOLICY, number - 1);
    SendScintilla(SCI_GOTOLINE, number - 1);
}

// Looks at the character before the caret first and then at the one after it, so with the caret
// between "(" and ")" the "(" is taken. On a result of 0, *pos is not written.
int qt_doedit_view::find_brace(long* pos) const
{
    auto* self = const_cast<qt_doedit_view*>(this);
    const long len = self->SendScintilla(SCI_GETLENGTH);
    const long caret = self->SendScintilla(SCI_GETCURRENTPOS);
    // The comparison holds only when the previous character is a single byte, so part of a longer
    // UTF-8 character is never tested as a brace.
    if (len > 0 && caret > 0 && self->SendScintilla(SCI_POSITIONBEFORE, caret) == caret - 1) {
        int c = (int)self->SendScintilla(SCI_GETCHARAT, caret - 1);
        if (is_brace(c)) {
            *pos = caret - 1;
            return 1;
        }
    }
    if (caret < len && self->SendScintilla(SCI_POSITIONAFTER, caret) == caret + 1) {
        int c = (int)self->SendScintilla(SCI_GETCHARAT, caret);
        if (is_brace(c)) {
            *pos = caret;
            return 1;
        }
    }
    return 0;
}

void qt_doedit_view::match_brace()
{
    long pos;
    if (!find_brace(&pos)) return;
    const long match = SendScintilla(SCI_BRACEMATCH, pos, 0L);
    // Selecting the partner leaves the caret just behind it, where find_brace() looks first, so
    // running the command again goes back to the brace it started from.
    if (match < 0) SendScintilla(SCI_BRACEBADLIGHT, pos);
    else SendScintilla(SCI_SETSEL, match, match + 1);
}

// Selects the innermost {} block around the caret, braces included. In "{ a { b } c }" with the
// caret at 2, the first "}" is at 8 and its partner at 4, ahead of the caret, so the search goes
// on; the "}" at 12 pairs with 0, and 0 to 13 is selected.
void qt_doedit_view::balance_braces()
{
    const long p = SendScintilla(SCI_GETCURRENTPOS), len = SendScintilla(SCI_GETLENGTH);
    // The next "}" from a position that is not in a comment.
    auto next_close = [&](long from) -> long {
        for (long k = from; k < len; k++) {
            if (SendScintilla(SCI_GETCHARAT, k) != '}') continue;
            const long st = SendScintilla(SCI_GETSTYLEAT, k);
            // Styles 1 to 7 are the comment styles.
            if (st >= 1 && st <= 7) continue;
            return k;
        }
        return -1;
    };
    long close = next_close(p);
    if (close < 0) return;
    long match = SendScintilla(SCI_BRACEMATCH, close, 0L);
    // A partner at or after the caret means that the pair lies wholly ahead and does not enclose
    // it. The loop also ends at a "}" without a partner.
    while (match >= 0 && match >= p) {
        close = next_close(close + 1);
        if (close < 0) {
            match = -1;
            break;
        }
        match = SendScintilla(SCI_BRACEMATCH, close, 0L);
    }
    // When no enclosing pair is found the caret returns to where it was, which also clears any
    // selection.
    if (match >= 0 && match < close) SendScintilla(SCI_SETSEL, match, close + 1);
    else SendScintilla(SCI_GOTOPOS, p);
}

void qt_doedit_view::toggle_whitespace()
{
    // The state belongs to this view and is not stored in the settings. The background colour is
    // switched together with the marks, so hiding them removes the colour as well.
    ws_shown_ = !ws_shown_;
    SendScintilla(SCI_SETVIEWWS, ws_shown_ ? 1 : 0);
    SendScintilla(SCI_SETWHITESPACEBACK, ws_shown_ ? 1 : 0, (long)WHITESPACE_BACK);
}

void qt_doedit_view::toggle_eol()
{
    eol_shown_ = !eol_shown_;
    SendScintilla(SCI_SETVIEWEOL, eol_shown_ ? 1 : 0);
}
