// Execution frames of do-files, run files and included files, and `exit`.
//
// A do-file runs in a frame of its own: its lines are read one by one (echoed
// with a leading period unless the file is `run`), executed, and the first
// failing line ends the file with that line's return code.
#include "kernel/interp/frames.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/interp/convert.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/rc.h"
#include "kernel/interp/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/system/files.h"

// One open do-file, run file or included file.
struct exec_frame {
    FILE* file;       // the open file
    int mode;         // FRAME_DO, FRAME_RUN or FRAME_INCLUDE
    int lineno;       // lines read so far
    bool exit_now;    // `exit` ended the file
    int exit_rc;      // the code `exit` gave
};

static std::vector<exec_frame> g_frames;

int frame_depth()
{
    return (int)g_frames.size();
}

bool frame_dofile_open()
{
    return !g_frames.empty();
}

// Reads the file name that follows the command word: quoted, or up to a blank or comma.
static std::string frame_read_filename()
{
    const char* p = g_tok.pos;
    while (*p == ' ') p++;
    std::string name;
    if (p[0] == '`' && p[1] == '"') {
        const char* open = nullptr;
        const char* close = nullptr;
        const char* after = nullptr;
        if (tok_find_quoted(&g_tok, p, &open, &close, &after) == 0) {
            name.assign(open, (size_t)(close - open));
            p = after;
        }
    } else if (*p == '"') {
        const char* q = strchr(p + 1, '"');
        if (q) {
            name.assign(p + 1, (size_t)(q - p - 1));
            p = q + 1;
        } else {
            name = p + 1;
            p += strlen(p);
        }
    } else {
        while (*p && *p != ' ' && *p != ',') name.push_back(*p++);
    }
    g_tok.pos = p;
    g_tok.start = nullptr;
    g_tok.pushed = 0;
    g_tok.served = 0;
    return name;
}

int prog_run(int mode)
{
    if (mode == FRAME_PROGRAM) return cmd_not_built("program");
    std::string name = frame_read_filename();
    if (name.empty()) return rc_message(198);
    // A name without an extension means a do-file.
    std::string path = name;
    size_t slash = name.rfind('/');
    if (name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
        path = name + ".do";
    if ((int)g_frames.size() >= FRAME_MAX_DEPTH) {
        out_msg_class = OUT_ERROR;
        out_print_text("do-files nested too deeply\n");
        return 1000;
    }
    FILE* f = fopen(path.c_str(), "rb");
    if (!f && path != name) {
        f = fopen(name.c_str(), "rb");
        if (f) path = name;
    }
    if (!f) return file_msg_rc(path.c_str(), 601);

    g_frames.push_back(exec_frame{f, mode, 0, false, 0});
    size_t depth = g_frames.size();
    int rc = 0;
    while (true) {
        if (kern_next_line(0, 1) != 0) break;
        int go_on = kern_exec_line();
        rc = kern_last_rc;
        if (g_frames.size() < depth) break;  // the frame was closed under us
        if (g_frames.back().exit_now) {
            rc = g_frames.back().exit_rc;
            break;
        }
        if (rc != 0 || !go_on) break;
    }
    if (out_break_rc && rc == 0) rc = 1;
    if (g_frames.size() >= depth) {
        while (g_frames.size() >= depth) {
            fclose(g_frames.back().file);
            g_frames.pop_back();
        }
    }
    if (mode == FRAME_DO) {
        uint8_t saved = out_msg_class;
        out_msg_class = OUT_TEXT;
        out_newline();
        out_print_text("end of do-file\n");
        out_msg_class = saved;
    }
    return rc;
}

int prog_dofile_read_line(char* buf, int limit)
{
    exec_frame& fr = g_frames.back();
    if (out_break_rc) return 1;
    std::string line;
    int c;
    bool any = false;
    while ((c = fgetc(fr.file)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            int d = fgetc(fr.file);
            if (d != '\n' && d != EOF) ungetc(d, fr.file);
            break;
        }
        if (c == '\t') {
            do line.push_back(' '); while (line.size() % 8);
            continue;
        }
        line.push_back((char)c);
    }
    if (!any) return 1;
    fr.lineno++;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if ((int)line.size() > limit - 1) {
        // A line longer than the command-line limit ends the file with a message.
        out_msg_class = OUT_ERROR;
        out_print_text("line too long\n");
        fr.exit_now = true;
        fr.exit_rc = 1004;
        buf[0] = '\0';
        return 0;
    }
    memcpy(buf, line.c_str(), line.size() + 1);
    if (fr.mode == FRAME_DO) {
        out_echo_command(". ");
        out_echo_command(buf);
        out_newline();
    }
    return 0;
}

void frame_close_all()
{
    while (!g_frames.empty()) {
        fclose(g_frames.back().file);
        g_frames.pop_back();
    }
}

// exit [#] [, clear]: ends the innermost do-file with code #, or the program.
int cmd_exit(int arg)
{
    (void)arg;
    int code = 0;
    char* t = tok_next(&g_tok, TOK_SEP_CMD);
    if (t[0] && t[0] != ',') {
        if (str_to_int(t, &code) != 0) return rc_message(198);
        t = tok_next(&g_tok, TOK_SEP_CMD);
    }
    if (t[0] == ',') {
        t = tok_next(&g_tok, TOK_SEP_CMD);
        if (strcmp(t, "clear") != 0) {
            out_msg_class = OUT_ERROR;
            out_printf("option %s not allowed\n", t);
            return 198;
        }
        t = tok_next(&g_tok, TOK_SEP_CMD);
    }
    if (t[0]) return rc_message(198);
    if (!g_frames.empty()) {
        g_frames.back().exit_now = true;
        g_frames.back().exit_rc = code;
        return code;
    }
    g_busy.exit_requested = 1;
    return code;
}
