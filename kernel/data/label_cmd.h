// The label command (`_label`): value labels defined, copied, listed, saved
// and dropped; value labels attached to variables; variable and dataset labels.
#pragma once

enum {
    LABEL_TEXT_MAX = 80,        // longest variable or dataset label
    LABEL_VALUE_TEXT_MAX = 32000 // longest value-label text stored by define
};

// Widens the display format of every variable whose value-label name is
// exactly name to the longest text of that label (e, f and g formats only).
void vlab_widen_formats(const char* name);

// Reads one label text (a quoted string or a single word) from g_tok into
// dest (a line-sized buffer): the text cut to LABEL_TEXT_MAX characters, with
// a note when it was cut. 0, or 198 when another token follows.
int label_read_text(char* dest);
