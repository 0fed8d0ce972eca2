// notify: waits for one key so that the user notices the program, unless
// more input is queued or nobody is at a terminal.
#include <cstring>
#include <string>

#include "kernel/base/frontend/break_state.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/system/commands.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/rc_message.h"

enum { NOTIFY_TEXT_MAX = 245 };  // characters of the message shown

int sys_cmd_notify(int arg)
{
    (void)arg;
    char word[TOK_ARG_BYTES];
    std::string message = GUI_ATTENTION_TEXT;
    if (tok_next_arg(&g_tok, word) == 0) {
        const char* w = word;
        if (*w == '"') w++;
        message.assign(w, strnlen(w, NOTIFY_TEXT_MAX));
        if (!message.empty() && message.back() == '"' && word[0] == '"') message.pop_back();
        if (tok_next_arg(&g_tok, word) == 0) return rc_not_allowed(word);
    }
    // Queued input means the user is already there; waiting would also take
    // a byte of that input.
    if (!gui_queue_empty() || g_gui_poll.modal_lock) return 0;
    if (gui_batch_mode || !gui_stdin_is_tty()) return 0;
    int key = gui_wait_key_in_title(message.c_str());
    if (key == 3 || key == 7 || key == 'q') gui_force_break();
    return g_break.pending;
}
