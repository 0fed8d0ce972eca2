// Settings read across the kernel, and the preference values behind them.
#include "kernel/system/settings.h"

#include <cstdlib>
#include <string>

#include "kernel/interp/convert.h"
#include "platform/prefs.h"

settings g_set;

void set_reset_defaults()
{
    g_set = settings{};
    g_set.more = 1;
    g_set.varabbrev = 1;
    g_set.level = 95;
    g_set.type = ST_FLOAT;
    g_set.maxvar = MAXVAR_DEFAULT;
    g_set.matsize = MATSIZE_DEFAULT;
    g_set.linesize = 79;
    g_set.pagesize = 23;
    g_set.pollrate = 100;
    g_set.pollrate_inner = 1000;
    g_set.polltime_ms = 10;
}

int set_pref_get_int(const char* key, const char* section)
{
    std::string v;
    if (!pref_get(section, key, &v)) return 0;
    int x = 0;
    if (str_to_int(v.c_str(), &x) != 0) return 0;
    return x;
}

void set_load_memory_prefs(int* maxvar, int* matsize)
{
    int mv = set_pref_get_int("maxvar", "mem_xq_w");
    int ms = set_pref_get_int("matsize", "mem_xq_w");
    *maxvar = (mv >= MAXVAR_MIN && mv <= MAXVAR_MAX) ? mv : MAXVAR_DEFAULT;
    *matsize = (ms >= MATSIZE_MIN && ms <= MATSIZE_MAX) ? ms : MATSIZE_DEFAULT;
}

// Settings recorded with `permanently` live in section set_w.
void set_load_startup_prefs()
{
    std::string v;
    if (pref_get("set_w", "more", &v)) g_set.more = v == "off" || v == "1" ? 1 : 0;
    if (pref_get("set_w", "rmsg", &v)) g_set.rmsg = v == "on" || v == "1";
    if (pref_get("set_w", "linesize", &v)) {
        int n = atoi(v.c_str());
        if (n >= 40 && n <= 255) g_set.linesize = n;
    }
    if (pref_get("set_w", "pagesize", &v)) {
        int n = atoi(v.c_str());
        if (n >= 0 && n <= 32000) g_set.pagesize = n;
    }
}

void set_load_startup_prefs2()
{
    std::string v;
    if (pref_get("set_w", "level", &v)) {
        int n = atoi(v.c_str());
        if (n >= 10 && n <= 99) g_set.level = n;
    }
}
