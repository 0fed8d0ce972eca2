// The Paste Special dialog over the preview model: every change of a control
// rebuilds the preview; OK hands the choices to the text paste.
#include "gui/qt/dataeditor/paste_special_dlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/models/dataeditor/clip_text.h"
#include "kernel/base/frontend/utilities.h"
#include "platform/cp1252.h"

namespace {

// Lets the user choose how clipboard text is split into columns, and then pastes it. The
// constructor copies the clipboard into text_ once, picks a starting delimiter and connects the
// controls. A change of a control then runs update_preview(), which collects the controls,
// rebuilds the preview and fills the table one set of columns at a time. accept() collects the
// controls again and pastes the same text_, so a clipboard that changes meanwhile does not matter.
// qt_paste_special_open centres the dialog, holds the modal state around exec() and returns the
// paste's result.
void psd_error(const char* text, const char* caption)
{
    gui_message_box_ask(text, caption, GUI_BTN_OK, GUI_ICON_ERROR);
}

}  // namespace

qt_paste_special_dlg::qt_paste_special_dlg(QWidget* parent, paste_target* target)
    : QDialog(parent), target_(target)
{
    setWindowTitle("Paste Special");
    setSizeGripEnabled(true);

    auto* delim = new QGroupBox("Delimiter", this);
    auto* dl = new QGridLayout(delim);
    auto* group = new QButtonGroup(this);
    // Indexed by the delimiter number, so the order has to match PSP_TAB to PSP_USER; the null
    // entry keeps the two in step.
    const char* labels[] = {nullptr, "Tab", "Comma", "Space", "Whitespace", "User Specified:"};
    for (int i = PSP_TAB; i <= PSP_USER; i++) {
        radios_[i] = new QRadioButton(labels[i], delim);
        radios_[i]->setObjectName(QString("delimiter%1").arg(i));  // by PSP_TAB ... PSP_USER
        group->addButton(radios_[i], i);
        dl->addWidget(radios_[i], i - 1, 0);
    }
    user_ = new QLineEdit(delim);
    user_->setMaxLength(1);
    user_->setMaximumWidth(40);
    dl->addWidget(user_, PSP_USER - 1, 1);

    names_ = new QCheckBox("Treat first row as variable names", this);
    names_->setToolTip("Causes the first row to be used to form variable names.\nThis option may be "
                       "unavailable if the first row cannot form valid variable names.");
    sequential_ = new QCheckBox("Treat sequential delimiters as one", this);
    sequential_->setToolTip("Useful if delimiters are sequential but should be treated as one.\nFor "
                            "example: 1,,3 will by default result in '1 . 3'.  Using this option will "
                            "cause\nthe data to result in '1 3', omitting the missing value between the "
                            "two tokens.");
    quotes_ = new QCheckBox("Double quotes bind tokens", this);
    quotes_->setToolTip("Useful if delimiters are embedded within quoted strings.\nFor example: "
                        "\"Lastname, Firstname\" where the data are tab delimited.");
    strip_ = new QCheckBox("Strip out double quotes", this);
    strip_->setToolTip("Remove quotes from strings.\nThis option may be useful if strings were quoted "
                       "for binding purposes.");
    auto* opts = new QVBoxLayout;
    for (QCheckBox* b : {names_, sequential_, quotes_, strip_}) opts->addWidget(b);
    opts->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(delim);
    top->addLayout(opts, 1);

    status_ = new QLabel("Preview:", this);
    table_ = new QTableWidget(this);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    // Kept so that show_preview_rows can return to it when there are no rows to show.
    report_font_ = table_->font();
    prev_ = new QToolButton(this);
    prev_->setArrowType(Qt::LeftArrow);
    prev_->setToolTip("Show previous column set.");
    next_ = new QToolButton(this);
    next_->setArrowType(Qt::RightArrow);
    next_->setToolTip("Show next column set.");
    set_label_ = new QLabel(this);
    auto* sets = new QHBoxLayout;
    sets->addWidget(status_, 1);
    sets->addWidget(set_label_);
    sets->addWidget(prev_);
    sets->addWidget(next_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &qt_paste_special_dlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &qt_paste_special_dlg::reject);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(sets);
    main->addWidget(table_, 1);
    main->addWidget(buttons);

    connect(prev_, &QToolButton::clicked, this, [this] { move_column_set(-PSP_COLUMN_SET); });
    connect(next_, &QToolButton::clicked, this, [this] { move_column_set(PSP_COLUMN_SET); });

    // The preview's dataset, then the clipboard's text.
    preview_ok_ = psp_preview_open(&preview_);
    // The dialog carries on without a preview: the table stays empty, and OK can still paste.
    if (!preview_ok_) psd_error("Unable to allocate memory for preview.", "Unable to allocate memory");
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    if (m && m->hasText()) {
        // The letters come in as UTF-8, as a paste takes them.
        const QByteArray utf8 = m->text().toUtf8();
        // The length is given, so a zero byte inside the text does not cut it short. has_text_
        // tells an empty text from no text at all.
        text_.assign(utf8.constData(), (size_t)utf8.size());
        has_text_ = true;
    } else {
        psd_error("Text format not available on the clipboard.", "Text format not available");
    }
    // The delimiter the reader would choose itself.
    const int pick = has_text_ ? psp_preselect(text_.data(), (int32_t)text_.size()) : PSP_NONE;
    // If no delimiter is picked, no button is set here and the choice is left to the user.
    if (pick != PSP_NONE) radios_[pick]->setChecked(true);

    // The first preview is built before the signals are connected, so setting the starting button
    // does not build it a second time.
    update_preview();
    for (int i = PSP_TAB; i <= PSP_USER; i++)
        connect(radios_[i], &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice toggles two buttons, the old one off and the new one on. Acting
            // on the second alone gives one rebuild per change.
            if (on) update_preview();
        });
    connect(user_, &QLineEdit::textChanged, this, [this] { update_preview(); });
    for (QCheckBox* b : {names_, sequential_, quotes_, strip_})
        connect(b, &QCheckBox::toggled, this, [this] { update_preview(); });
    table_->setFocus();
    resize(640, 450);
}

