// Find and Replace in the Do-file Editor: the searches of one view over the
// component's own search, and the frame's modeless dialog that drives them.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "gui/qt/doeditor/qt_doeditor.h"
#include "kernel/base/frontend/bridge.h"

namespace {

using sci = QsciScintillaBase;

}  // namespace

bool qt_doedit_view::find_next(const find_options& o)
{
    // With nothing to look for, the selection stays as it is and the answer is false.
    if (o.what.isEmpty()) return false;
    // Downwards the search starts after the selection, so the match that is
    // selected now is not found again; upwards it starts before it.
    const long from = SendScintilla(o.down ? SCI_GETSELECTIONEND : SCI_GETSELECTIONSTART);
    int line = 0, index = 0;
    // findFirst takes a line and an index within it, not the byte position the component reports.
    lineIndexFromPosition((int)from, &line, &index);
    // The text is matched literally, not as a regular expression. The last argument scrolls the
    // match into view.
    return findFirst(o.what, false, o.match_case, o.whole_word, o.wrap, o.down, line, index, true);
}

// Replaces the selection only if it already is the search text, then moves to the next match. The
// first press therefore usually just finds, and the second replaces. The result tells whether a
// further match was found, so it can be false although a replacement was just made.
bool qt_doedit_view::replace_next(const find_options& o)
{
    if (o.what.isEmpty()) return false;
    if (hasSelectedText()) {
        const Qt::CaseSensitivity cs = o.match_case ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (selectedText().compare(o.what, cs) == 0) replaceSelectedText(o.with);
    }
    return find_next(o);
}

// Goes through the whole text downwards from position 0, whatever direction and wrapping the
// options ask for, and returns the number of replacements. Replacing "a" by "aa" in "aba" gives
// "aaba" with pos 2, then "aabaa" with pos 5, and ends with a count of 2.
int qt_doedit_view::replace_all(const find_options& o)
{
    if (o.what.isEmpty() || isReadOnly()) return 0;
    int count = 0;
    long pos = 0;
    // Groups the replacements so that a single undo takes them all back.
    beginUndoAction();
    for (;;) {
        // Each search starts again after the last replacement, so the end of
        // the text is where it is now, and replaced text is not searched.
        int line = 0, index = 0;
        lineIndexFromPosition((int)pos, &line, &index);
        // Wrapping must stay off here: a replacement that contains the search text would otherwise
        // be found again from the top and the loop would not end.
        if (!findFirst(o.what, false, o.match_case, o.whole_word, false, true, line, index, false)) break;
        replace(o.with);
        count++;
        // replace() leaves the new text selected, so the selection's end is the first position
        // after it.
        pos = SendScintilla(SCI_GETSELECTIONEND);
    }
    endUndoAction();
    return count;
}

// The frame is the dialog's parent and so destroys it. The widgets are all made before the signals
// are connected, and the mode is set last because it shows, hides and enables them.
qt_doedit_find_dialog::qt_doedit_find_dialog(qt_doedit_frame* frame, bool replace)
    : QDialog(frame), frame_(frame)
{
    setObjectName("DoEditorFindDialog");
    what_edit = new QLineEdit(this);
    what_edit->setObjectName("findWhat");
    with_edit = new QLineEdit(this);
    with_edit->setObjectName("replaceWith");
    auto* what_label = new QLabel("Fi&nd what:", this);
    what_label->setBuddy(what_edit);
    with_label_ = new QLabel("Re&place with:", this);
    with_label_->setBuddy(with_edit);
    word_box = new QCheckBox("Match &whole word only", this);
    case_box = new QCheckBox("Match &case", this);
    wrap_box = new QCheckBox("Wrap ar&ound", this);
    wrap_box->setChecked(true);
    auto* direction = new QGroupBox("Direction", this);
    // Both radio buttons are children of the group box, which makes them exclude each other.
    up_button = new QRadioButton("&Up", direction);
    down_button = new QRadioButton("&Down", direction);
    down_button->setChecked(true);
    auto* dl = new QHBoxLayout(direction);
    dl->addWidget(up_button);
    dl->addWidget(down_button);
    next_button = new QPushButton("&Find Next", this);
    next_button->setDefault(true);
    replace_button = new QPushButton("&Replace", this);
    all_button = new QPushButton("Replace &All", this);
    auto* cancel = new QPushButton("Cancel", this);

    auto* grid = new QGridLayout;
    grid->addWidget(what_label, 0, 0);
    grid->addWidget(what_edit, 0, 1);
    grid->addWidget(with_label_, 1, 0);
    grid->addWidget(with_edit, 1, 1);
    auto* options = new QVBoxLayout;
    options->addWidget(word_box);
    options->addWidget(case_box);
    options->addWidget(wrap_box);
    auto* lower = new QHBoxLayout;
    lower->addLayout(options);
    lower->addWidget(direction);
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addLayout(lower);
    left->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(next_button);
    buttons->addWidget(replace_button);
    buttons->addWidget(all_button);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(buttons);

    connect(what_edit, &QLineEdit::textChanged, this, [this] { update_buttons(); });
    connect(next_button, &QPushButton::clicked, this, &qt_doedit_find_dialog::find_next);
    connect(replace_button, &QPushButton::clicked, this, &qt_doedit_find_dialog::replace);
    connect(all_button, &QPushButton::clicked, this, &qt_doedit_find_dialog::replace_all);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    set_replace_mode(replace);
}

