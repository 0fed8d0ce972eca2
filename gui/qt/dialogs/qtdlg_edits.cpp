// Edit fields: QLineEdit for one line (password echo, digits-only typing,
// the text limit as the widget's maximum length), QPlainTextEdit for several
// lines and read-only text boxes, the combo box's own line edit for a combo
// box's field, and the up-down arrows beside a spinner's field. What the user
// types becomes the record's text through the layer, so that the change
// notification reaches the control.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <string>

#include "gui/qt/dialogs/qtdlg_views.h"

namespace {

// Digits, '-' and '.' only are typed; anything else beeps and is refused.
// Other characters a program put into the field stay there.
class numonly_validator : public QValidator {
public:
    explicit numonly_validator(QLineEdit* le) : QValidator(le), accepted_(le->text()) {}
    State validate(QString& s, int&) const override
    {
        if (others(s) > others(accepted_)) {
            dlgw_beep();
            return Invalid;
        }
        accepted_ = s;
        return Acceptable;
    }
    // The text the record gave the field (not typed, so not validated).
    void take(const QString& s) { accepted_ = s; }

private:
    static int others(const QString& s)
    {
        int n = 0;
        for (QChar c : s)
            if (!c.isDigit() && c != '-' && c != '.') ++n;
        return n;
    }
    mutable QString accepted_;
};

// True while the user's own edit is being taken into the record: the field
// keeps its caret instead of taking the record's selection back.
bool g_taking_edit = false;

// The record's selection is in bytes of its UTF-8 text (anchor first, caret
// second, as the layer keeps it); the widgets count UTF-16 units.
int bytes_of(const QString& text, int pos)
{
    return (int)text.left(pos).toUtf8().size();
}

int units_of(const std::string& text, int bytes)
{
    bytes = std::clamp(bytes, 0, (int)text.size());
    return (int)QString::fromUtf8(text.data(), bytes).size();
}

// The widget's anchor and caret, in the record's bytes.
void take_edit(dlgw_handle h, const QString& text, int anchor, int caret)
{
    if (g_qtdlg_quiet || !dlgw_exists(h)) return;
    g_taking_edit = true;
    dlgw_set_text(h, text.toUtf8().constData());
    if (dlgw_exists(h)) {
        qtdlg_quiet_scope quiet;
        dlgw_set_selection(h, bytes_of(text, anchor), bytes_of(text, caret));
    }
    qtdlg_after_input(h);
    g_taking_edit = false;
}

// A selection the user makes goes into the record (which the Edit menu's
// Copy asks), without being sent back to the field.
void take_selection(dlgw_handle h, const QString& text, int anchor, int caret)
{
    if (g_qtdlg_quiet || !dlgw_exists(h)) return;
    qtdlg_quiet_scope quiet;
    g_taking_edit = true;
    dlgw_set_selection(h, bytes_of(text, anchor), bytes_of(text, caret));
    g_taking_edit = false;
}

// A line edit's anchor: the end of its selection that the caret is not at.
int line_anchor(const QLineEdit* le)
{
    if (!le->hasSelectedText()) return le->cursorPosition();
    const int a = le->selectionStart(), b = a + (int)le->selectedText().size();
    return le->cursorPosition() == a ? b : a;
}

void connect_line(QLineEdit* le, dlgw_handle h)
{
    QObject::connect(le, &QLineEdit::textEdited, le, [le, h](const QString& t) {
        take_edit(h, t, le->cursorPosition(), le->cursorPosition());
    });
    // A line edit drops its selection as it loses the keyboard; the field's
    // record keeps it, so that the control stores the selection the user
    // left (what insert and smartinsert replace), not the bare caret.
    auto selection = [le, h] {
        if (le->hasFocus()) take_selection(h, le->text(), line_anchor(le), le->cursorPosition());
    };
    QObject::connect(le, &QLineEdit::selectionChanged, le, selection);
    QObject::connect(le, &QLineEdit::cursorPositionChanged, le, selection);
}

// The spinner's arrows: each click is a line up or down of the layer's scroll.
class updown_widget : public QWidget {
public:
    updown_widget(dlgw_handle h, QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
    {
        up_->setArrowType(Qt::UpArrow);
        down_->setArrowType(Qt::DownArrow);
        for (QToolButton* b : {up_, down_}) {
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoRepeat(true);
            qtdlg_adopt(b, h);
            int code = b == up_ ? DLGW_SB_LINEUP : DLGW_SB_LINEDOWN;
            QObject::connect(b, &QToolButton::clicked, b, [h, code] {
                if (g_qtdlg_quiet || !dlgw_exists(h)) return;
                dlgw_send(h, DLGW_M_VSCROLL, code, 0);
                qtdlg_after_input(h);
            });
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        int half = height() / 2;
        up_->setGeometry(0, 0, width(), half);
        down_->setGeometry(0, half, width(), height() - half);
    }

private:
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace

int qtdlg_edit_form(dlgw_window* w)
{
    dlgw_window* p = (w->style & DLGW_S_CHILD) ? dlgw_get(w->parent) : nullptr;
    // A drop-down combo box's field is the QComboBox's own; a simple one's
    // is a line edit of its own above the list.
    if (p && p->cls == "ComboBox" && (p->flags & (DLGW_F_DROPDOWN | DLGW_F_DROPLIST))) return QTDLG_COMBOEDIT;
    return (w->flags & DLGW_F_MULTILINE) ? QTDLG_TEXT : QTDLG_LINE;
}

QWidget* qtdlg_make_edit(int form, dlgw_window* w, QWidget* parent)
{
    dlgw_handle h = w->handle;
    if (form == QTDLG_TEXT) {
        auto* te = new QPlainTextEdit(parent);
        te->setTabChangesFocus(true);
        QObject::connect(te, &QPlainTextEdit::textChanged, te, [te, h] {
            QTextCursor c = te->textCursor();
            take_edit(h, te->toPlainText(), c.anchor(), c.position());
        });
        // The caret moving without a selection (a click, an arrow key) is a
        // selection change of the record too: the pads insert at it.
        auto selection = [te, h] {
            QTextCursor c = te->textCursor();
            take_selection(h, te->toPlainText(), c.anchor(), c.position());
        };
        QObject::connect(te, &QPlainTextEdit::selectionChanged, te, selection);
        QObject::connect(te, &QPlainTextEdit::cursorPositionChanged, te, selection);
        return te;
    }
    auto* le = new QLineEdit(parent);
    // Inside a variable-list control the control's own frame is the field's.
    dlgw_window* p = (w->style & DLGW_S_CHILD) ? dlgw_get(w->parent) : nullptr;
    le->setFrame(!(p && p->kind == DLGW_COMPOSITE));
    connect_line(le, h);
    return le;
}

void qtdlg_sync_edit(int form, QWidget* wid, dlgw_window* w, int what)
{
    if (auto* te = qobject_cast<QPlainTextEdit*>(wid)) {
        if ((what & DLGW_C_TEXT) && te->toPlainText() != qtdlg_qs(w->text)) te->setPlainText(qtdlg_qs(w->text));
        if (what & DLGW_C_FLAGS) te->setReadOnly((w->flags & DLGW_F_READONLY) != 0);
        // The record's selection (a program's, or a pad's insertion) is the
        // field's: anchor and caret, so the next key lands where it says.
        if ((what & (DLGW_C_REDRAW | DLGW_C_TEXT)) && !g_taking_edit) {
            QTextCursor c = te->textCursor();
            const int n = (int)te->toPlainText().size();
            c.setPosition(std::min(units_of(w->text, w->sel_start), n));
            c.setPosition(std::min(units_of(w->text, w->sel_end), n), QTextCursor::KeepAnchor);
            te->setTextCursor(c);
        }
        return;
    }
    auto* le = qobject_cast<QLineEdit*>(wid);
    if (!le) return;
    if (form == QTDLG_COMBOEDIT && !le->property("dlgw_edit_connected").toBool()) {
        le->setProperty("dlgw_edit_connected", true);
        connect_line(le, w->handle);
    }
    if (what & DLGW_C_FLAGS) {
        bool pw = (w->flags & DLGW_F_PASSWORD) != 0;
        le->setEchoMode(pw ? QLineEdit::Password : QLineEdit::Normal);
        // The password field shows an asterisk for every character.
        le->setStyleSheet(pw ? "QLineEdit { lineedit-password-character: 42; }" : "");
        if (w->flags & DLGW_F_NUMONLY) {
            if (!le->validator()) le->setValidator(new numonly_validator(le));
        } else if (le->validator()) {
            le->setValidator(nullptr);
        }
        le->setReadOnly((w->flags & DLGW_F_READONLY) != 0);
    }
    if (what & (DLGW_C_FLAGS | DLGW_C_TEXT)) {
        // Typing stops at the limit; a longer text a program set is shown whole.
        QString t = qtdlg_qs(w->text);
        const int limit = dlgw_text_limit(w->handle);
        le->setMaxLength(limit > 0 ? std::max(limit, (int)t.size()) : 32767);
        if (auto* v = dynamic_cast<numonly_validator*>(const_cast<QValidator*>(le->validator()))) v->take(t);
        if (le->text() != t) le->setText(t);
    }
    if ((what & (DLGW_C_REDRAW | DLGW_C_TEXT)) && !g_taking_edit) {
        // Anchor and caret as the record has them (a backward selection keeps
        // its caret at the start).
        const int a = units_of(w->text, w->sel_start), c = units_of(w->text, w->sel_end);
        if (a != c) le->setSelection(a, c - a);
        else le->setCursorPosition(a);
    }
}

QWidget* qtdlg_make_updown(dlgw_window* w, QWidget* parent) { return new updown_widget(w->handle, parent); }

bool qtdlg_edit_command(QWidget* wid, int id)
{
    enum { COPY = 147, PASTE = 148 };
    if (auto* le = qobject_cast<QLineEdit*>(wid)) {
        if (id == COPY) le->copy();
        else if (id == PASTE && !le->isReadOnly()) le->insert(QApplication::clipboard()->text());
        return true;
    }
    if (auto* te = qobject_cast<QPlainTextEdit*>(wid)) {
        if (id == COPY) te->copy();
        else if (id == PASTE && !te->isReadOnly()) te->paste();
        return true;
    }
    return false;
}