qt_paste_special_dlg::~qt_paste_special_dlg() { psp_preview_close(&preview_); }

psp_controls qt_paste_special_dlg::controls() const
{
    psp_controls c;
    // With no button checked, delimiter keeps the value psp_controls starts with.
    for (int i = PSP_TAB; i <= PSP_USER; i++)
        if (radios_[i]->isChecked()) c.delimiter = i;
    // The delimiter is one byte: a letter outside ASCII is its 8-bit byte.
    const QByteArray user = user_->text().toUtf8();
    // The letter é is two bytes in UTF-8, C3 A9, and becomes the single byte E9.
    c.user = cp1252_text_to_8bit(user.constData(), (size_t)user.size(), '?');
    c.names = names_->isChecked();
    // Passed apart from the tick, because a disabled box can still be ticked.
    c.names_enabled = names_->isEnabled();
    c.sequential = sequential_->isChecked();
    c.quotes = quotes_->isChecked();
    c.strip = strip_->isChecked();
    return c;
}

void qt_paste_special_dlg::update_preview()
{
    // A new split can give fewer columns than before, so the view goes back to the first set.
    offset_ = 0;
    if (!preview_ok_) {
        status_->setText("Preview:");
        fill_preview_columns();
        return;
    }
    const psp_controls c = controls();
    // A null pointer reports that the clipboard gave no text, where an empty text would still give
    // a pointer.
    const bool filled = psp_preview_update(&preview_, has_text_ ? text_.data() : nullptr,
                                           (int32_t)text_.size(), c);
    // The names box follows what the first row can give (with a delimiter).
    if (!psp_delimiter(c).automatic) {
        QSignalBlocker block(names_);
        names_->setEnabled(preview_.names_possible);
    }
    // The display steps below run after a failure too, so the table and status follow what the
    // preview then holds.
    if (!filled) psd_error("Unable to allocate memory due to width.", "Unable to allocate memory");
    show_preview_rows();
    fill_preview_columns();
}

void qt_paste_special_dlg::show_preview_rows()
{
    if (preview_.rows_shown == 0) {
        table_->setFont(report_font_);
    } else {
        QFont courier("Courier New", 10);
        courier.setStyleHint(QFont::TypeWriter);
        // A fixed-width font makes the preview's characters line up; the style hint asks for a
        // similar one if Courier New is absent.
        table_->setFont(courier);
    }
    status_->setText(QString::fromStdString(preview_.status));
    // Sets only the number of rows. The cells come from fill_preview_columns, which has to run
    // after this.
    table_->setRowCount(preview_.rows_shown);
}

