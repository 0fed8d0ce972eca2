// The SEM Builder model's hooks, one table filled by the front end and by
// tests; each entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"

struct graph_device_context;

struct sem_hooks {
    // Where signal lines go: the text and whether it is echoed. Set only by
    // tests; null: the line is typed as a command while the diagram model
    // exists (without it nothing is sent and the notice says once what is
    // missing).
    void (*signal_sink)(const char* line, int visible);
    // Where the builder's messages go: the refused quote and the diagram that
    // was not saved. Set only by tests; null: the error box.
    void (*signal_alert)(const char* text);
    // Where the notice of the missing diagram model goes. Set only by tests;
    // null: the information box.
    void (*signal_notice)(const char* text);
    // Opens the text dialog at a point of the diagram. Set by the windowed
    // front end (sem_open_text_dialog); null: nothing opens.
    void (*open_text_dialog)(graph_device_context* rec, bool modify, int x, int y);
};

extern sem_hooks g_sem_hooks;  // the entries, null until a front end or test fills them
extern const hook_table sem_hook_table;  // their names and kinds, for the census
