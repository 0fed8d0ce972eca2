// The lines the windows queue for the interpreter, read back as a test sees
// them, and run as the interpreter would run them.
#pragma once

#include <QApplication>

#include <string>
#include <vector>

#include "kernel/base/frontend/ring.h"
#include "kernel/interp/exec.h"

// Runs one line now; its return code, or -2 when it could not run.
inline int queued_run(const std::string& line)
{
    int rc = -1;
    if (!kern_run_command_now(line.c_str(), &rc, 0)) return -2;
    return rc;
}

// The queued lines (hidden ones marked "~"), the queue emptied.
inline std::vector<std::string> queued_take()
{
    std::vector<std::string> lines;
    std::string cur;
    while (!gui_queue_empty()) {
        const int c = gui_queue_take();
        if (c == '\r') {
            lines.push_back(cur);
            cur.clear();
        } else if (c == 0xFF) {
            cur += '~';
        } else {
            cur += (char)c;
        }
    }
    return lines;
}

// Runs what the windows queued, then lets the windows react.
inline void queued_drain()
{
    for (std::string line : queued_take()) {
        if (!line.empty() && line[0] == '~') line.erase(0, 1);
        queued_run(line);
    }
    QApplication::processEvents();
}
