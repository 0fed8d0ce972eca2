// The find bar of a text pane: the field searches as it is typed into, Enter
// and F3 search again (Shift: backwards), Escape hides the bar, and the two
// options are kept in the "set_w" preferences.
#include "gui/qt/results/pane_findbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "gui/models/viewer/viewer_model.h"
#include "gui/qt/shell/time_notes.h"
#include "kernel/system/settings/settings.h"
#include "net/viewer/text_pane.h"

enum { FINDBAR_HEIGHT = 26, FINDBAR_FIELD_WIDTH = 140 };

// The bar holds no search state of its own beyond its widgets: find text, options and selection
// live in the text_pane. The owner is asked for that pane at each action, because it may change or
// be null between two of them. The child widgets belong to the bar and go with it.
qt_pane_findbar::qt_pane_findbar(QWidget* parent, qt_findbar_owner owner)
    : QWidget(parent), owner_(std::move(owner))
{
    setObjectName(QStringLiteral("FindBar"));
    setFixedHeight(FINDBAR_HEIGHT);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 2, 3, 2);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("FindClose"));
    close->setAutoRaise(true);
    close->setText(QStringLiteral("x"));
    close->setFixedSize(16, 16);
    row->addWidget(close);
    row->addWidget(new QLabel(QStringLiteral("Find:"), this));
    field_ = new QLineEdit(this);
    field_->setMaxLength(PANE_FIND_MAX);
    field_->setFixedWidth(FINDBAR_FIELD_WIDTH);
    // The filter sees the field's keys before QLineEdit does, which lets eventFilter claim Enter,
    // F3 and Escape.
    field_->installEventFilter(this);
    row->addWidget(field_);
    next_ = new QPushButton(QStringLiteral("Next"), this);
    previous_ = new QPushButton(QStringLiteral("Previous"), this);
    highlight_ = new QCheckBox(QStringLiteral("Highlight All"), this);
    case_ = new QCheckBox(QStringLiteral("Match Case"), this);
    for (QWidget* w : {(QWidget*)next_, (QWidget*)previous_, (QWidget*)highlight_, (QWidget*)case_})
        row->addWidget(w);
    row->addStretch(1);
    next_->setEnabled(false);
    previous_->setEnabled(false);
    connect(close, &QToolButton::clicked, this, [this] { owner_.show(false); });
    connect(next_, &QPushButton::clicked, this, [this] { search(VIEWER_FIND_NEXT); });
    connect(previous_, &QPushButton::clicked, this, [this] { search(VIEWER_FIND_PREVIOUS); });
    // textEdited fires for the user's edits but not for setText, so sync_from_pane can fill the
    // field without starting a search.
    connect(field_, &QLineEdit::textEdited, this, [this] { text_changed(); });
    connect(highlight_, &QCheckBox::toggled, this, [this](bool on) {
        if (text_pane* p = owner_.pane()) p->highlight_all = on;
        // Saved even when there is no pane. Highlighting moves no match, so a repaint is enough.
        set_pref_put_int(on ? 1 : 0, "set_w", "highlight");
        owner_.refresh();
    });
    connect(case_, &QCheckBox::toggled, this, [this](bool on) {
        if (text_pane* p = owner_.pane()) p->match_case = on;
        set_pref_put_int(on ? 1 : 0, "set_w", "matchcase");
        // The option decides what matches, so the search is run again; the pane's flag is set
        // first because search() reads it from there.
        if (!field_->text().isEmpty()) search(VIEWER_FIND_INCREMENTAL);
    });
}

void qt_pane_findbar::show_failed(bool failed)
{
    // Works on a copy of the palette and changes the text colour alone, so the field's other
    // colours stay.
    QPalette pal = field_->palette();
    pal.setColor(QPalette::Text, failed ? QColor(255, 0, 0) : QColor(0, 0, 0));
    field_->setPalette(pal);
}

// Searches for the pane's find_text, not the field's, so text_changed or sync_from_pane must have
// brought the two together first. The field is consulted only to reject an empty search.
void qt_pane_findbar::search(int direction)
{
    text_pane* p = owner_.pane();
    if (!p || field_->text().isEmpty()) return;
    // The start time is taken before the search, so that the note covers both searching and
    // painting. It needs the callback and the text; without either, no note is made.
    if (owner_.painted && owner_.note)
        qt_time_note_after_paint(owner_.painted(), owner_.note, qt_note_clock::now());
    const bool found = gui_pane_find(p, p->find_text, direction, p->match_case);
    show_failed(!found);
    if (!found) QApplication::beep();
    owner_.refresh();
}

void qt_pane_findbar::text_changed()
{
    text_pane* p = owner_.pane();
    const QByteArray text = field_->text().toLatin1();
    const bool any = !text.isEmpty();
    // The buttons follow the field even when there is no pane to search.
    next_->setEnabled(any);
    previous_->setEnabled(any);
    if (!p) return;
    // Cuts the text to the pane's array and ends it with a zero; the copy must come before
    // search(), which reads it.
    qstrncpy(p->find_text, text.constData(), sizeof p->find_text);
    if (any) {
        search(VIEWER_FIND_INCREMENTAL);
    } else {
        // An emptied field drops the old match's selection and the red text, then repaints, since
        // search() would return at once and do none of this.
        p->has_selection = false;
        show_failed(false);
        owner_.refresh();
    }
}

void qt_pane_findbar::sync_from_pane()
{
    text_pane* p = owner_.pane();
    if (!p) return;
    field_->setText(QString::fromLatin1(p->find_text));
    next_->setEnabled(p->find_text[0] != 0);
    previous_->setEnabled(p->find_text[0] != 0);
    // setChecked emits toggled, whose handlers would write the preferences back, repaint and
    // search again. The blockers hold the signals until the end of the function.
    const QSignalBlocker b1(highlight_), b2(case_);
    highlight_->setChecked(p->highlight_all);
    case_->setChecked(p->match_case);
}

bool qt_pane_findbar::eventFilter(QObject* o, QEvent* e)
{
    // F3 and Ctrl+G are the field's own keys (they search again), ahead of
    // the window's accelerators for them: the main window's F3 runs the F3
    // macro when one is defined.
    if (o == field_ && e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F3 || (k->key() == Qt::Key_G && (k->modifiers() & Qt::ControlModifier))) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which the
            // switch below handles, instead of firing the shortcut.
            e->accept();
            return true;
        }
    }
    if (o != field_ || e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool shift = k->modifiers() & Qt::ShiftModifier;
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    switch (k->key()) {
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_F3:
        // The key is consumed even when the field is empty, so it goes no further.
        if (!field_->text().isEmpty()) search(shift ? VIEWER_FIND_PREVIOUS : VIEWER_FIND_NEXT);
        return true;
    case Qt::Key_G:
        // Without Ctrl the letter leaves the switch and is typed into the field; the F case does
        // the same.
        if (!ctrl) break;
        if (!field_->text().isEmpty()) search(shift ? VIEWER_FIND_PREVIOUS : VIEWER_FIND_NEXT);
        return true;
    case Qt::Key_F:
        if (!ctrl) break;
        field_->selectAll();
        return true;
    case Qt::Key_Escape:
        owner_.show(false);
        return true;
    default: break;
    }
    return QWidget::eventFilter(o, e);
}
