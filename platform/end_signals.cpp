// Ending on SIGHUP (the terminal closed) and SIGTERM (asked to end): the
// first such signal calls the front end's handler, which has the session end
// as it does on exit, and makes a descriptor readable so that a wait for
// events wakes; a second one ends the process at once. A process that ends
// after such a signal ends by that signal once its clean-up at exit has run,
// so that whoever started it sees why it ended.
#include "platform/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t g_end_signal = 0;  // the signal that asked the end, 0 none yet
void (*g_end_handler)() = nullptr;
int g_end_pipe[2] = {-1, -1};             // written once when the end is asked

const int kEndSignals[] = {SIGHUP, SIGTERM};

void on_end_signal(int sig)
{
    if (g_end_signal) return;
    const int saved = errno;
    g_end_signal = sig;
    // A second signal is not waited for: it ends the process.
    struct sigaction dfl;
    memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int s : kEndSignals) sigaction(s, &dfl, nullptr);
    if (g_end_pipe[1] >= 0) {
        const char byte = 1;
        ssize_t n = write(g_end_pipe[1], &byte, 1);
        (void)n;
    }
    if (g_end_handler) g_end_handler();
    errno = saved;
}

void end_by_the_signal()
{
    const int sig = g_end_signal;
    if (!sig) return;
    fflush(nullptr);
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

void plat_on_end_signal(void (*handler)())
{
    g_end_handler = handler;
    static bool set_up = false;
    if (set_up) return;
    set_up = true;
    if (pipe2(g_end_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_end_pipe[0] = g_end_pipe[1] = -1;
    atexit(end_by_the_signal);
    for (int s : kEndSignals) {
        struct sigaction old;
        // A signal ignored when the program started (nohup) stays ignored.
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction sa;
        memset(&sa, 0, sizeof sa);
        sa.sa_handler = on_end_signal;
        sigemptyset(&sa.sa_mask);
        for (int other : kEndSignals) sigaddset(&sa.sa_mask, other);
        sigaction(s, &sa, nullptr);
    }
}

bool plat_end_signalled()
{
    return g_end_signal != 0;
}

int plat_end_signal_fd()
{
    return g_end_pipe[0];
}
