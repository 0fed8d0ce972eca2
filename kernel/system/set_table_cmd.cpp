// The settings of the `set` command, one row each, in the order the typed
// word is tested against them: the first row the word abbreviates (at least
// its minimum length; exact rows must be typed whole) is taken. Rows marked
// with a version or debug condition exist only while it holds.
#include <cstring>

#include "kernel/base/names.h"
#include "kernel/base/version.h"
#include "kernel/system/files/files.h"
#include "kernel/system/set_cmd.h"
#include "kernel/system/set_table_cmd.h"
#include "kernel/system/settings/settings.h"

namespace {

const set_word kDpWords[] = {{"period", 3, 0}, {"comma", 3, 1}, {nullptr, 0, 0}};
const set_word kFavorWords[] = {{"space", 0, 0}, {"speed", 0, 1}, {nullptr, 0, 0}};
const set_word kSearchWords[] = {
    {"local", 0, SET_SEARCH_LOCAL}, {"net", 0, SET_SEARCH_NET}, {"all", 0, SET_SEARCH_ALL},
    {nullptr, 0, 0}};
const set_word kImportWords[] = {
    {"preserve", 0, SET_IMPORT_PRESERVE}, {"lower", 0, SET_IMPORT_LOWER},
    {"upper", 0, SET_IMPORT_UPPER}, {"cmddefault", 0, SET_IMPORT_CMDDEFAULT}, {nullptr, 0, 0}};

// set_parse_int flags of an SK_INT_ONLY row (the rest must always be empty).
constexpr uint16_t int_flags(int f) { return (uint16_t)((f | SET_INT_REST_EMPTY) << 8); }

}  // namespace

