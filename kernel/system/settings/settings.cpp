// The settings and their defaults: the values every setting holds before the
// recorded preferences are read at start-up.
#include "kernel/system/settings/settings.h"

#include <cstring>

#include "kernel/base/convert.h"

settings g_set;

void set_reset_defaults()
{
    g_set = settings{};
    // Output
    g_set.more = 0;
    g_set.linesize = 79;
    g_set.pagesize = 23;
    g_set.level = 95;
    strcpy(g_set.level_text, "95");
    g_set.coeftabresults = 1;
    // Interface
    g_set.dockable = 1;
    g_set.dockingguides = 1;
    g_set.pinnable = 1;
    g_set.doublebuffer = 1;
    g_set.xptheme = 1;
    g_set.fastscroll = 1;
    g_set.scrollbufsize = 200000;
    g_set.reventries = 5000;
    g_set.maxdb = 50;
    // Graphics
    g_set.graphics = 1;
    g_set.graphexttext = 1;
    g_set.textsize = 100;
    strcpy(g_set.scheme, "s2color");
    // Memory and efficiency
    g_set.maxvar = MAXVAR_DEFAULT;
    g_set.matsize = MATSIZE_DEFAULT;
    g_set.adosize = 1000;
    // Network and update
    g_set.timeout1 = 30;
    g_set.timeout2 = 180;
    g_set.getsockopt = 1;
    g_set.httpproxyport = 80;
    g_set.update_query = 1;
    g_set.update_prompt = 1;
    g_set.update_interval = 7;
    // Trace
    g_set.tracecode = 1;
    g_set.traceexpand = 1;
    g_set.tracesep = 1;
    g_set.traceindent = 1;
    g_set.trace_limit = SET_TRACE_DEPTH_MAX;
    // Vima
    g_set.vimaoptimize = 1;
    g_set.vimacache = 400;
    g_set.vimalibs_stale = 1;
    // Data and estimation
    g_set.type = ST_FLOAT;
    g_set.maxiter = 16000;
    g_set.searchdefault = SET_SEARCH_LOCAL;
    g_set.varabbrev = 1;
    g_set.emptycells = 1;
    g_set.buildfvinfo = 1;
    g_set.importcase = SET_IMPORT_CMDDEFAULT;
    g_set.charset = 1;
    g_set.sortseed = 1001;
    g_set.seed0 = 1001;
    // Debug and internal
    g_set.guixeqcmd = 1;
    g_set.tol[0] = 1e-19;
    g_set.tol[1] = 1e-9;
    g_set.tol[2] = 1e-8;
    g_set.tol_r = 1;
    g_set.pollrate = 100;
    g_set.pollrate_inner = 1000;
    g_set.polltime_ms = 10;
    // Legacy
    g_set.plot = 1;
}
