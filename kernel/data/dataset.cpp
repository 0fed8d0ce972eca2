// The dataset object: variable tables and the event history.
#include "kernel/data/dataset.h"

#include <cstdlib>
#include <cstring>

#include "kernel/interp/alloc.h"
#include "kernel/output/output.h"

dataset* ds_current = nullptr;

dataset* ds_create(int make_current)
{
    dataset* ds = (dataset*)calloc(1, sizeof(dataset));
    if (ds && make_current) ds_current = ds;
    return ds;
}

int ds_init(dataset* ds, int maxvar)
{
    ds_release_data(ds);
    ds->maxvar = maxvar;
    ds->names = (char(*)[DS_NAME_BYTES])mem_alloc((size_t)maxvar * DS_NAME_BYTES);
    ds->types = (uint8_t*)mem_alloc((size_t)maxvar);
    if (!ds->names || !ds->types) {
        ds_release_data(ds);
        return 909;
    }
    ds->k = 0;
    ds->n = 0;
    return 0;
}

void dsa_history_add(dataset* ds, int code, int value)
{
    if (ds->nhistory == DS_HISTORY) {
        memmove(ds->history[0], ds->history[1], sizeof(ds->history[0]) * (DS_HISTORY - 1));
        ds->nhistory--;
    }
    ds->history[ds->nhistory][0] = code;
    ds->history[ds->nhistory][1] = value;
    ds->nhistory++;
}

void ds_release_data(dataset* ds)
{
    if (!ds) return;
    if (ds->names) mem_free(ds->names);
    if (ds->types) mem_free(ds->types);
    ds->names = nullptr;
    ds->types = nullptr;
    ds->k = 0;
    ds->n = 0;
    ds->ready = 0;
}

void ds_free(dataset* ds)
{
    if (!ds) return;
    ds_release_data(ds);
    if (ds_current == ds) ds_current = nullptr;
    free(ds);
}

int ds_nvars()
{
    return ds_current ? ds_current->k : 0;
}

int64_t ds_nobs()
{
    return ds_current ? ds_current->n : 0;
}

void ds_drop_vars_from(dataset* ds, int k, int cut_sort)
{
    (void)cut_sort;
    if (ds && ds->k > k) ds->k = k;
}

int var_find_exact(const char* name)
{
    if (!ds_current || !ds_current->names) return 0;
    for (int i = 0; i < ds_current->k; i++)
        if (strcmp(ds_current->names[i], name) == 0) return i + 1;
    return 0;
}

// The advice printed after the variable, observation and width limit codes.
void ds_limit_advice(int code)
{
    switch (code) {
    case 900:
        out_qmrkf("{p 4 4 2}\nYou have %d variables defined; the maximum is set by "
                  "{cmd:set maxvar}.\n{p_end}\n", ds_nvars());
        break;
    case 901:
        out_qmrkf("{p 4 4 2}\nThe dataset has %lld observations; no more could be added.\n"
                  "{p_end}\n", (long long)ds_nobs());
        break;
    case 902:
    case 903:
        out_qmrkf("{p 4 4 2}\nThe width of an observation is limited; drop or compress "
                  "variables to make room.\n{p_end}\n");
        break;
    default: break;
    }
}

// Cell access. The dataset holds no observations until the segmented store
// exists, so no valid (observation, variable) pair reaches these yet; they
// answer missing and empty.
double ds_get_num(int64_t obs, dataset* ds, int var)
{
    (void)obs;
    (void)ds;
    (void)var;
    return 0x1p1023;
}

void ds_get_str(int64_t obs, dataset* ds, char* buf, int var)
{
    (void)obs;
    (void)ds;
    (void)var;
    buf[0] = '\0';
}
