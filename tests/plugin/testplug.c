/* A small plugin for the tests of the plugin interface. It records what the
 * interpreter passes and answers through the callback table:
 *   orvex_call   prints its arguments; over the listed variables' sample it
 *                sums variable 1 into scalar plugsum and stores 2 x variable 1
 *                into variable 2; it records the codes of a few refused entries
 *                in scalars;
 *   orvex_entry  prints the rest of its command line token by token;
 *   hello, fail  entries for plugin xeq. */
#include <stdio.h>
#include <string.h>

#include "kernel/interp/plugin_api.h"

#ifndef TESTPLUG_VERSION
#define TESTPLUG_VERSION ORVEX_PLUGIN_VERSION(2, 1)
#endif

static orvex_plugin_table* T;

int pginit(orvex_plugin_table* table)
{
    T = table;
    return TESTPLUG_VERSION;
}

int orvex_call(int argc, char** argv)
{
    char line[600];
    int i, j;
    double sum = 0, x, s;
    for (i = 0; i < argc; i++) {
        snprintf(line, sizeof line, "arg%d=[%s]\n", i, argv[i]);
        T->print_plain(line);
    }
    snprintf(line, sizeof line, "listed=%d range=%d-%d N=%d K=%d\n", T->nlisted(), T->first_obs(),
             T->last_obs(), T->nobs(), T->nvars());
    T->print_plain(line);
    for (i = T->first_obs(); i <= T->last_obs(); i++) {
        if (!T->if_passes(i)) continue;
        if (T->nlisted() >= 1 && T->value(1, i, &x) == 0 && !T->is_missing(x)) {
            sum += x;
            if (T->nlisted() >= 2) T->store(2, i, 2 * x);
        }
    }
    T->scalar_save_value("plugsum", sum);
    T->scalar_save_value("rc_store0", T->store(0, 1, 1.0));
    T->scalar_save_value("rc_storebig", T->store(T->nlisted() + 1, 1, 1.0));
    T->scalar_save_value("rc_strscalar", T->scalar_use("strsc", &s));
    T->scalar_save_value("rc_badname", T->scalar_use("1bad", &s));
    T->scalar_save_value("missing_is", T->is_missing(T->missing));
    T->scalar_save_value("cols_of_m", T->columns("m"));
    T->scalar_save_value("lookup_y", T->var_lookup("y", 1));
    {
        double a[6] = {1, 2, 99, 3, 4, 99};  /* a 2 x 2 block of a stride-3 array */
        double e = 0;
        T->scalar_save_value("rc_mstore", T->matrix_store("pm", 0, a, 3, 0, 1, 0, 1));
        T->scalar_save_value("rc_melem", T->element("pm", 2, 1, &e));
        T->scalar_save_value("pm21", e);
        T->scalar_save_value("rc_mrange", T->element("pm", 3, 1, &e));
        T->scalar_save_value("rc_mabsent", T->element("nosuch", 1, 1, &e));
        T->scalar_save_value("rows_pm", T->rows("pm"));
        T->scalar_save_value("rc_mstorage", T->matrix_store("pq", 2, a, 3, 0, 1, 0, 1));
    }
    j = T->macro_save("_fromplug", "set by plugin");
    T->scalar_save_value("rc_macro", j);
    return 0;
}

int orvex_entry(int argc, char** argv)
{
    char tok[600], line[700];
    (void)argv;
    snprintf(line, sizeof line, "entry argc=%d:", argc);
    T->print_plain(line);
    for (;;) {
        T->next_token(tok, 1);
        if (!tok[0]) break;
        snprintf(line, sizeof line, " <%s>", tok);
        T->print_plain(line);
    }
    T->print_plain("\n");
    return 0;
}

int hello(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    T->print_plain("hello from the plugin\n");
    return 0;
}

int fail(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return 459;
}