void qt_paste_special_dlg::fill_preview_columns()
{
    // Without an open preview the count is 0, which hides the arrows and empties the table.
    const int k = preview_ok_ ? psp_preview_columns(&preview_) : 0;
    const bool sets = k > PSP_COLUMN_SET;
    prev_->setVisible(sets);
    next_->setVisible(sets);
    set_label_->setVisible(sets);
    if (sets) {
        // If a set were 10 columns and k were 25, the offsets would be 0, 10 and 20; at 20 the
        // arrow goes off, since 30 is not below 25.
        next_->setEnabled(offset_ + PSP_COLUMN_SET < k);
        prev_->setEnabled(offset_ > 0);
        set_label_->setText(QString::fromStdString(psp_column_set_text(offset_, k)));
    }
    // The last set may be short: with the same figures, offset 20 shows 5 columns. The lower bound
    // of 0 keeps the column count from going negative.
    const int shown = std::max(0, std::min(k - offset_, (int)PSP_COLUMN_SET));
    table_->setColumnCount(shown);
    QStringList headers;
    for (int j = 0; j < shown; j++) {
        std::string h = psp_preview_header(&preview_, offset_ + j);
        std::string u;
        // Headers and cells are converted to UTF-8 before Qt decodes them.
        clip_text_append_utf8(&u, h.data(), h.size());
        headers << QString::fromUtf8(u.data(), (qsizetype)u.size());
    }
    table_->setHorizontalHeaderLabels(headers);
    for (int i = 0; i < preview_.rows_shown; i++)
        for (int j = 0; j < shown; j++) {
            const std::string cell = psp_preview_cell(&preview_, i, offset_ + j);
            std::string u;
            clip_text_append_utf8(&u, cell.data(), cell.size());
            // The table owns the new item and deletes the one it replaces, so refilling does not
            // pile up items.
            table_->setItem(i, j, new QTableWidgetItem(QString::fromUtf8(u.data(), (qsizetype)u.size())));
        }
    table_->resizeColumnsToContents();
    for (int j = 0; j < shown; j++)
        table_->setColumnWidth(j, std::clamp(table_->columnWidth(j), 40, 295));
}

void qt_paste_special_dlg::move_column_set(int by)
{
    const int k = psp_preview_columns(&preview_);
    const int to = offset_ + by;
    // A step right past the last column is ignored, while a step left past the start is cut to 0,
    // so the offset stays at a set's first column.
    if (by > 0 && to >= k) return;
    offset_ = std::max(0, to);
    fill_preview_columns();
}

void qt_paste_special_dlg::accept()
{
    const psp_controls c = controls();
    // Pasting needs a definite delimiter. Returning before QDialog::accept() leaves the dialog
    // open for another try.
    if (psp_delimiter(c).automatic) {
        psd_error("A delimiter must be specified.  Select a delimiter and try again.", "Missing delimiter");
        return;
    }
    const paste_options o = psp_options(c);
    // Without a target nothing is pasted, but the dialog still closes as accepted. The paste's
    // result is stored for the caller and does not hold the dialog open.
    if (target_) result_ = paste_text(target_, has_text_ ? text_.data() : nullptr, (int32_t)text_.size(), &o);
    QDialog::accept();
}

int qt_paste_special_open(QWidget* parent, paste_target* target)
{
    qt_paste_special_dlg dlg(parent, target);
    if (parent) {
        const QRect p = parent->frameGeometry();
        // The constructor has already set the size, so half of it can be taken from the centre:
        // for 640 by 450 and a centre of (800, 500), the corner is (480, 275).
        dlg.move(p.center() - QPoint(dlg.width() / 2, dlg.height() / 2));
    }
    // The notice shows over the Data Editor, which owns it.
    gui_clipboard_locked_notice("PasteSpecialDialog", "ClipLockWarning", parent ? parent->window() : nullptr);
    // The modal state is taken for the Data Editor, which owns the dialog
    // and so stays enabled with it (taken for the main window, it disabled
    // the editor and with it the dialog: no control, not even Cancel or
    // Escape, answered).
    QWidget* owner = parent ? parent->window() : nullptr;
    // Must be paired with the call after exec(), using the same owner, or that window would stay
    // in its modal state.
    gui_frame_set_modal(owner, 1);
    dlg.exec();
    gui_frame_set_modal(owner, 0);
    return dlg.paste_result();
}
