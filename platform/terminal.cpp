// The terminal, through the table of the operating system in force.
#include "platform/terminal.h"

#include <cstring>

#include "platform/os.h"

namespace {

// Standard input read in blocks, for lines from a pipe or a file.
struct stdin_buffer {
    char data[65536];  // bytes read and not yet taken
    size_t pos = 0;    // next byte to take
    size_t len = 0;    // bytes in data
    bool ended = false;  // the end of input was met
};
stdin_buffer g_in;

// The next byte of standard input, or -1 at its end.
int next_byte()
{
    if (g_in.pos == g_in.len) {
        if (g_in.ended) return -1;
        long n = plat_os_current()->read(PLAT_STDIN, g_in.data, sizeof g_in.data);
        if (n <= 0) {
            g_in.ended = true;
            return -1;
        }
        g_in.pos = 0;
        g_in.len = (size_t)n;
    }
    return (unsigned char)g_in.data[g_in.pos++];
}

}  // namespace

bool plat_isatty(int fd)
{
    return plat_os_current()->isatty(fd) != 0;
}

int plat_read_key(int fd)
{
    return plat_os_current()->read_key(fd);
}

int plat_wait_readable(const int* fds, int n, int timeout_ms)
{
    return plat_os_current()->wait_readable(fds, n, timeout_ms);
}

bool plat_stdin_buffered()
{
    return g_in.pos < g_in.len;
}

bool plat_read_stdin_line(std::string* line)
{
    line->clear();
    int c;
    bool any = false;
    while ((c = next_byte()) >= 0) {
        any = true;
        if (c == '\n') break;
        line->push_back((char)c);
    }
    return any;
}

void plat_term_write(int stream, const char* text, size_t len)
{
    plat_os_current()->term_write(stream, text, len);
}

void plat_term_puts(int stream, const char* text)
{
    plat_os_current()->term_write(stream, text, strlen(text));
}

void plat_term_flush(int stream)
{
    plat_os_current()->term_flush(stream);
}

void plat_on_interrupt(void (*handler)())
{
    plat_os_current()->on_interrupt(handler);
}
