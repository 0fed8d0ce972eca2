// c() values and `creturn list`. Nothing is stored here: every lookup reads
// the live value from the module that owns it.
#include "kernel/system/cvalue.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/data/dataset.h"
#include "kernel/data/memory_tuning.h"
#include "kernel/expr/expr.h"
#include "kernel/base/convert.h"
#include "kernel/base/numconst.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/dates.h"
#include "kernel/output/logs.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/qmrk_directives.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/set_services.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/files/tempfiles.h"
#include "platform/fs.h"
#include "platform/sysinfo.h"

namespace {

// A looked-up value: a number, or a text that stays valid until the next lookup.
struct cret_out {
    double num;        // the number (kind 1)
    const char* text;  // the text (kind 2)
};
typedef int (*cret_fn)(cret_out* o);

enum cret_kind : uint8_t {
    CK_INT,     // an int setting
    CK_DOUBLE,  // a double setting
    CK_SWITCH,  // a byte: "on" when nonzero
    CK_TEXT,    // a text setting
    CK_NUM,     // a constant number
    CK_CONST,   // a constant text
    CK_GLOBAL,  // a global macro's text (its name in text)
    CK_FN       // computed
};

struct cret_name {
    const char* name = nullptr;  // the name after c(
    uint8_t kind = 0;            // cret_kind
    const void* p = nullptr;     // the setting (CK_INT, CK_DOUBLE, CK_SWITCH, CK_TEXT)
    double num = 0;              // CK_NUM
    const char* text = nullptr;  // CK_CONST, CK_GLOBAL
    cret_fn fn = nullptr;        // CK_FN
};

// The lookup's shared text buffer.
char g_cret_text[PATH_MAX_LEN];

int text_out(cret_out* o, const char* t)
{
    o->text = t;
    return CVALUE_TEXT;
}

int num_out(cret_out* o, double x)
{
    o->num = x;
    return CVALUE_NUMBER;
}

int sysdir_out(cret_out* o, const char* word)
{
    const char* d = path_sysdir_get(word);
    return text_out(o, d ? d : "");
}

const char* color_name(int code)
{
    static const char* const names[] = {"automatic", "asis", "gs1", "gs2", "gs3"};
    return code >= 0 && code <= 4 ? names[code] : "automatic";
}

#define SW(nm, field) {.name = nm, .kind = CK_SWITCH, .p = &(field)}
#define INT(nm, field) {.name = nm, .kind = CK_INT, .p = &(field)}
#define TXT(nm, field) {.name = nm, .kind = CK_TEXT, .p = (field)}
#define NUM(nm, v) {.name = nm, .kind = CK_NUM, .num = (v)}
#define CONSTT(nm, v) {.name = nm, .kind = CK_CONST, .text = (v)}
#define GLOB(nm, macro) {.name = nm, .kind = CK_GLOBAL, .text = (macro)}
#define FN(nm, ...) {.name = nm, .kind = CK_FN, .fn = [](cret_out* o) -> int { __VA_ARGS__; }}

const cret_name kNames[] = {
    // Numbers of settings.
    INT("adosize", g_set.adosize), {.name = "level", .kind = CK_DOUBLE, .p = &g_set.level},
    INT("linegap", g_set.linegap),
    FN("linesize", return num_out(o, out_current_ctx ? out_current_ctx->width : g_set.linesize)),
    INT("matsize", g_set.matsize), INT("maxdb", g_set.maxdb), INT("maxiter", g_set.maxiter),
    INT("maxvar", g_set.maxvar),
    FN("pagesize",
       return num_out(o, out_current_ctx ? out_current_ctx->page_length : g_set.pagesize)),
    INT("pollrate", g_set.pollrate), INT("polltime", g_set.polltime_ms),
    INT("reventries", g_set.reventries), INT("scrollbufsize", g_set.scrollbufsize),
    INT("textsize", g_set.textsize), INT("timeout1", g_set.timeout1),
    INT("timeout2", g_set.timeout2), INT("httpproxyport", g_set.httpproxyport),
    INT("update_interval", g_set.update_interval), INT("vimacache", g_set.vimacache),
    FN("unlinktimeout", return num_out(o, (double)(uint32_t)g_file_set.unlinktimeout)),
    FN("postunlinktimeout", return num_out(o, (double)(uint32_t)g_file_set.postunlinktimeout)),
    FN("tol_0", return num_out(o, g_set.tol[0])), FN("tol_1", return num_out(o, g_set.tol[1])),
    FN("tol_2", return num_out(o, g_set.tol[2])), INT("tol_r", g_set.tol_r),
    FN("tracedepth", return num_out(o, g_set.trace_limit - g_set.trace_base)),
    FN("niceness", return ds_current ? num_out(o, ds_current->niceness) : 0),
    FN("min_memory", return ds_current ? num_out(o, (double)ds_current->memory_min) : 0),
    FN("segmentsize",
       return ds_current ? num_out(o, (double)ds_current->segment_size) : 0),

    // Switches.
    SW("autotabgraphs", g_set.autotabgraphs), SW("checksum", g_file_set.checksum),
    SW("debug", g_set.debug), SW("di_g", g_set.di_g), SW("dockable", g_set.dockable),
    SW("dockingguides", g_set.dockingguides), SW("doublebuffer", g_set.doublebuffer),
    SW("fastscroll", g_set.fastscroll), SW("getsockopt", g_set.getsockopt),
    SW("graphics", g_set.graphics), SW("graphexttext", g_set.graphexttext),
    SW("guixeqcmd", g_set.guixeqcmd), SW("httpproxy", g_set.httpproxy),
    SW("httpproxyauth", g_set.httpproxyauth), SW("httpsendport", g_set.httpsendport),
    SW("locksplitters", g_set.locksplitters), SW("loghelp", g_set.loghelp),
    SW("moveunlink", g_file_set.moveunlink), SW("netdebug", g_set.netdebug),
    SW("pinnable", g_set.pinnable), SW("profiling", g_set.profiling), SW("rmsg", g_set.rmsg),
    SW("trace", g_set.trace), SW("tracecode", g_set.tracecode),
    SW("traceexpand", g_set.traceexpand), SW("traceindent", g_set.traceindent),
    SW("tracenumber", g_set.tracenumber), SW("tracesep", g_set.tracesep),
    SW("tracetime", g_set.tracetime), SW("update_oride", g_set.regress),
    SW("update_prompt", g_set.update_prompt), SW("update_query", g_set.update_query),
    SW("varabbrev", g_set.varabbrev), SW("vimadebug", g_set.vimadebug),
    SW("vimalnum", g_set.vimalnum), SW("vimamofirst", g_set.vimamofirst),
    SW("vimavofirst", g_set.vimamofirst),
    SW("vimaoptimize", g_set.vimaoptimize), SW("vimastrict", g_set.vimastrict),
    FN("buildfvinfo", return text_out(o, g_set.buildfvinfo == 1 ? "on" : "off")),
    FN("coeftabresults", return text_out(o, g_set.coeftabresults == 1 ? "on" : "off")),
    FN("marginscmd", return text_out(o, g_set.marginscmd == 1 ? "on" : "off")),
    FN("more", return text_out(o, g_set.more != 1 ? "on" : "off")),
    // The console has no visual themes, so they are never in use.
    CONSTT("xptheme", "off"),

    // Texts of settings.
    TXT("cformat", g_set.cformat), TXT("pformat", g_set.pformat), TXT("sformat", g_set.sformat),
    TXT("curscm", g_set.curscm), TXT("httpproxyhost", g_set.httpproxyhost),
    TXT("httpproxyuser", g_set.httpproxyuser), TXT("lstretch", g_set.lstretch),
    TXT("vimalibs", g_set.vimalibs), TXT("haverdir", g_set.haverdir), TXT("scheme", g_set.scheme),
    TXT("showbaselevels", g_set.showbaselevels), TXT("showemptycells", g_set.showemptycells),
    TXT("showomitted", g_set.showomitted),
    FN("charset", return text_out(o, g_set.charset == 1 ? "latin1" : "mac")),
    FN("copycolor", return text_out(o, color_name(g_set.copycolor))),
    FN("printcolor", return text_out(o, color_name(g_set.printcolor))),
    FN("dp", return text_out(o, g_set.dp ? "comma" : "period")),
    FN("emptycells", return text_out(o, g_set.emptycells ? "keep" : "drop")),
    FN("importcase", {
        static const char* const names[] = {"preserve", "lower", "upper", "cmddefault"};
        return g_set.importcase <= 3 ? text_out(o, names[g_set.importcase]) : 0;
    }),
    FN("logtype", return text_out(o, log_logtype() == LOGTYPE_TEXT ? "text" : "qmrk")),
    FN("vimafavor", return text_out(o, g_set.vimafavor ? "speed" : "space")),
    FN("searchdefault", return text_out(o, g_set.searchdefault == SET_SEARCH_LOCAL ? "local"
                                           : g_set.searchdefault == SET_SEARCH_NET ? "net"
                                                                                   : "all")),
    FN("type", return text_out(o, type_name_text(g_set.type))),
    FN("tracehilite", {
        snprintf(g_cret_text, sizeof g_cret_text, "%s%s", g_set.tracehilite,
                 g_set.tracehilite_word ? ", word" : "");
        return text_out(o, g_cret_text);
    }),
    FN("httpproxypw", return text_out(o, g_set.httpproxypw[0] ? "*" : "")),
    FN("seed", {
        rng_state_string(g_cret_text);
        return text_out(o, g_cret_text);
    }),

    // Constants.
    CONSTT("ALPHA", "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z"),
    CONSTT("alpha", "a b c d e f g h i j k l m n o p q r s t u v w x y z"),
    CONSTT("Mons", "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec"),
    CONSTT("Months", "January February March April May June July August September October "
                     "November December"),
    CONSTT("Wdays", "Sun Mon Tue Wed Thu Fri Sat"),
    CONSTT("Weekdays", "Sunday Monday Tuesday Wednesday Thursday Friday Saturday"),
    NUM("pi", 3.141592653589793), NUM("bit", 64), CONSTT("born_date", "18 Dec 2012"),
    FN("byteorder", return text_out(o, plat_little_endian() ? "lohi" : "hilo")),
    CONSTT("cmdtitle", "on"), CONSTT("compile_number", "Compile number 889"),
    CONSTT("dirsep", "/"), NUM("eqlen", 127), NUM("excelsupport", 1), NUM("filenamelen", 499),
    FN("flavor", return text_out(o, kern_version >= 1000 ? "JQ" : "Jublase")),
    CONSTT("helpcolor", "off"), CONSTT("virtual", "off"), NUM("max_cmdlen", 1081527),
    NUM("max_macrolen", 1081511), NUM("max_matsize", MATSIZE_MAX),
    NUM("max_N_theory", 2147483647), NUM("maxoptions", CRET_MAX_OPTIONS), NUM("maxstrvarlen", 244),
    NUM("min_k", MAXVAR_MIN), NUM("min_matsize", MATSIZE_MIN), NUM("namelen", 32),
    NUM("orvex_version", 12.1), CONSTT("osclass", "Unix"), CONSTT("staticlink", ""),
    NUM("tokenlen", 504), NUM("XQ", 1), NUM("ZQ", 0),
    FN("procs_mach", return num_out(o, kern_missing_dot)),
    FN("varlabelpos", return num_out(o, kern_missing_dot)),

    // Numeric limits.
    NUM("maxbyte", 100), NUM("minbyte", -127), NUM("maxint", 32740), NUM("minint", -32767),
    NUM("maxlong", 2147483620), NUM("minlong", -2147483647),
    FN("maxfloat", return num_out(o, kern_maxfloat)),
    FN("minfloat", return num_out(o, kern_minfloat)),
    FN("epsfloat", return num_out(o, kern_epsfloat)),
    FN("maxdouble", return num_out(o, kern_max_double)),
    FN("mindouble", return num_out(o, kern_min_double)),
    FN("epsdouble", return num_out(o, kern_epsdouble)),
    FN("smallestdouble", return num_out(o, kern_min_normal)),

    // System values.
    FN("N", return num_out(o, (double)ds_nobs())), FN("k", return num_out(o, ds_nvars())),
    FN("width", return num_out(o, ds_current ? ds_current->lrec : 0)),
    FN("changed", return num_out(o, ds_change_counter > 0 ? 1 : 0)),
    FN("memory", return num_out(o, (double)ds_memory_held(ds_current))),
    FN("max_memory", {
        uint64_t m = ds_max_memory_shown(ds_current);
        return num_out(o, m ? (double)m : kern_missing_dot);
    }),
    FN("max_N_current", return num_out(o, (double)ds_max_obs_current())),
    FN("max_k_current", return num_out(o, ds_current ? ds_current->K_max : g_set.maxvar)),
    INT("max_k_theory", g_set.maxvar),
    FN("max_width_current", return num_out(o, ds_current ? ds_current->width_max : 0)),
    FN("max_width_theory", return num_out(o, ds_current ? ds_current->width_max : 0)),
    FN("macrolen", return num_out(o, mem_macro_limit_for(g_set.maxvar))),
    FN("cmdlen", return num_out(o, 33 * g_set.maxvar + 216)),
    FN("current_date", {
        date_now_text(g_cret_text, 0);
        return text_out(o, g_cret_text);
    }),
    FN("current_time", {
        date_now_text(g_cret_text, 1);
        return text_out(o, g_cret_text);
    }),
    {.name = "rmsg_time", .kind = CK_DOUBLE, .p = &g_set.rmsg_time},
    FN("rc", return num_out(o, expr_sys_rc)),
    FN("noisily", return num_out(o, out_threshold < 3 ? 1 : 0)),
    FN("version", return num_out(o, kern_version / 100.0)),
    FN("version_rng", return num_out(o, rng_version() / 100.0)),
    FN("jitterseed", return num_out(o, set_jitter_next())),
    FN("processors_mach", return num_out(o, plat_processor_count())),
    FN("username", {
        snprintf(g_cret_text, 32, "%s", plat_user_name().c_str());
        return text_out(o, g_cret_text);
    }),
    FN("pwd", {
        // The working directory has no length limit of its own.
        static std::string cwd;
        cwd = plat_getcwd();
        if (cwd.size() > 1 && cwd.back() == '/') cwd.pop_back();
        return text_out(o, cwd.c_str());
    }),
    FN("tmpdir", {
        // Shown with its final "/", as the system directories are, so that
        // a file name may follow it directly.
        static std::string dir;
        const char* d = file_temp_dir();
        dir = d ? d : "";
        if (!dir.empty() && dir.back() != '/') dir += '/';
        return text_out(o, dir.c_str());
    }),
    FN("sysdir_orvex", return sysdir_out(o, "ORVEX")),
    FN("sysdir_updates", return sysdir_out(o, "UPDATES")),
    FN("sysdir_base", return sysdir_out(o, "BASE")),
    FN("sysdir_site", return sysdir_out(o, "SITE")),
    FN("sysdir_plus", return sysdir_out(o, "PLUS")),
    FN("sysdir_personal", return sysdir_out(o, "PERSONAL")),
    FN("sysdir_oldplace", return sysdir_out(o, "OLDPLACE")),
    FN("sysdir_otbplus", return sysdir_out(o, "PLUS")),
    FN("sysdir_ojplus", return sysdir_out(o, "PLUS")),
    GLOB("adopath", "S_ADO"), GLOB("console", "S_CONSOLE"), GLOB("filename", "S_FN"),
    GLOB("filedate", "S_FNDATE"), GLOB("machine_type", "S_MACH"), GLOB("mode", "S_MODE"),
    GLOB("os", "S_OS"), GLOB("osdtl", "S_OSDTL"),
};

#undef SW
#undef INT
#undef TXT
#undef NUM
#undef CONSTT
#undef GLOB
#undef FN

int lookup(const char* name, cret_out* o)
{
    o->num = 0;
    o->text = "";
    for (const cret_name& n : kNames) {
        if (strcmp(n.name, name) != 0) continue;
        switch (n.kind) {
        case CK_INT: return num_out(o, *(const int*)n.p);
        case CK_DOUBLE: return num_out(o, *(const double*)n.p);
        case CK_SWITCH: return text_out(o, *(const uint8_t*)n.p ? "on" : "off");
        case CK_TEXT: return text_out(o, (const char*)n.p);
        case CK_NUM: return num_out(o, n.num);
        case CK_CONST: return text_out(o, n.text);
        case CK_GLOBAL: {
            const char* v = (const char*)nobj_find_quiet(n.text, NK_GLOBAL);
            return text_out(o, v ? v : "");
        }
        default: return n.fn(o);
        }
    }
    return 0;
}

// ---- creturn list ----

enum item_what : uint8_t { IT_VALUE, IT_BAR, IT_TITLE, IT_OLD_GRAPH, IT_DEBUG_TITLE };

struct list_item {
    uint8_t what;        // item_what
    const char* name;    // the c() name, or the title
    const char* remark;  // remark in parentheses, or null
};

#define V(n) {IT_VALUE, n, nullptr}
#define VR(n, r) {IT_VALUE, n, r}
#define BAR {IT_BAR, nullptr, nullptr}
#define TITLE(t) {IT_TITLE, t, nullptr}

const list_item kListing[] = {
    TITLE("System values"), BAR, V("current_date"), V("current_time"),
    VR("rmsg_time", "seconds, from {help rmsg:set rmsg}"), BAR, V("orvex_version"),
    VR("version", "{help version}"), BAR, V("born_date"), V("flavor"), V("bit"), V("XQ"), V("ZQ"),
    V("processors_mach"), V("mode"), V("console"), BAR, V("os"), V("osdtl"), V("machine_type"),
    V("byteorder"), V("username"), BAR,

    TITLE("Directories and paths"), BAR, VR("sysdir_orvex", "{help sysdir}"),
    VR("sysdir_updates", "{help sysdir}"), VR("sysdir_base", "{help sysdir}"),
    VR("sysdir_site", "{help sysdir}"), VR("sysdir_plus", "{help sysdir}"),
    VR("sysdir_personal", "{help sysdir}"), VR("sysdir_oldplace", "{help sysdir}"), V("tmpdir"),
    BAR, VR("adopath", "{help adopath}"), VR("pwd", "{help cd}"), V("dirsep"), BAR,

    TITLE("System limits"), BAR, V("max_N_theory"),
    VR("max_k_theory", "{help maxvar:set maxvar}"),
    VR("max_width_theory", "{help maxvar:set maxvar}"), BAR, V("max_matsize"), V("min_matsize"),
    BAR, V("max_macrolen"), VR("macrolen", "{help maxvar:set maxvar}"), V("max_cmdlen"),
    VR("cmdlen", "{help maxvar:set maxvar}"), V("namelen"), V("eqlen"), BAR,

    TITLE("Numerical and string limits"), BAR, V("mindouble"), V("maxdouble"), V("epsdouble"),
    V("smallestdouble"), BAR, V("minfloat"), V("maxfloat"), V("epsfloat"), BAR, V("minlong"),
    V("maxlong"), BAR, V("minint"), V("maxint"), BAR, V("minbyte"), V("maxbyte"), BAR,
    V("maxstrvarlen"), BAR,

    TITLE("Current dataset"), BAR, V("N"), V("k"), V("width"), V("changed"), V("filename"),
    V("filedate"), BAR,

    TITLE("Memory settings"), BAR, V("memory"), VR("maxvar", "{help maxvar:set maxvar}"),
    VR("matsize", "{help matsize:set matsize}"), VR("niceness", "{help memory:set min_memory}"),
    VR("min_memory", "{help memory:set min_memory}"),
    VR("max_memory", "{help memory:set max_memory}"),
    VR("segmentsize", "{help memory:set segmentsize}"), BAR,

    TITLE("Output settings"), BAR, VR("more", "{help more:set more}"),
    VR("rmsg", "{help rmsg:set rmsg}"), VR("dp", "{help dp:set dp}"),
    VR("linesize", "{help linesize:set linesize}"), VR("pagesize", "{help pagesize:set pagesize}"),
    VR("logtype", "{help logtype:set logtype}"), V("noisily"), BAR,
    VR("level", "{help level:set level}"), BAR,
    VR("showbaselevels", "{help set showbaselevels}"),
    VR("showemptycells", "{help set showemptycells}"), VR("showomitted", "{help set showomitted}"),
    VR("lstretch", "{help set lstretch}"), BAR, VR("cformat", "{help set cformat}"),
    VR("sformat", "{help set sformat}"), VR("pformat", "{help set pformat}"), BAR,
    VR("coeftabresults", "{help coeftabresults:set coeftabresults}"),

    TITLE("Interface settings"), BAR, VR("dockable", "{help dockable:set dockable}"),
    VR("dockingguides", "{help dockingguides:set dockingguides}"),
    VR("locksplitters", "{help locksplitters:set locksplitters}"),
    VR("pinnable", "{help pinnable:set pinnable}"),
    VR("doublebuffer", "{help doublebuffer:set doublebuffer}"),
    VR("reventries", "{help reventries:set reventries}"),
    VR("fastscroll", "{help fastscroll:set fastscroll}"),
    VR("linegap", "{help linegap:set linegap}"),
    VR("scrollbufsize", "{help scrollbufsize:set scrollbufsize}"),
    VR("maxdb", "{help maxdb:set maxdb}"), BAR,

    TITLE("Graphics settings"), BAR, VR("graphics", "{help set_graphics:set graphics}"),
    VR("autotabgraphs", "{help autotabgraphs:set autotabgraphs}"),
    VR("scheme", "{help set_scheme:set scheme}"),
    VR("printcolor", "{help set_printcolor:set printcolor}"),
    VR("copycolor", "{help set_printcolor:set copycolor}"),
    {IT_OLD_GRAPH, "textsize", "{help textsize:set textsize}"}, BAR,

    TITLE("Efficiency settings"), BAR, VR("adosize", "{help adosize:set adosize}"), BAR,

    TITLE("Network settings"), BAR, VR("checksum", "{help checksum:set checksum}"),
    VR("timeout1", "{help timeout1:set timeout1}"), VR("timeout2", "{help timeout2:set timeout2}"),
    BAR, VR("httpproxy", "{help httpproxy:set httpproxy}"),
    VR("httpproxyhost", "{help httpproxyhost:set httpproxyhost}"),
    VR("httpproxyport", "{help httpproxyport:set httpproxyport}"), BAR,
    VR("httpproxyauth", "{help httpproxyauth:set httpproxyauth}"),
    VR("httpproxyuser", "{help httpproxyuser:set httpproxyuser}"),
    VR("httpproxypw", "{help httpproxypw:set httpproxypw}"), BAR,

    TITLE("Update settings"), BAR, VR("update_query", "{help update_query:set update_query}"),
    VR("update_interval", "{help update_interval:set update_interval}"),
    VR("update_prompt", "{help update_prompt:set update_prompt}"), BAR,

    TITLE("Trace (program debugging) settings"), BAR, VR("trace", "{help trace:set trace}"),
    VR("tracedepth", "{help trace:set tracedepth}"), VR("tracesep", "{help trace:set tracesep}"),
    VR("traceindent", "{help trace:set traceindent}"),
    VR("traceexpand", "{help trace:set traceexpand}"),
    VR("tracenumber", "{help trace:set tracenumber}"),
    VR("tracehilite", "{help trace:set tracehilite}"), BAR,

    TITLE("Vima settings"), BAR, VR("vimastrict", "{help vima_set:set vimastrict}"),
    VR("vimalnum", "{help vima_set:set vimalnum}"),
    VR("vimaoptimize", "{help vima_set:set vimaoptimize}"),
    VR("vimafavor", "{help vima_set:set vimafavor}"),
    VR("vimacache", "{help vima_set:set vimacache}"),
    VR("vimalibs", "{help vima_set:set vimalibs}"),
    VR("vimamofirst", "{help vima_set:set vimamofirst}"), BAR,

    TITLE("Other settings"), BAR, VR("type", "{help generate:set type}"),
    VR("maxiter", "{help maxiter:set maxiter}"),
    VR("searchdefault", "{help searchdefault:set searchdefault}"),
    VR("seed", "{help seed:set seed}"), V("version_rng"),
    VR("varabbrev", "{help varabbrev:set varabbrev}"),
    VR("emptycells", "{help emptycells:set emptycells}"),
    VR("haverdir", "{help import haver:set haverdir}"), BAR,

    TITLE("Other"), BAR, V("pi"), V("alpha"), V("ALPHA"), V("Mons"), V("Months"), V("Wdays"),
    V("Weekdays"), VR("rc", "{help capture}"), BAR,

    {IT_DEBUG_TITLE, "Debug settings", nullptr}, BAR, V("compile_number"),
    VR("debug", "set debug"), VR("guixeqcmd", "set guixeqcmd"), VR("di_g", "set gi_d"),
    VR("loghelp", "set loghelp"), VR("update_oride", "set update_oride"),
    VR("charset", "set charset"), VR("profiling", "set profiling"),
    VR("netdebug", "set netdebug"), VR("pollrate", "set pollrate"),
    VR("polltime", "set polltime"), VR("getsockopt", "set getsocopt"),
    VR("cmdtitle", "set cmdtitle"), VR("unlinktimeout", "set unlinktimeout"),
    VR("postunlinktimeout", "set postunlinktimeout"), VR("helpcolor", "set helpcolor"),
    VR("tracecode", "set tracecode"), VR("tracetime", "set tracetime"), BAR,
    VR("tol_0", "set tol 0"), VR("tol_1", "set tol 1"), VR("tol_2", "set tol 2"),
    VR("tol_r", "set tol r"), BAR, V("tokenlen"), V("filenamelen"), V("maxoptions"),
    V("jitterseed"), BAR, VR("curscm", "set curscm"), BAR,
};

#undef V
#undef VR
#undef BAR
#undef TITLE

enum { LIST_VALUE_WIDTH = 20, LIST_NAME_COLUMN = 20 };

void list_text_class()
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
}

