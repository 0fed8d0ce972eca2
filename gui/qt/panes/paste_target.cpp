// The paste target of the Variables pane and the insert operation of the
// plain edit widgets.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cstdio>

#include "gui/qt/panes/cmdwin_link.h"

// Keeps one global record of where a variable name is to be pasted, and reads the characters next
// to an edit widget's caret. The two readers share edit_state, which brings three kinds of Qt edit
// widget to one form: text, start and end.
var_paste_target g_var_paste_target = {};

void var_paste_target_set(const char* name, void (*insert)(const char*, QWidget*), QWidget* window)
{
    var_paste_target t = {};
    // A null name is stored as empty text, and a name too long for the field is cut but still
    // terminated.
    snprintf(t.name, sizeof t.name, "%s", name ? name : "");
    t.insert = insert;
    t.window = window;
    g_var_paste_target = t;
}

// The text and the caret and selection-end positions of an edit widget.
static bool edit_state(QWidget* w, QString* text, int* caret, int* sel_end)
{
    // The two text editors are unrelated Qt classes, so each needs its own cast. With a selection,
    // the caret reported is the selection's start, wherever the real caret stands.
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        QTextCursor c = p->textCursor();
        *text = p->toPlainText();
        *caret = c.hasSelection() ? c.selectionStart() : c.position();
        *sel_end = c.hasSelection() ? c.selectionEnd() : c.position();
        return true;
    }
    if (auto* t = qobject_cast<QTextEdit*>(w)) {
        QTextCursor c = t->textCursor();
        *text = t->toPlainText();
        *caret = c.hasSelection() ? c.selectionStart() : c.position();
        *sel_end = c.hasSelection() ? c.selectionEnd() : c.position();
        return true;
    }
    if (auto* l = qobject_cast<QLineEdit*>(w)) {
        *text = l->text();
        *caret = l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
        *sel_end = l->hasSelectedText() ? l->selectionEnd() : l->cursorPosition();
        return true;
    }
    return false;
}

int var_paste_char_before_caret(QWidget* w)
{
    QString text;
    int caret = 0, end = 0;
    // With "ri" selected in "price", caret is 1 and the result is "p"; at the start of the text it
    // is 0.
    if (!edit_state(w, &text, &caret, &end) || caret <= 0 || caret > text.size()) return 0;
    return text.at(caret - 1).unicode();
}

int var_paste_char_after_selection(QWidget* w)
{
    QString text;
    int caret = 0, end = 0;
    // In the same example end is 3, which gives "c"; at the end of the text the result is 0.
    if (!edit_state(w, &text, &caret, &end) || end < 0 || end >= text.size()) return 0;
    return text.at(end).unicode();
}
