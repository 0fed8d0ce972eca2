// A listener of the change notices for tests: it subscribes while it lives
// and records the kinds it heard, how often, and each kind's last detail.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "kernel/base/changes.h"

// The mask of the kinds listed.
inline uint32_t chg_bits(std::initializer_list<int> kinds)
{
    uint32_t m = 0;
    for (int k : kinds) m |= 1u << k;
    return m;
}

// The kinds of a mask by name, for failure messages.
inline std::string chg_names(uint32_t mask)
{
    static const char* const names[CHG_KINDS] = {
        "vars_added", "vars_dropped", "var_renamed", "var_label", "var_type", "var_format",
        "vars_order", "obs_added", "obs_dropped", "cells", "data_cleared", "data_loaded",
        "data_label", "sort", "value_labels", "notes_chars", "r_results", "e_results", "review",
        "snapshots", "graph_opened", "graph_renamed", "graph_closed", "graph_redrawn", "workdir",
        "settings"};
    static_assert(sizeof names / sizeof names[0] == CHG_KINDS, "a name for every kind");
    std::string s;
    for (int k = 0; k < CHG_KINDS; k++)
        if (mask & (1u << k)) s += (s.empty() ? "" : " ") + std::string(names[k]);
    return s.empty() ? "(none)" : s;
}

struct ChangeLog {
    explicit ChangeLog(uint32_t kinds = (uint32_t)CHG_ALL)
    {
        handle = chg_subscribe(&ChangeLog::hear, this, kinds);
    }
    ~ChangeLog() { chg_unsubscribe(handle); }
    ChangeLog(const ChangeLog&) = delete;
    ChangeLog& operator=(const ChangeLog&) = delete;

    static void hear(void* context, int kind, const chg_detail* d)
    {
        ChangeLog* log = (ChangeLog*)context;
        log->kinds |= 1u << kind;
        log->count[kind]++;
        log->last[kind] = *d;
    }

    // Delivers what is pending; the kinds heard since the last forget.
    uint32_t heard()
    {
        chg_flush();
        return kinds;
    }
    void forget()
    {
        kinds = 0;
        for (int& c : count) c = 0;
        for (chg_detail& d : last) d = chg_detail{};
    }

    int handle = 0;               // the subscription
    uint32_t kinds = 0;           // kinds heard since the last forget
    int count[CHG_KINDS] = {};    // notices heard of each kind
    chg_detail last[CHG_KINDS] = {};  // the last detail of each kind
};