void creturn_line(const char* name, const char* remark)
{
    cret_out o;
    int kind = lookup(name, &o);
    if (!kind) return;
    char value[LIST_VALUE_WIDTH + 2];
    cret_version_value(value, LIST_VALUE_WIDTH, name);
    list_text_class();
    int pad = LIST_NAME_COLUMN - (int)strlen(name);
    if (pad > 0) out_print_repeat(pad, ' ');
    out_printf("c(%s) = ", name);
    if (kind == CVALUE_TEXT) out_print_text("\"");
    out_msg_class = OUT_RESULT;
    out_print_text(value);
    list_text_class();
    if (kind == CVALUE_TEXT) out_print_text("\"");
    if (remark) out_qmrkf("{col 54}(%s)", remark);
    out_newline();
}

}  // namespace

// ---- interfaces ----

int cret_lookup(const char* name, double* number, const char** text)
{
    cret_out o;
    int kind = lookup(name, &o);
    *number = kind == CVALUE_NUMBER ? o.num : 0;
    *text = kind == CVALUE_TEXT ? o.text : "";
    return kind;
}

int cret_value(const char* name, double* number, char* text)
{
    const char* t = "";
    int kind = cret_lookup(name, number, &t);
    snprintf(text, CVALUE_TEXT_BYTES, "%s", t);
    return kind;
}

