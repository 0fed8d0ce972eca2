// The automation server: the connection, its frames, and the points where the
// interpreter lets requests in.
#include "gui/shell/automation_server.h"

#include <cstring>
#include <string>

#include "gui/shell/automation_calls.h"
#include "gui/shell/automation_dispatch.h"
#include "gui/shell/automation_values.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/interp/kernel.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"
#include "platform/socket.h"
#include "platform/terminal.h"

namespace {

enum { AUTO_EVENT_ON_FINISH = 1, AUTO_RECV_CHUNK = 65536 };

const char kNoClient[] = "automation: no client connection on file descriptor 3";

// State of the server.
struct auto_server {
    int fd = -1;              // the client's connection, -1 when none
    std::string inbuf;        // bytes received and not yet taken as frames
    bool ready = false;       // the interpreter has waited for input once
    long long last_poll = 0;  // clock (ms) of the last look from the poll routine
    av_buffer frame;          // the reply being sent (its memory kept for the next)
    int depth = 0;            // requests being answered (one inside another's command)
};
auto_server g_auto;

bool ieq(const char* a, const char* b)
{
    for (; *a && *b; a++, b++) {
        char x = *a >= 'A' && *a <= 'Z' ? (char)(*a - 'A' + 'a') : *a;
        if (x != *b) return false;
    }
    return *a == *b;
}

// -automation, -embedding, or the same with a slash (which then holds no
// other slash, so it is no path).
bool is_automation_switch(const char* arg)
{
    if (arg[0] != '-' && arg[0] != '/') return false;
    return ieq(arg + 1, "automation") || ieq(arg + 1, "embedding");
}

void stop_serving()
{
    g_auto.fd = -1;
    g_gui_input_watch = gui_input_watch{-1, nullptr, nullptr, nullptr};
}

// The client has gone: the program ends as when its window is closed.
void connection_ended()
{
    stop_serving();
    kern_exit_from_gui();
}

template <class S>
void send_frame(const S& frame)
{
    if (g_auto.fd < 0) return;
    if (plat_sock_send_all(g_auto.fd, frame.data(), frame.size()) != 0) connection_ended();
}

void send_payload(const std::string& payload)
{
    std::string frame;
    av_frame(&frame, payload);
    send_frame(frame);
}

// Answers every complete request received so far, in order. A request that
// runs a command may let the poll routine serve later requests meanwhile;
// each frame is taken off the buffer before it runs.
void answer_frames()
{
    while (g_auto.fd >= 0) {
        std::string payload;
        int got = av_take_frame(&g_auto.inbuf, &payload);
        if (got == 0) return;
        if (got < 0) {
            // A length beyond any request: the stream cannot be followed any more.
            plat_term_puts(PLAT_STDERR, "automation: malformed request from the client\n");
            plat_term_flush(PLAT_STDERR);
            connection_ended();
            return;
        }
        // A request answered while another one runs its command has its own buffer.
        av_buffer nested;
        av_buffer* frame = g_auto.depth == 0 ? &g_auto.frame : &nested;
        g_auto.depth++;
        bool reply = auto_dispatch(payload, frame);
        g_auto.depth--;
        if (reply) send_frame(*frame);
    }
}

// Reads what has arrived and answers it; called when the connection can be
// read, so the first read does not wait.
void serve()
{
    char chunk[AUTO_RECV_CHUNK];
    do {
        long n = plat_sock_recv(g_auto.fd, chunk, sizeof chunk);
        if (n <= 0) {
            connection_ended();
            return;
        }
        g_auto.inbuf.append(chunk, (size_t)n);
        if (n < (long)sizeof chunk) break;
    } while (plat_wait_readable(&g_auto.fd, 1, 0) > 0);
    answer_frames();
}

// The interpreter is about to wait for input: requests are welcome from now
// on, and OnFinish fires for every waiting UtilIsOrvexFreeEvent once the
// interpreter is free.
void idle()
{
    g_auto.ready = true;
    while (g_auto.fd >= 0 && auto_finish_pending > 0 && auto_interpreter_free()) {
        auto_finish_pending--;
        send_payload(av_event(AUTO_EVENT_ON_FINISH, av_i4(1)));
    }
}

// From the poll routine: a look at the connection at most every polltime ms.
void poll_connection()
{
    if (!g_auto.ready || g_auto.fd < 0) return;
    long long now = plat_ticks_ms();
    long long every = g_set.polltime_ms > 0 ? g_set.polltime_ms : 0;
    if (now - g_auto.last_poll < every) return;
    g_auto.last_poll = now;
    if (plat_wait_readable(&g_auto.fd, 1, 0) > 0) serve();
}

}  // namespace

int auto_start(int* argc, char** argv)
{
    bool wanted = false;
    int kept = 1;
    for (int i = 1; i < *argc; i++) {
        if (is_automation_switch(argv[i])) wanted = true;
        else argv[kept++] = argv[i];
    }
    if (kept < *argc) argv[kept] = nullptr;
    *argc = kept;
    if (!wanted) return 0;
    if (plat_sock_check_client(AUTO_CLIENT_FD) != 0) {
        gui_startup_message(kNoClient);
        gui_startup_message(nullptr);
        return -1;
    }
    g_auto = auto_server{};
    g_auto.fd = AUTO_CLIENT_FD;
    g_gui_input_watch = gui_input_watch{AUTO_CLIENT_FD, serve, idle, poll_connection};
    return 1;
}
