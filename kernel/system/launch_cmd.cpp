// shell (and !), xshell, winexec and sleep.
//
// shell and xshell run the text through the user's shell ($S_SHELL, else
// $SHELL, else /bin/sh) with -c and wait, keeping the front end alive; winexec
// starts a program directly and returns at once. None of them runs in batch
// mode. sleep waits while the front end stays responsive and Break ends it.
#include "kernel/system/commands.h"

#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/convert.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"
#include "platform/process.h"

enum {
    LAUNCH_WAIT_MAX_MS = 100,           // longest pause between checks of a waited-for program
    RC_NOT_EXECUTABLE = 9000            // the file is no program this system runs
};
static const long long kSleepMaxMs = 4294967295LL;  // the longest wait of sleep

// The rest of the command line, blanks skipped (the text exactly as typed
// after macro expansion, quotes included).
static std::string rest_of_line()
{
    std::string line;
    if (g_tok.pushed) {
        // The dispatcher or a prefix put a word back: it is the first word.
        line = g_tok.token[0] == '"' ? std::string("\"") + (g_tok.token + 1) + "\""
                                     : std::string(g_tok.token);
        line += " ";
        g_tok.pushed = 0;
    }
    line += g_tok.pos;
    g_tok.pos += strlen(g_tok.pos);
    size_t skip = line.find_first_not_of(' ');
    line.erase(0, skip == std::string::npos ? line.size() : skip);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Splits text into words at blanks; "..." and `"..."' group a word and their
// quotes are removed.
static std::vector<std::string> split_words(const std::string& text)
{
    std::vector<std::string> words;
    size_t i = 0, n = text.size();
    while (i < n) {
        while (i < n && text[i] == ' ') i++;
        if (i >= n) break;
        std::string w;
        while (i < n && text[i] != ' ') {
            if (text[i] == '`' && i + 1 < n && text[i + 1] == '"') {
                int depth = 1;
                i += 2;
                while (i < n && depth > 0) {
                    if (text[i] == '`' && i + 1 < n && text[i + 1] == '"') {
                        depth++;
                        w += "`\"";
                        i += 2;
                    } else if (text[i] == '"' && i + 1 < n && text[i + 1] == '\'') {
                        if (--depth > 0) w += "\"'";
                        i += 2;
                    } else {
                        w += text[i++];
                    }
                }
            } else if (text[i] == '"') {
                i++;
                while (i < n && text[i] != '"') w += text[i++];
                if (i < n) i++;
            } else {
                w += text[i++];
            }
        }
        words.push_back(w);
    }
    return words;
}

// The shell of shell and xshell, as words.
static std::vector<std::string> user_shell()
{
    const char* s = macro_find("S_SHELL");
    std::vector<std::string> words = split_words(s ? s : "");
    if (words.empty()) {
        const char* env = plat_getenv("SHELL");
        words.push_back(env && *env ? env : "/bin/sh");
    }
    return words;
}

// What was printed reaches the terminal before another program writes there.
static void flush_output()
{
    if (out_main_ctx) out_ctx_flush(out_main_ctx);
}

// Reports a program that could not be started.
static int launch_failed(int why, int err, const std::string& cmdline)
{
    if (why == PLAT_SPAWN_NOT_FOUND) return file_msg_rc(cmdline.c_str(), RC_FILE_NOT_FOUND);
    if (why == PLAT_SPAWN_NOT_EXEC) {
        uint8_t saved = out_msg_class;
        out_msg_class = OUT_ERROR;
        out_print_text(cmdline.c_str());
        out_print_text(" is not a Linux executable.\n");
        out_msg_class = saved;
        rc_message(RC_NOT_EXECUTABLE);
        return RC_NOT_EXECUTABLE;
    }
    return err ? err : RC_PROCESS;
}

// Waits for the program, keeping the front end alive; typed lines meanwhile
// stay in the type-ahead ring.
static void wait_for(int pid)
{
    int pause = 1;
    while (plat_child_done(pid, nullptr) == 0) {
        gui_poll();
        plat_sleep_ms(pause);
        if (pause < LAUNCH_WAIT_MAX_MS) pause *= 2;
        if (pause > LAUNCH_WAIT_MAX_MS) pause = LAUNCH_WAIT_MAX_MS;
    }
}

int sys_cmd_shell(int arg)
{
    const bool xshell = arg == 1;
    std::string text = rest_of_line();
    if (gui_batch_mode) {
        rc_message(RC_BATCH_IGNORED);
        return RC_BATCH_IGNORED;
    }
    // shell and ! take an optional leading "!".
    if (!xshell && !text.empty() && text[0] == '!') {
        text.erase(0, 1);
        size_t skip = text.find_first_not_of(' ');
        text.erase(0, skip == std::string::npos ? text.size() : skip);
    }
    std::vector<std::string> argv = user_shell();
    if (!text.empty()) {
        argv.push_back("-c");
        argv.push_back(text);
    }
    plat_reap_background();
    flush_output();
    int pid = -1, err = 0;
    int why = plat_spawn(argv, &pid, &err);
    if (why != PLAT_SPAWN_OK) return launch_failed(why, err, argv[0]);
    // No line is typed into the Command window while the program runs.
    gui_cmdwin_show(0);
    wait_for(pid);
    gui_cmdwin_show(1);
    return 0;
}

int sys_cmd_winexec(int arg)
{
    (void)arg;
    std::string text = rest_of_line();
    if (gui_batch_mode) {
        rc_message(RC_BATCH_IGNORED);
        return RC_BATCH_IGNORED;
    }
    std::vector<std::string> argv = split_words(text);
    if (argv.empty()) return rc_message(RC_SYNTAX);
    flush_output();
    int pid = -1, err = 0;
    int why = plat_spawn_background(argv, &pid, &err);
    if (why != PLAT_SPAWN_OK) return launch_failed(why, err, text);
    return 0;
}

int sys_cmd_sleep(int arg)
{
    (void)arg;
    char word[TOK_MAX + 1];
    strcpy(word, tok_next(&g_tok, PARSE_SEP_WORD));
    const char* shown = word[0] == '"' ? word + 1 : word;
    double value = 0;
    if (word[0] == '"' || str_to_double(word, &value, 0)) return rc_not_found(shown);
    const char* extra = tok_next(&g_tok, PARSE_SEP_WORD);
    if (extra[0]) return rc_not_allowed(extra[0] == '"' ? extra + 1 : extra);
    // Milliseconds, truncated toward zero; a negative wait is none, and the
    // longest is 2^32 - 1 ms.
    long long ms = value <= 0 ? 0 : value >= (double)kSleepMaxMs ? kSleepMaxMs : (long long)value;
    flush_output();
    plat_reap_background();
    int rc = gui_sleep(ms);
    plat_reap_background();
    return rc;
}