// Switches the same dialog between Find and Replace, keeping what was typed and ticked. The
// constructor and open_find both come through here.
void qt_doedit_find_dialog::set_replace_mode(bool replace)
{
    replace_ = replace;
    setWindowTitle(replace ? "Replace" : "Find");
    with_label_->setVisible(replace);
    with_edit->setVisible(replace);
    replace_button->setVisible(replace);
    all_button->setVisible(replace);
    // Replacing goes downwards, as the standard Replace dialog does.
    up_button->parentWidget()->setVisible(!replace);
    if (replace) down_button->setChecked(true);
    // Called directly because textChanged has not fired when the dialog is new and its field still
    // empty.
    update_buttons();
    // Hiding or showing the replace row and the direction box changes the space needed, so the
    // window is fitted again.
    adjustSize();
}

void qt_doedit_find_dialog::update_buttons()
{
    const bool any = !what_edit->text().isEmpty();
    next_button->setEnabled(any);
    replace_button->setEnabled(any);
    all_button->setEnabled(any);
}

// Takes a snapshot of the fields, which the frame can keep for a later repeat. The replacement
// text is read in Find mode too, where the searches do not use it.
qt_doedit_view::find_options qt_doedit_find_dialog::options() const
{
    qt_doedit_view::find_options o;
    o.what = what_edit->text();
    o.with = with_edit->text();
    o.match_case = case_box->isChecked();
    o.whole_word = word_box->isChecked();
    // In Replace mode the direction is down without regard to the hidden buttons.
    o.down = replace_ || down_button->isChecked();
    o.wrap = wrap_box->isChecked();
    return o;
}

void qt_doedit_find_dialog::find_next()
{
    // The view is looked up at each click, since the dialog belongs to the frame and the active
    // view may change while it is open.
    qt_doedit_view* v = frame_->active_view();
    if (!v) return;
    const qt_doedit_view::find_options o = options();
    frame_->report_find(v->find_next(o), o);
}

void qt_doedit_find_dialog::replace()
{
    qt_doedit_view* v = frame_->active_view();
    if (!v) return;
    const qt_doedit_view::find_options o = options();
    // What is reported is the search for the next match, so replacing the last one can still end
    // in the "Cannot find" message.
    frame_->report_find(v->replace_next(o), o);
}

void qt_doedit_find_dialog::replace_all()
{
    qt_doedit_view* v = frame_->active_view();
    if (!v) return;
    frame_->report_replaced(v->replace_all(options()));
}

// Makes the dialog at the first call and reuses it afterwards, so its earlier options are still
// set when it opens again.
qt_doedit_find_dialog* qt_doedit_frame::open_find(bool replace)
{
    if (!find_) find_ = new qt_doedit_find_dialog(this, replace);
    else find_->set_replace_mode(replace);
    // A selection within one line is the text to find.
    if (qt_doedit_view* v = active_view()) {
        int l1, i1, l2, i2;
        v->getSelection(&l1, &i1, &l2, &i2);
        // The check for a selection is needed besides the line test: without one getSelection sets
        // all four values to -1, the lines compare equal, and the previous search text would be
        // wiped.
        if (v->hasSelectedText() && l1 == l2) find_->what_edit->setText(v->selectedText());
    }
    find_->show();
    find_->raise();
    find_->activateWindow();
    // Selecting the text lets the user type over the proposed one at once.
    find_->what_edit->selectAll();
    find_->what_edit->setFocus();
    return find_;
}

// Repeats the last search without needing the dialog on screen. If a dialog exists, its present
// fields win over the stored options, even when they were edited but not yet searched for. With no
// search text so far, the Find dialog opens instead.
void qt_doedit_frame::find_again()
{
    if (find_) last_find_ = find_->options(), searched_ = !last_find_.what.isEmpty();
    if (!searched_) {
        open_find(false);
        return;
    }
    if (qt_doedit_view* v = active_view()) report_find(v->find_next(last_find_), last_find_);
}

// Stores the options whether or not the search succeeded, so that a failed search can be repeated
// too.
void qt_doedit_frame::report_find(bool found, const qt_doedit_view::find_options& o)
{
    last_find_ = o;
    searched_ = true;
    if (found) {
        // Removes a "Cannot find" message left by an earlier search, as it is shown without a time
        // limit.
        statusBar()->clearMessage();
        return;
    }
    statusBar()->showMessage("Cannot find \"" + o.what + "\".");
    gui_beep();
}

// A count of 0 reads "0 occurrences replaced." and also beeps; only 1 takes the singular.
void qt_doedit_frame::report_replaced(int count)
{
    statusBar()->showMessage(count == 1 ? QString("1 occurrence replaced.")
                                        : QString("%1 occurrences replaced.").arg(count));
    if (count == 0) gui_beep();
}