#define ALWAYS .cond = SETC_ALWAYS
const set_row set_rows[] = {
    // a
    {.name = "ANSI", .min = 1, .cond = SETC_VERSION_BELOW, .version = 800, .kind = SK_OBSOLETE},
    {.name = "adosize", .min = 1, ALWAYS, .kind = SK_NUMBER_PERM, .field = &g_set.adosize, .lo = 10, .hi = 10000},
    {.name = "autotabgraphs", .min = 12, ALWAYS, .kind = SK_ONOFF_WINDOW, .flags = SF_PERM | SF_ECHO, .field = &g_set.autotabgraphs},
    // b
    {.name = "beep", .min = 1, ALWAYS, .kind = SK_ONOFF_ONLY, .field = &g_set.beep},
    {.name = "bmat", .min = 0, ALWAYS, .kind = SK_ONOFF_ONLY, .field = &g_set.bmat},
    {.name = "buildfvinfo", .min = 0, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.buildfvinfo},
    // c
    {.name = "charset", .min = 0, ALWAYS, .kind = SK_SPECIAL, .field = &g_set.charset, .handler = set_h_charset, .apply = set_apply_charset},
    {.name = "checksum", .min = 8, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_file_set.checksum},
    {.name = "conren", .min = 6, ALWAYS, .kind = SK_IRRELEVANT},
    {.name = "copycolor", .min = 0, ALWAYS, .kind = SK_SPECIAL, .field = &g_set.copycolor, .handler = set_h_color},
    {.name = "curscm", .min = 0, ALWAYS, .kind = SK_SPECIAL, .field = g_set.curscm, .hi = SET_SCHEME_BYTES, .handler = set_h_curscm},
    {.name = "coeftabresults", .min = 0, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.coeftabresults},
    {.name = "cmdtitle", .min = 7, ALWAYS, .kind = SK_IRRELEVANT},
    {.name = "cformat", .min = 7, ALWAYS, .kind = SK_SPECIAL, .field = g_set.cformat, .hi = SET_FORMAT_BYTES, .handler = set_h_format},
    // d
    {.name = "debug", .min = 0, ALWAYS, .kind = SK_ONOFF_ONLY, .field = &g_set.debug},
    {.name = "display", .min = 1, .cond = SETC_VERSION_BELOW, .version = 700, .kind = SK_SPECIAL, .handler = set_h_display_log},
    {.name = "dp", .min = 0, ALWAYS, .kind = SK_WORDS_PERM, .field = &g_set.dp, .words = kDpWords},
    {.name = "di_g", .min = 0, ALWAYS, .kind = SK_ONOFF_ONLY, .field = &g_set.di_g},
    {.name = "dockable", .min = 8, ALWAYS, .kind = SK_ONOFF_WINDOW, .flags = SF_PERM | SF_ECHO, .field = &g_set.dockable},
    {.name = "dockingguides", .min = 8, ALWAYS, .kind = SK_ONOFF_WINDOW, .flags = SF_PERM | SF_ECHO, .field = &g_set.dockingguides},
    {.name = "doublebuffer", .min = 7, ALWAYS, .kind = SK_ONOFF_WINDOW, .flags = SF_PERM | SF_ECHO_RECORDED, .field = &g_set.doublebuffer},
    {.name = "dlgcert", .min = 7, ALWAYS, .kind = SK_ONOFF_ONLY, .field = &g_set.dlgcert},
    // e
    {.name = "eolchar", .min = 5, ALWAYS, .kind = SK_IRRELEVANT},
    {.name = "emptycells", .min = 9, ALWAYS, .kind = SK_SPECIAL, .field = &g_set.emptycells, .handler = set_h_emptycells},
    {.name = "excelxlsxlargefile", .min = 18, ALWAYS, .kind = SK_ONOFF_ONLY, .field = &g_set.excelxlsxlargefile},
    // f
    {.name = "fastscroll", .min = 0, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.fastscroll},
    {.name = "floatresults", .min = 8, ALWAYS, .kind = SK_ONOFF_WINDOW, .flags = SF_ALWAYS | SF_ECHO, .field = &g_set.floatresults},
    {.name = "floatwindows", .min = 8, ALWAYS, .kind = SK_ONOFF_WINDOW, .flags = SF_ALWAYS | SF_ECHO, .field = &g_set.floatwindows},
    // g
    {.name = "getsockopt", .min = 0, ALWAYS, .kind = SK_ONOFF_ONLY, .field = &g_set.getsockopt},
    {.name = "graphics", .min = 1, ALWAYS, .kind = SK_ONOFF_ONLY, .field = &g_set.graphics},
    {.name = "guixeqcmd", .min = 0, ALWAYS, .kind = SK_ONOFF_ONLY, .field = &g_set.guixeqcmd},
    {.name = "graphexttext", .min = 12, ALWAYS, .kind = SK_ONOFF_ONLY, .field = &g_set.graphexttext},
    // h
    {.name = "help", .min = 1, .cond = SETC_VERSION_BELOW, .version = 900, .kind = SK_OBSOLETE},
    {.name = "helpcolor", .min = 0, ALWAYS, .kind = SK_IRRELEVANT},
    {.name = "httpproxy", .min = 9, ALWAYS, .kind = SK_SPECIAL, .flags = SF_ECHO | SF_NETWORK, .field = &g_set.httpproxy, .handler = set_h_httpproxy},
    {.name = "httpproxyhost", .min = 0, ALWAYS, .kind = SK_TEXT_ONLY, .flags = SF_ECHO | SF_NETWORK, .field = g_set.httpproxyhost, .hi = SET_TEXT_BYTES},
    {.name = "httpproxyport", .min = 0, ALWAYS, .kind = SK_NUMBER_ONLY, .flags = SF_ECHO | SF_NETWORK, .field = &g_set.httpproxyport, .lo = 1, .hi = 32000},
    {.name = "httpproxyauth", .min = 10, ALWAYS, .kind = SK_ONOFF_ONLY, .flags = SF_ECHO | SF_NETWORK, .field = &g_set.httpproxyauth},
    {.name = "httpproxyuser", .min = 0, ALWAYS, .kind = SK_TEXT_ONLY, .flags = SF_ECHO | SF_NETWORK, .field = g_set.httpproxyuser, .hi = SET_TEXT_BYTES},
    {.name = "httpproxypw", .min = 0, ALWAYS, .kind = SK_TEXT_ONLY, .flags = SF_ECHO | SF_NETWORK, .field = g_set.httpproxypw, .hi = SET_TEXT_BYTES},
    {.name = "httpsendport", .min = 0, ALWAYS, .kind = SK_ONOFF_ONLY, .flags = SF_ECHO | SF_NETWORK, .field = &g_set.httpsendport},
    {.name = "haverdll", .min = 8, ALWAYS, .kind = SK_SPECIAL, .field = g_set.haverdll, .hi = SET_TEXT_BYTES, .handler = set_h_haver},
    {.name = "haverdir", .min = 8, ALWAYS, .kind = SK_SPECIAL, .field = g_set.haverdir, .hi = SET_TEXT_BYTES, .handler = set_h_haver},
    // i
    {.name = "inkey", .min = 0, ALWAYS, .kind = SK_IRRELEVANT},
    {.name = "icmap", .min = 5, ALWAYS, .kind = SK_IRRELEVANT},
    {.name = "include_bitmap", .min = 14, ALWAYS, .kind = SK_IRRELEVANT},
    {.name = "importcase", .min = 0, ALWAYS, .kind = SK_WORDS_PERM, .flags = SF_BAD_FOUND, .field = &g_set.importcase, .words = kImportWords, .text = "preserve, lower, upper or cmddefault"},
    // l
    {.name = "level", .min = 1, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_level},
    {.name = "linegap", .min = 5, ALWAYS, .kind = SK_NUMBER_ONLY, .flags = SF_ECHO, .field = &g_set.linegap, .lo = 0, .hi = 10},
    {.name = "linesize", .min = 2, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_linepage},
    {.name = "locksplitters", .min = 9, ALWAYS, .kind = SK_ONOFF_WINDOW, .flags = SF_PERM | SF_ECHO, .field = &g_set.locksplitters},
    {.name = "log", .min = 2, .cond = SETC_VERSION_BELOW, .version = 700, .kind = SK_SPECIAL, .handler = set_h_display_log},
    {.name = "loghelp", .min = 0, ALWAYS, .kind = SK_ONOFF_ONLY, .field = &g_set.loghelp},
    {.name = "logtype", .min = 4, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_logtype},
    {.name = "lstretch", .min = 8, ALWAYS, .kind = SK_SPECIAL, .field = g_set.lstretch, .handler = set_h_fv_display},
    // m (the Vima rows keep the place their settings had in this group)
    {.name = "matsize", .min = 3, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_matsize},
    {.name = "maxdb", .min = 5, ALWAYS, .kind = SK_SPECIAL, .field = &g_set.maxdb, .lo = 5, .hi = 500, .handler = set_h_maxdb},
    {.name = "maxiter", .min = 7, ALWAYS, .kind = SK_NUMBER_PERM, .field = &g_set.maxiter, .lo = 0, .hi = 16000},
    {.name = "maxobs", .min = 4, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_maxobs},
    {.name = "memory", .min = 3, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_memory},
    {.name = "maxvar", .min = 6, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_maxvar},
    {.name = "more", .min = 2, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_more},
    {.name = "vimacache", .min = 4, ALWAYS, .kind = SK_NUMBER_PERM, .field = &g_set.vimacache, .lo = 10, .hi = 1000},
    {.name = "vimalnum", .min = 0, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.vimalnum},
    {.name = "vimadebug", .min = 0, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.vimadebug},
    {.name = "vimastrict", .min = 0, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.vimastrict},
    {.name = "vimamofirst", .min = 0, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.vimamofirst},
    {.name = "vimavofirst", .min = 0, ALWAYS, .kind = SK_SPECIAL, .field = &g_set.vimamofirst, .handler = set_h_vofirst},
    {.name = "vimaoptimize", .min = 0, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.vimaoptimize},
    {.name = "vimafavor", .min = 4, ALWAYS, .kind = SK_WORDS_PERM, .field = &g_set.vimafavor, .words = kFavorWords},
    {.name = "vimalibs", .min = 0, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_vimalibs},
    {.name = "min_memory", .min = 0, ALWAYS, .kind = SK_SPECIAL, .lo = SET_FROZEN_MIN_MEMORY, .handler = set_h_tuning},
    {.name = "max_memory", .min = 0, ALWAYS, .kind = SK_SPECIAL, .lo = SET_FROZEN_MAX_MEMORY, .handler = set_h_tuning},
    {.name = "marginscmd", .min = 0, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.marginscmd},
    {.name = "moveunlink", .min = 0, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_file_set.moveunlink},
    // n
    {.name = "netdebug", .min = 8, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.netdebug},
    {.name = "niceness", .min = 0, ALWAYS, .kind = SK_SPECIAL, .lo = SET_FROZEN_NICENESS, .handler = set_h_tuning},
    {.name = "notifyuser", .min = 10, ALWAYS, .kind = SK_IRRELEVANT},
    // o
    {.name = "obs", .min = 2, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_obs},
    {.name = "old_maxvar", .min = 4, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_maxobs},
    {.name = "output", .min = 2, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_output},
    // p
    {.name = "pagesize", .min = 2, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_linepage},
    {.name = "postunlinktimeout", .min = 17, ALWAYS, .kind = SK_INT_ONLY, .flags = int_flags(SET_INT_ZERO), .field = &g_file_set.postunlinktimeout, .lo = 0, .hi = 5000},
    {.name = "plot", .min = 0, .cond = SETC_VERSION_BELOW, .version = 800, .kind = SK_ONOFF_ONLY, .field = &g_set.plot},
    {.name = "pinnable", .min = 8, ALWAYS, .kind = SK_ONOFF_WINDOW, .flags = SF_PERM | SF_ECHO, .field = &g_set.pinnable},
    {.name = "persistfv", .min = 9, ALWAYS, .kind = SK_NO_LONGER},
    {.name = "persistvtopic", .min = 9, ALWAYS, .kind = SK_NO_LONGER},
    {.name = "pollrate", .min = 8, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_pollrate},
    {.name = "polltime", .min = 8, ALWAYS, .kind = SK_INT_ONLY, .flags = int_flags(0), .field = &g_set.polltime_ms, .lo = 1, .hi = 32766},
    {.name = "playsnd", .min = 7, ALWAYS, .kind = SK_IRRELEVANT},
    {.name = "prefix", .min = 1, .cond = SETC_VERSION_BELOW, .version = 800, .kind = SK_SPECIAL, .handler = set_h_prefix},
    {.name = "printcolor", .min = 0, ALWAYS, .kind = SK_SPECIAL, .field = &g_set.printcolor, .handler = set_h_color},
    {.name = "profiling", .min = 9, ALWAYS, .kind = SK_SPECIAL, .field = &g_set.profiling, .handler = set_h_profiling},
    {.name = "pformat", .min = 7, ALWAYS, .kind = SK_SPECIAL, .field = g_set.pformat, .hi = SET_FORMAT_BYTES, .handler = set_h_format},
    // r
    {.name = "regress", .min = 7, .cond = SETC_DEBUG, .kind = SK_ONOFF_ONLY, .field = &g_set.regress},
    {.name = "rmsg", .min = 1, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.rmsg},
    {.name = "rssmat", .min = 0, ALWAYS, .kind = SK_ONOFF_ONLY, .field = &g_set.rssmat},
    {.name = "reventries", .min = 7, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_reventries},
    {.name = "revwindow", .min = 6, ALWAYS, .kind = SK_IRRELEVANT},
    {.name = "revkeyboard", .min = 6, ALWAYS, .kind = SK_IRRELEVANT},
    // s
    {.name = "scheme", .min = 0, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_scheme},
    {.name = "scrollbufsize", .min = 13, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_scrollbufsize},
    {.name = "smoothfonts", .min = 7, ALWAYS, .kind = SK_IRRELEVANT},
    {.name = "searchdefault", .min = 7, ALWAYS, .kind = SK_WORDS_PERM, .flags = SF_BAD_FOUND, .field = &g_set.searchdefault, .words = kSearchWords, .text = "local, net, or all"},
    {.name = "seed", .min = 2, .cond = SETC_VERSION_FROM, .version = 320, .kind = SK_SPECIAL, .handler = set_h_seed},
    {.name = "seed0", .min = 5, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_seed0},
    {.name = "seed", .min = 2, .cond = SETC_VERSION_BELOW, .version = 320, .kind = SK_SPECIAL, .handler = set_h_seed0},
    {.name = "segmentsize", .min = 0, ALWAYS, .kind = SK_SPECIAL, .lo = SET_FROZEN_SEGMENTSIZE, .handler = set_h_tuning},
    {.name = "sortseed", .min = 0, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_sortseed},
    // Only the Windows 95/98/Me family had small dialog fonts.
    {.name = "smalldlg", .min = 8, ALWAYS, .kind = SK_IRRELEVANT},
    {.name = "sformat", .min = 7, ALWAYS, .kind = SK_SPECIAL, .field = g_set.sformat, .hi = SET_FORMAT_BYTES, .handler = set_h_format},
    {.name = "showbaselevels", .min = 8, ALWAYS, .kind = SK_SPECIAL, .field = g_set.showbaselevels, .handler = set_h_fv_display},
    {.name = "showemptycells", .min = 9, ALWAYS, .kind = SK_SPECIAL, .field = g_set.showemptycells, .handler = set_h_fv_display},
    {.name = "showomitted", .min = 8, ALWAYS, .kind = SK_SPECIAL, .field = g_set.showomitted, .handler = set_h_fv_display},
    // t
    {.name = "term", .min = 0, ALWAYS, .kind = SK_IRRELEVANT},
    {.name = "textsize", .min = 2, ALWAYS, .kind = SK_INT_ONLY, .flags = int_flags(SET_INT_NEGATIVE | SET_INT_ZERO), .field = &g_set.textsize, .lo = 1, .hi = 400},
    {.name = "timeout1", .min = 0, ALWAYS, .kind = SK_NUMBER_PERM, .field = &g_set.timeout1, .lo = 1, .hi = 32000},
    {.name = "timeout2", .min = 0, ALWAYS, .kind = SK_NUMBER_PERM, .field = &g_set.timeout2, .lo = 1, .hi = 32000},
    {.name = "tol", .min = 0, .cond = SETC_DEBUG, .kind = SK_SPECIAL, .handler = set_h_tol},
    {.name = "trace", .min = 2, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_trace},
    {.name = "tracecode", .min = 0, ALWAYS, .kind = SK_ONOFF_ONLY, .field = &g_set.tracecode},
    {.name = "tracetime", .min = 0, ALWAYS, .kind = SK_ONOFF_ONLY, .field = &g_set.tracetime},
    {.name = "tracedepth", .min = 6, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_tracedepth},
    {.name = "tracehilite", .min = 6, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_tracehilite},
    {.name = "traceindent", .min = 6, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.traceindent},
    {.name = "traceexpand", .min = 6, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.traceexpand},
    {.name = "tracenumber", .min = 6, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.tracenumber},
    {.name = "tracesep", .min = 6, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.tracesep},
    {.name = "type", .min = 2, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_type},
    // u
    {.name = "unlinktimeout", .min = 13, ALWAYS, .kind = SK_INT_ONLY, .flags = int_flags(SET_INT_ZERO), .field = &g_file_set.unlinktimeout, .lo = 0, .hi = 5000},
    {.name = "update_oride", .min = 0, .cond = SETC_DEBUG, .kind = SK_ONOFF_ONLY, .field = &g_set.regress},
    {.name = "update_query", .min = 0, ALWAYS, .kind = SK_ONOFF_RECORDED, .field = &g_set.update_query},
    {.name = "update_interval", .min = 0, ALWAYS, .kind = SK_NUMBER_ALWAYS, .field = &g_set.update_interval, .lo = 0, .hi = 100},
    {.name = "update_prompt", .min = 0, ALWAYS, .kind = SK_ONOFF_RECORDED, .field = &g_set.update_prompt},
    // v
    {.name = "varabbrev", .min = 0, ALWAYS, .kind = SK_ONOFF_PERM, .field = &g_set.varabbrev},
    {.name = "varlabelpos", .min = 6, ALWAYS, .kind = SK_IRRELEVANT},
    {.name = "varwindow", .min = 6, ALWAYS, .kind = SK_IRRELEVANT},
    {.name = "varkeyboard", .min = 6, ALWAYS, .kind = SK_IRRELEVANT},
    {.name = "video", .min = 1, .cond = SETC_VERSION_BELOW, .version = 800, .kind = SK_OBSOLETE},
    {.name = "virtual", .min = 3, ALWAYS, .kind = SK_SPECIAL, .handler = set_h_virtual},
    // x
    {.name = "xptheme", .min = 7, ALWAYS, .kind = SK_ONOFF_WINDOW, .flags = SF_PERM_REQUIRED, .field = &g_set.xptheme},
    {.name = nullptr},
};
#undef ALWAYS

static bool row_exists(const set_row* r)
{
    switch (r->cond) {
    case SETC_VERSION_BELOW: return kern_version < r->version;
    case SETC_VERSION_FROM: return kern_version >= r->version;
    case SETC_DEBUG: return g_set.debug != 0;
    default: return true;
    }
}

const set_row* set_find_row(const char* word)
{
    if (!word || !word[0]) return nullptr;
    for (const set_row* r = set_rows; r->name; r++) {
        if (!row_exists(r)) continue;
        bool match = r->min ? name_abbrev_match(word, r->name, r->min) != 0
                            : strcmp(word, r->name) == 0;
        if (match) return r;
    }
    return nullptr;
}
