// encode and decode: a string variable to a value-labelled numeric one and
// back. The commands read their lines in encode_cmd.cpp.
//
// encode gives every distinct non-empty string a code: the value of the
// label's entry with that text, or, when the label has none and extend is on,
// the next free value above the label's highest. New entries are gathered
// during the walk and written into the label in one step, so labelling many
// distinct strings costs one copy of the label instead of one per string.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"
#include "kernel/data/encode.h"
#include "kernel/data/sort.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

enum {
    ENC_MIN_WIDTH = 8,            // least width of encode's display format
    DEC_TEXT_BYTES = VLAB_LOOKUP_TEXT + 1
};

// Highest long code a label value may take (values from VLAB_CODE_DOT on are missing).
constexpr int64_t kCodeMax = (int64_t)VLAB_CODE_DOT - 1;

int poll()
{
    poll_step();
    return g_break.pending;
}

void copy_var_label(int from, int to)
{
    char lab[VAR_LABEL_MAX + 1];
    var_label_get(from, lab);
    if (lab[0]) var_label_set(to, lab);
}

// Commits a new variable: kept past the end of the command, data changed.
void commit_var(int v)
{
    ds_note_var_changed(v);
    ds_kept_vars = std::max(ds_kept_vars, v);
}

// ---- the label being extended ----

// The label's text-to-value map, and the entries encode adds to it.
struct label_work {
    std::string name;                               // label name
    std::unordered_map<std::string, int32_t> code;  // text -> long code (first entry wins)
    std::vector<std::pair<int32_t, std::string>> added;  // new entries, ascending codes
    int64_t next = 1;                               // value the next new entry takes
    int room = 0;                                   // entries the label may still take (at most 65,536 in all)
};

void label_load(label_work* L)
{
    vlab_block* b = vlab_find(L->name.c_str());
    L->next = 1;
    L->room = VLAB_MAX_ENTRIES;
    if (!b) return;
    bool highest_seen = false;
    for (int i = b->n - 1; i >= 0; i--) {
        int32_t c;
        const char* t;
        vlab_entry(b, &c, &t, i);
        L->code[t] = c;  // walking backwards: the first entry's value is left
        if (c < VLAB_CODE_DOT && !highest_seen) {
            L->next = std::max<int64_t>(1, (int64_t)c + 1);
            highest_seen = true;
        }
    }
    L->room = std::max(0, VLAB_MAX_ENTRIES - b->n);
}

// The code of a text, adding it as a new entry; -1 when the label cannot take
// it (134 or 198 in *rc).
int32_t label_code_add(label_work* L, const std::string& text, int* rc)
{
    if (L->room <= 0) {
        *rc = RC_TOO_MANY_VALUES;
        return -1;
    }
    if (L->next > kCodeMax) {
        *rc = RC_SYNTAX;
        return -1;
    }
    int32_t c = (int32_t)L->next++;
    L->room--;
    L->added.push_back({c, text});
    L->code[text] = c;
    return c;
}

// Writes the gathered entries into the label: a new block holding the old
// entries with numeric values, the new ones, then the old missing-value
// entries. 0 or 950.
int label_store(label_work* L)
{
    if (L->added.empty()) return 0;
    vlab_block* old = vlab_find(L->name.c_str());
    int n_old = old ? old->n : 0;
    struct entry {
        int32_t code;
        const char* text;
        size_t len;
    };
    std::vector<entry> all;
    all.reserve((size_t)n_old + L->added.size());
    int64_t textlen = 0;
    int i = 0;
    auto take_old = [&](bool missing) {
        for (; i < n_old; i++) {
            int32_t c;
            const char* t;
            vlab_entry(old, &c, &t, i);
            if ((c >= VLAB_CODE_DOT) != missing) break;
            all.push_back({c, t, strlen(t)});
        }
    };
    take_old(false);
    for (const auto& a : L->added) all.push_back({a.first, a.second.c_str(), a.second.size()});
    take_old(true);
    for (const entry& e : all) textlen += (int64_t)e.len + 1;
    if (textlen > 2147483647) return rc_message(RC_NO_MEMORY);
    vlab_block* b = vlab_new_block(L->name.c_str(), (int)all.size(), (int)textlen);
    if (!b) return RC_NO_MEMORY;  // the store has reported it
    int32_t* offs = vlab_offsets(b);
    int32_t* vals = vlab_values(b);
    char* area = vlab_text_area(b);
    int32_t at = 0;
    for (size_t k = 0; k < all.size(); k++) {
        offs[k] = at;
        vals[k] = all[k].code;
        memcpy(area + at, all[k].text, all[k].len + 1);
        at += (int32_t)all[k].len + 1;
    }
    if (old) nobj_free(old);
    L->added.clear();
    return 0;
}

// ---- encode ----

struct encode_args {
    parse_ctx* ctx = nullptr;  // the sample
    int src = 0;          // string variable
    int dst = 0;          // new long variable
    int work = 0;         // work variable of observation numbers
    bool extend = true;   // strings missing from the label are added
    label_work label;     // the label written
};

