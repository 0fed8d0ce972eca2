// The profiling accounts and the cell-access loops of datatimer: see
// datatimer.h. The command reads its line in datatimer_cmd.cpp.
#include "kernel/data/datatimer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kernel/base/prog_state.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/output/rc_message.h"
#include "kernel/data/ds_hooks.h"


// Neither loop checks var or obs; the caller must pass an existing cell, as ds_cmd_datatimer does
// by testing obs against ds->n.
void datatimer_reads(int var, int64_t obs, int64_t count)
{
    dataset* ds = ds_current;
    for (int64_t i = 0; i < count; i++) {
        double x = ds_get_num(obs, ds, var);
        // Taking x as an input makes the compiler produce the value, and the memory clobber stops
        // it from reusing one read for later rounds.
        asm volatile("" : : "x"(x) : "memory");  // every read happens
    }
}

void datatimer_stores(int var, int64_t obs, double value, int64_t count)
{
    dataset* ds = ds_current;
    for (int64_t i = 0; i < count; i++) {
        ds_put_num(value, obs, ds, var);
        asm volatile("" ::: "memory");  // every store happens
    }
}

int profile_account(const char* frame, int count, double seconds)
{
    // Time outside a named frame or program has no account to go to, and the frame named profiler
    // is not charged. Both cases count as success.
    if (!frame[0] || !prog_cur_name[0] || std::strcmp(frame, "profiler") == 0) return 0;
    const profile_store_ops* st = g_ds_hooks.profile_store;
    cls_node* prof = st ? st->find_global("__profile") : nullptr;
    if (!prof) return rc_message(RC_CLASS_FAILURE);
    cls_node* fnode = st->member(prof, frame);
    int rc = 0;
    if (!fnode) {
        rc = st->add_member(prof, frame, &fnode);
        if (rc) return rc;
    }
    char tag[PROFILE_TAG_MAX + 1];
    // The buffer holds P and at most 31 bytes of the program name, so longer names that agree in
    // those bytes share one account.
    std::snprintf(tag, sizeof tag, "P%s", prog_cur_name);
    cls_node* acct = st->member(fnode, tag);
    if (!acct) {
        rc = st->add_member(fnode, tag, &acct);
        // A new account starts from the values of this call, so no separate update follows.
        if (!rc) rc = st->add_double(acct, "t", seconds);
        if (!rc) rc = st->add_double(acct, "n", count);
        return rc;
    }
    double t = 0, n = 0;
    // Both totals are read before either is written, so an account lacking one of them is left
    // unchanged.
    if (!st->get_double(acct, "t", &t) || !st->get_double(acct, "n", &n))
        return rc_message(RC_CLASS_FAILURE);
    rc = st->set_double(acct, "t", t + seconds);
    // Only a count of 1 adds a call. With t = 2.0 and n = 3, a count of 0 and 0.5 seconds give t =
    // 2.5 and n still 3.
    if (!rc && count == 1) rc = st->set_double(acct, "n", n + 1);
    return rc;
}
