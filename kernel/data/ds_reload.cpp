// A load that replaces the dataset and can be undone (see ds_reload.h). The
// dataset object stays the same (its settings are the user's); only its
// storage and tables are swapped, with the named objects that belong to the
// data: value and variable labels, characteristics and business calendars.
#include "kernel/data/ds_reload.h"

#include <cstdio>

#include "kernel/base/changes.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"
#include "kernel/data/vartab.h"

namespace {

// Forgets the storage and tables of ds without freeing them (their owner is
// now the held copy), so that ds_init can start afresh.
void forget_storage(dataset* ds)
{
    ds->seg = nullptr;
    ds->seg_cap = 0;
    ds->S = 0;
    ds->spare = nullptr;
    ds->map = nullptr;
    ds->map_block = nullptr;
    ds->map_chunks = 0;
    ds->map_backed = 0;
    ds->map_slots = 0;
    ds->map_n_per_S = 0;
    ds->offsets = nullptr;
    ds->types = nullptr;
    ds->names = nullptr;
    ds->formats = nullptr;
    ds->vlnames = nullptr;
    ds->sortlist = nullptr;
    ds->offsets_cap = ds->types_cap = ds->names_cap = 0;
    ds->formats_cap = ds->vlnames_cap = ds->sortlist_cap = 0;
    ds->k = 0;
    ds->n = 0;
    ds->slots = 0;
    ds->lrec = 0;
    ds->width = 0;
    ds->n_per_S = 0;
    ds->segment_size = 0;
    ds->dn_pending = 0;
    ds->label[0] = '\0';
    ds->state = DS_CONFIGURED;
}

void put_back_objects(ds_reload* r)
{
    nobj_attach_chain(r->value_labels);
    nobj_attach_chain(r->var_labels);
    nobj_attach_chain(r->chars);
    nobj_attach_chain(r->bcals);
}

}  // namespace

int ds_reload_begin(ds_reload* r, bool keep_value_labels)
{
    r->active = false;
    dataset* ds = ds_current;
    if (!ds || ds->state != DS_RUNNING || ds->lost || (ds->k == 0 && ds->n == 0)) {
        // No data to keep: the load starts from a plain clear (and what it
        // reads before a failure stays, as without clear).
        ds_clear(keep_value_labels ? 0 : 1);
        return 0;
    }
    r->keep_value_labels = keep_value_labels;
    r->held = *ds;
    r->fn = ds_origin(DS_ORIGIN_FN) ? ds_origin(DS_ORIGIN_FN) : "";
    r->fndate = ds_origin(DS_ORIGIN_DATE) ? ds_origin(DS_ORIGIN_DATE) : "";
    r->title = ds_title_name;
    r->change_counter = ds_change_counter;
    r->kept_vars = ds_kept_vars;
    forget_storage(ds);
    int rc = ds_init(ds);
    if (rc) {
        ds_release_data(ds);
        *ds = r->held;
        return rc;
    }
    // Value labels that outlive the load stay in place: the reader may use them.
    r->value_labels = keep_value_labels ? nullptr : nobj_detach_kind(NK_VALUE_LABEL);
    r->var_labels = nobj_detach_kind(NK_VAR_LABEL);
    r->chars = nobj_detach_kind(NK_CHAR);
    r->bcals = nobj_detach_kind(NK_BCAL);
    r->active = true;
    // The rest of what clear resets: the origin, the title and the marks.
    ds_clear(0);
    return 0;
}

int ds_reload_require_empty(ds_reload* r, bool clear)
{
    r->active = false;
    dataset* ds = ds_current;
    if (clear && ds && (ds->k > 0 || ds->n > 0)) {
        const int rc = ds_reload_begin(r, true);
        if (rc) return rc;
    }
    if (ds && (ds->k > 0 || ds->n > 0)) return rc_message(RC_START_EMPTY);
    return 0;
}

int ds_reload_end(ds_reload* r, int rc)
{
    if (!r->active) return rc;
    r->active = false;
    dataset* ds = ds_current;
    // A load that fails, wherever it fails, gives the old data back: the rows
    // a reader read before its failure never take their place.
    if (rc == 0) {
        dataset old = r->held;
        ds_release_data(&old);
        nobj_free_chain(r->value_labels);
        nobj_free_chain(r->var_labels);
        nobj_free_chain(r->chars);
        nobj_free_chain(r->bcals);
        return rc;
    }
    // The failed load's data and named objects go; the held ones come back.
    ds_clear(r->keep_value_labels ? 0 : 1);
    ds_release_data(ds);
    *ds = r->held;
    put_back_objects(r);
    ds_origin_set(DS_ORIGIN_FN, r->fn.c_str());
    ds_origin_set(DS_ORIGIN_DATE, r->fndate.c_str());
    snprintf(ds_title_name, sizeof ds_title_name, "%s", r->title.c_str());
    ds_title_changed = 1;
    ds_change_counter = r->change_counter;
    ds_kept_vars = r->kept_vars;
    // Listeners see the data given back as one load in place of the failed one.
    chg_mark(CHG_DATA_LOADED);
    return rc;
}