// Fills the new variable; 0, 459, 134, 950, 198 or the Break code.
int encode_fill(encode_args* a)
{
    dataset* ds = ds_current;
    parse_ctx* ctx = a->ctx;
    const double dot = ds_missing_code(0);
    const int64_t first = ctx->first_obs, last = std::min<int64_t>(ctx->last_obs, ds->n);
    for (int64_t i = 1; i <= ds->n; i++)
        if (i < first || i > last) ds_put_num(dot, i, ds, a->dst);

    // First pass: the observations to code, in observation order.
    const int type = ds->types[a->src - 1];
    int64_t count = 0;
    for (int64_t i = first; i <= last; i++) {
        if (!parse_obs_if_ok_ctx(ctx, i) || ds_cell_addr_cur(i, a->src)[0] == '\0') {
            ds_put_num(dot, i, ds, a->dst);
        } else {
            ds_put_long(ds, ++count, a->work, (int32_t)i);
        }
        int rc = poll();
        if (rc) return rc;
    }
    if (count == 0) return 0;
    if (!(ds->sortlist && ds->sortlist[0] == a->src)) {
        int rc = sort_observations(a->src, a->work, 1, count);
        if (rc) return rc;
    }

    // Second pass: one code per run of equal strings.
    label_load(&a->label);
    std::vector<char> cur((size_t)type + 1, '\0'), prev((size_t)type + 1, '\0');
    int32_t code = 0;
    int widest = ENC_MIN_WIDTH;
    bool unexpected = false;
    int rc = 0;
    for (int64_t k = 1; k <= count && !rc; k++) {
        int64_t obs = ds_get_long_cur(k, a->work);
        ds_get_str(obs, ds, cur.data(), a->src);
        if (k == 1 || strcmp(cur.data(), prev.data()) != 0) {
            std::string text(cur.data());
            auto it = a->label.code.find(text);
            if (it != a->label.code.end()) {
                code = it->second;
            } else if (a->extend) {
                code = label_code_add(&a->label, text, &rc);
                if (rc) break;
            } else {
                out_msg_class = OUT_ERROR;
                if (!unexpected) out_print_text("Unexpected values encountered:\n");
                out_print_text(text.c_str());
                out_print_text("\n");
                unexpected = true;
                code = VLAB_CODE_DOT;
            }
            widest = std::max(widest, (int)text.size());
            std::swap(cur, prev);
        }
        ds_put_num(vlab_value_of_code(code), obs, ds, a->dst);
        rc = poll();
    }
    int stored = label_store(&a->label);
    if (rc == RC_TOO_MANY_VALUES || rc == RC_SYNTAX) return rc_message(rc);
    if (rc) return rc;
    if (stored) return stored;
    if (unexpected) return RC_DATA_NOT_TRUE;
    snprintf(ds->formats[a->dst - 1], DS_FMT_BYTES, "%%%d.0g", widest);
    return 0;
}

}  // namespace

int ds_encode(parse_ctx* ctx, int src, const char* gen, const char* lab, int extend)
{
    encode_args a;
    a.ctx = ctx;
    a.src = src;
    a.extend = extend != 0;
    dataset* ds = ds_current;
    const int k_before = ds->k;
    int rc = var_add(gen, ST_LONG);
    if (rc) return rc;
    a.dst = ds->k;
    a.label.name = lab[0] ? lab : gen;
    const bool existed = vlab_find(a.label.name.c_str()) != nullptr;

    uint8_t saved = var_unchecked;
    var_unchecked = 1;
    rc = var_add("_delete", ST_LONG);
    var_unchecked = saved;
    if (!rc) {
        a.work = ds->k;
        if (!existed && !vlab_new_block(a.label.name.c_str(), 0, 0)) rc = RC_NO_MEMORY;
        if (!rc) rc = encode_fill(&a);
        ds_drop_vars_from(ds, a.dst, 1);  // the work variable
    }
    if (rc) {
        if (!existed) nobj_free(vlab_find(a.label.name.c_str()));
        ds_drop_vars_from(ds, k_before, 1);
        return rc;
    }
    snprintf(ds->vlnames[a.dst - 1], DS_NAME_BYTES, "%s", a.label.name.c_str());
    copy_var_label(a.src, a.dst);
    commit_var(a.dst);
    return 0;
}

int ds_decode(parse_ctx* ctx, int src, vlab_block* b, const char* gen, int maxlen)
{
    dataset* ds = ds_current;
    const int width = std::min(std::clamp(vlab_max_len(b), 1, (int)ST_STR_MAX), maxlen);
    const int k_before = ds->k;
    int rc = var_add(gen, width);
    if (rc) return rc;
    const int dst = ds->k;
    const int64_t first = ctx->first_obs, last = std::min<int64_t>(ctx->last_obs, ds->n);
    char text[DEC_TEXT_BYTES];
    for (int64_t i = 1; i <= ds->n; i++) {
        text[0] = '\0';
        if (i >= first && i <= last) {
            if (poll()) {
                ds_drop_vars_from(ds, k_before, 1);
                return 1;
            }
            double x = ds_get_num(i, ds, src);
            if (parse_obs_if_ok_ctx(ctx, i) && x != ds_missing_code(0)) vlab_has_value(b, text, DEC_TEXT_BYTES, x);
        }
        ds_put_str(ds, i, dst, text);
    }
    copy_var_label(src, dst);
    commit_var(dst);
    return 0;
}
