// Copy and paste of the Data Editor through QClipboard.
#include "gui/qt/dataeditor/de_clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>

#include "gui/models/dataeditor/clip_text.h"
#include "gui/models/dataeditor/de_prefs.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/time_notes.h"
#include "kernel/base/frontend/utilities.h"
#include "platform/process.h"

namespace {

void dec_error(const char* text) { gui_message_box_ask(text, nullptr, GUI_BTN_OK, GUI_ICON_ERROR); }

struct dec_wait_cursor {
    dec_wait_cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~dec_wait_cursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

QMimeData* de_clip_mime_data(const clip_block& b, bool names, bool vlabels)
{
    std::vector<uint8_t> block;
    if (!build_binary_clip(b, plat_process_id(), &block)) return nullptr;
    const std::string text = build_text_clip(b, names, vlabels);
    auto* m = new QMimeData;
    m->setText(QString::fromUtf8(text.data(), (qsizetype)text.size()));
    m->setData(CLIPB_MIME_TYPE, QByteArray(reinterpret_cast<const char*>(block.data()), (qsizetype)block.size()));
    return m;
}

bool copy_to_clipboard(QWidget* owner, const clip_block& b)
{
    (void)owner;
    const auto t0 = qt_note_clock::now();
    dec_wait_cursor wait;
    const CDePrefManager* prefs = gui_de_pref_manager();
    QMimeData* m = de_clip_mime_data(b, prefs->copy_names != 0, prefs->copy_vlabels != 0);
    if (!m) {
        dec_error("The Clipboard will not accept the amount of data you are trying to copy.");
        return false;
    }
    QClipboard* clip = QGuiApplication::clipboard();
    clip->setMimeData(m);
    const QMimeData* now = clip->mimeData();
    const bool text = now && now->hasText();
    const bool binary = now && now->hasFormat(CLIPB_MIME_TYPE);
    if (text && binary) {
        qt_time_note("de-copy", qt_ms_since(t0));
        return true;
    }
    if (text) dec_error("The operating system was unable to render QVClip data to the clipboard.");
    else if (binary) dec_error("The operating system was unable to render CFText data to the clipboard.");
    else dec_error("The operating system was unable to render data to the clipboard.");
    return false;
}

paste_clipboard de_clip_contents::view() const
{
    paste_clipboard c{};
    if (has_binary) {
        c.binary = reinterpret_cast<const uint8_t*>(binary.constData());
        c.binary_size = (size_t)binary.size();
    }
    if (has_text) {
        c.text = text.data();
        c.text_size = (int32_t)text.size();
    }
    return c;
}

void de_read_clipboard(de_clip_contents* out)
{
    *out = de_clip_contents{};
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    if (!m) return;
    if (m->hasFormat(CLIPB_MIME_TYPE)) {
        out->binary = m->data(CLIPB_MIME_TYPE);
        out->has_binary = true;
    }
    if (m->hasText()) {
        // The letters come in as UTF-8, as typed ones do: none is lost.
        const QByteArray utf8 = m->text().toUtf8();
        out->text.assign(utf8.constData(), (size_t)utf8.size());
        out->has_text = true;
    }
}

int de_ask_first_row(QWidget* owner)
{
    // Owned by the Data Editor's window, for which the modal state is taken
    // so that the window and its box stay enabled (owned by the main
    // window, the box raised the main window over the editor).
    QWidget* frame = owner ? owner->window() : qt_frame();
    QMessageBox box(frame);
    box.setWindowTitle("Paste Clipboard Data");
    box.setIcon(QMessageBox::Question);
    box.setText("Is the first row data or variable names?");
    box.setInformativeText("The first row on the Clipboard contains values that can be used as valid variable names.");
    QPushButton* data = box.addButton("Treat first row as data", QMessageBox::AcceptRole);
    QPushButton* names = box.addButton("Treat first row as variable names", QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(data);
    gui_frame_set_modal(frame, 1);
    box.exec();
    gui_frame_set_modal(frame, 0);
    if (box.clickedButton() == names) return 1;
    if (box.clickedButton() == data) return 0;
    return -1;
}

int de_paste(QWidget* owner, paste_target* t, bool edit_mode)
{
    const auto t0 = qt_note_clock::now();
    de_clip_contents contents;
    de_read_clipboard(&contents);
    paste_target target = *t;
    // The question's owner and the target's own question while this paste
    // runs; the time the question waits for the user is left out of the note.
    static QWidget* s_owner = nullptr;
    static int (*s_ask)(void*) = nullptr;
    static double s_asked_ms = 0;
    s_owner = owner;
    s_ask = t->ask_first_row;
    s_asked_ms = 0;
    target.ask_first_row = [](void* context) {
        const auto a0 = qt_note_clock::now();
        const int answer = s_ask ? s_ask(context) : de_ask_first_row(s_owner);
        s_asked_ms += qt_ms_since(a0);
        return answer;
    };
    dec_wait_cursor wait;
    const paste_clipboard view = contents.view();
    const int rc = paste_clipboard_contents(&target, &view, edit_mode);
    qt_time_note("de-paste", qt_ms_since(t0) - s_asked_ms);
    return rc;
}
