// The Data Editor's copy and paste on the system clipboard: a copy puts the
// block's text (text/plain, UTF-8) and the program's own binary form (under
// CLIPB_MIME_TYPE) into one QMimeData; a paste prefers the binary form and
// otherwise reads the text, converted to the dataset's 8-bit text.
#pragma once

#include <QByteArray>

#include <string>

#include "gui/models/dataeditor/clip_binary.h"
#include "gui/models/dataeditor/paste.h"

class QMimeData;
class QWidget;

// Both forms of a block in a new clipboard object (the caller owns it), the
// text with names and value labels as asked; null when the binary block
// cannot be allocated.
QMimeData* de_clip_mime_data(const clip_block& b, bool names, bool vlabels);
// The grid's copy (copy_to_clipboard): both forms on the clipboard under the
// wait cursor, with the copy preferences of the Data Editor; the Part's
// messages when a form is not taken. True when both were set.
bool copy_to_clipboard(QWidget* owner, const clip_block& b);

// What the clipboard holds for a paste, copied out of it.
struct de_clip_contents {
    QByteArray binary;        // the program's own block
    bool has_binary = false;
    std::string text;         // the text as 8-bit text
    bool has_text = false;
    paste_clipboard view() const;  // the contents as the paste takes them
};
void de_read_clipboard(de_clip_contents* out);

// The question whether the first row holds names, with its two buttons:
// 1 names, 0 data, -1 cancelled.
int de_ask_first_row(QWidget* owner);
// The grid's paste: reads the clipboard and pastes under the wait cursor;
// the first-row question is the dialog above unless the target brings its own.
int de_paste(QWidget* owner, paste_target* t, bool edit_mode);