void cret_version_value(char* out, int size, const char* name)
{
    if (size <= 0) return;
    out[0] = '\0';
    cret_out o;
    int kind = lookup(name, &o);
    if (kind == CVALUE_NUMBER) {
        bool version = strcmp(name, "version") == 0 || strcmp(name, "orvex_version") == 0;
        char num[64];
        fmt_g_best(o.num, version ? 11 : 18, num, (int)sizeof num);
        snprintf(out, (size_t)size, "%s", num);
    } else if (kind == CVALUE_TEXT) {
        size_t len = strlen(o.text);
        if (size == mem_macro_limit() || len <= (size_t)size - 1 || size < 3)
            snprintf(out, (size_t)size, "%s", o.text);
        else
            snprintf(out, (size_t)size, "%.*s..", size - 3, o.text);
    }
}

int cret_list()
{
    bool first = true;
    for (const list_item& it : kListing) {
        switch (it.what) {
        case IT_DEBUG_TITLE:
            if (!g_set.debug) return g_break.pending;
            [[fallthrough]];
        case IT_TITLE:
            if (!first && g_break.pending) return g_break.pending;
            first = false;
            list_text_class();
            out_qmrkf("\n{title:%s}\n\n", it.name);
            break;
        case IT_BAR:
            list_text_class();
            out_print_qmrk("    {hline}\n");
            break;
        case IT_OLD_GRAPH:
            if (kern_version < 800) creturn_line(it.name, it.remark);
            break;
        default:
            creturn_line(it.name, it.remark);
            break;
        }
    }
    return g_break.pending;
}
