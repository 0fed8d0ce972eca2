// Settings that survive a restart: reading the recorded values of section
// set_w, mem_xq_w, global and Network at start-up, the stored form of the
// proxy password, and the `: set` and `: log` extended macro functions.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/data/dataset.h"
#include "kernel/data/memory_tuning.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/convert.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/logs.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/output/translator.h"
#include "kernel/system/files/files.h"
#include "kernel/system/set_services.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/sys_hooks.h"
#include "platform/prefs.h"
#include "platform/secret.h"
#include "kernel/system/settings/set_hooks.h"

namespace {

enum {
    PREF_VALUE_MAX = 499,         // characters of a value read
    SCROLLBUF_LOAD_MIN = 10240, SCROLLBUF_LOAD_MAX = 2048000, SCROLLBUF_FALLBACK = 204800,
    PW_LEGACY_TEXT_MAX = 172,     // characters of the legacy password form
    PW_LEGACY_LEN_MAX = 80,       // its length byte
    PW_FILLER = 4                 // filler bytes in front of the legacy record
};

// Markers of the password's protected forms, which tell them from the legacy
// form (that never holds a colon): "p2:" and in hexadecimal the password
// sealed for this user on this machine (platform/secret.h), as this system
// writes it; "p1:" and the plain bytes in hexadecimal, as earlier builds
// wrote it, still read so that a recorded password is not lost.
const char kPwMarker[] = "p2:";
const char kPwMarkerPlain[] = "p1:";

// How a recorded set_w value is read back.
enum load_kind : uint8_t {
    LD_INT,    // "%d" into an int
    LD_BYTE,   // "%d" into a byte
    LD_TEXT    // a text of at most `cap - 1` characters (absent: the default text)
};

struct load_row {
    const char* key;      // key in set_w
    uint8_t kind;         // load_kind
    void* field;          // the setting
    int cap;              // text capacity (LD_TEXT)
    const char* dflt;     // text when absent (LD_TEXT), null to keep the value
    void (*apply)();      // run after a value was taken
};

int g_loaded_logtype = 0;  // logtype read back (0 none), handed to the logs module
void apply_logtype_loaded() { log_set_logtype(g_loaded_logtype); }
void apply_type()
{
    if (g_set.type != ST_FLOAT && g_set.type != ST_DOUBLE) g_set.type = ST_FLOAT;
}

// The set_w keys in the order they are read at start-up. The settings that
// `permanently` records but that were not read back (vimalnum, vimadebug,
// vimaoptimize, buildfvinfo, coeftabresults, marginscmd) are read too, and so
// are the window settings that the console records when they change.
const load_row kStartupKeys[] = {
    {"adosize", LD_INT, &g_set.adosize, 0, nullptr, nullptr},
    {"vimacache", LD_INT, &g_set.vimacache, 0, nullptr, nullptr},
    {"vimafavor", LD_BYTE, &g_set.vimafavor, 0, nullptr, nullptr},
    {"vimastrict", LD_BYTE, &g_set.vimastrict, 0, nullptr, nullptr},
    {"vimamofirst", LD_BYTE, &g_set.vimamofirst, 0, nullptr, nullptr},
    {"charset", LD_BYTE, &g_set.charset, 0, nullptr, set_apply_charset},
    {"checksum", LD_BYTE, &g_file_set.checksum, 0, nullptr, nullptr},
    {"moveunlink", LD_BYTE, &g_file_set.moveunlink, 0, nullptr, nullptr},
    {"dp", LD_BYTE, &g_set.dp, 0, nullptr, nullptr},
    {"logtype", LD_INT, &g_loaded_logtype, 0, nullptr, apply_logtype_loaded},
    {"maxiter", LD_INT, &g_set.maxiter, 0, nullptr, nullptr},
    {"more", LD_INT, &g_set.more, 0, nullptr, nullptr},
    {"netdebug", LD_BYTE, &g_set.netdebug, 0, nullptr, nullptr},
    {"fastscroll", LD_BYTE, &g_set.fastscroll, 0, nullptr, nullptr},
    {"maxdb", LD_INT, &g_set.maxdb, 0, nullptr, nullptr},
    {"printcolor", LD_BYTE, &g_set.printcolor, 0, nullptr, nullptr},
    {"copycolor", LD_BYTE, &g_set.copycolor, 0, nullptr, nullptr},
    {"rmsg", LD_BYTE, &g_set.rmsg, 0, nullptr, nullptr},
    {"reventries", LD_INT, &g_set.reventries, 0, nullptr, nullptr},
    {"autotabgraphs", LD_BYTE, &g_set.autotabgraphs, 0, nullptr, nullptr},
    {"searchdefault", LD_BYTE, &g_set.searchdefault, 0, nullptr, nullptr},
    {"varabbrev", LD_BYTE, &g_set.varabbrev, 0, nullptr, nullptr},
    {"emptycells", LD_BYTE, &g_set.emptycells, 0, nullptr, nullptr},
    {"showbaselevels", LD_TEXT, g_set.showbaselevels, SET_FV_TEXT_BYTES, "", nullptr},
    {"showemptycells", LD_TEXT, g_set.showemptycells, SET_FV_TEXT_BYTES, "", nullptr},
    {"showomitted", LD_TEXT, g_set.showomitted, SET_FV_TEXT_BYTES, "", nullptr},
    {"lstretch", LD_TEXT, g_set.lstretch, SET_FV_TEXT_BYTES, "", nullptr},
    {"cformat", LD_TEXT, g_set.cformat, 49, "", nullptr},
    {"pformat", LD_TEXT, g_set.pformat, 49, "", nullptr},
    {"sformat", LD_TEXT, g_set.sformat, 49, "", nullptr},
    {"timeout1", LD_INT, &g_set.timeout1, 0, nullptr, nullptr},
    {"timeout2", LD_INT, &g_set.timeout2, 0, nullptr, nullptr},
    {"traceindent", LD_BYTE, &g_set.traceindent, 0, nullptr, nullptr},
    {"traceexpand", LD_BYTE, &g_set.traceexpand, 0, nullptr, nullptr},
    {"tracenumber", LD_BYTE, &g_set.tracenumber, 0, nullptr, nullptr},
    {"tracesep", LD_BYTE, &g_set.tracesep, 0, nullptr, nullptr},
    {"type", LD_INT, &g_set.type, 0, nullptr, apply_type},
    {"haverdir", LD_TEXT, g_set.haverdir, SET_TEXT_BYTES, "", nullptr},
    {"update_query", LD_BYTE, &g_set.update_query, 0, nullptr, nullptr},
    {"update_interval", LD_INT, &g_set.update_interval, 0, nullptr, nullptr},
    {"update_prompt", LD_BYTE, &g_set.update_prompt, 0, nullptr, nullptr},
    {"importcase", LD_BYTE, &g_set.importcase, 0, nullptr, nullptr},
    {"scheme", LD_TEXT, g_set.scheme, SET_SCHEME_BYTES, "s2color", nullptr},
    {"vimalnum", LD_BYTE, &g_set.vimalnum, 0, nullptr, nullptr},
    {"vimadebug", LD_BYTE, &g_set.vimadebug, 0, nullptr, nullptr},
    {"vimaoptimize", LD_BYTE, &g_set.vimaoptimize, 0, nullptr, nullptr},
    {"buildfvinfo", LD_BYTE, &g_set.buildfvinfo, 0, nullptr, nullptr},
    {"coeftabresults", LD_BYTE, &g_set.coeftabresults, 0, nullptr, nullptr},
    {"marginscmd", LD_BYTE, &g_set.marginscmd, 0, nullptr, nullptr},
    {"dockable", LD_BYTE, &g_set.dockable, 0, nullptr, nullptr},
    {"dockingguides", LD_BYTE, &g_set.dockingguides, 0, nullptr, nullptr},
    {"locksplitters", LD_BYTE, &g_set.locksplitters, 0, nullptr, nullptr},
    {"pinnable", LD_BYTE, &g_set.pinnable, 0, nullptr, nullptr},
    {"floatwindows", LD_BYTE, &g_set.floatwindows, 0, nullptr, nullptr},
    {"floatresults", LD_BYTE, &g_set.floatresults, 0, nullptr, nullptr},
    {"doublebuffer", LD_BYTE, &g_set.doublebuffer, 0, nullptr, nullptr},
    {"xptheme", LD_BYTE, &g_set.xptheme, 0, nullptr, nullptr},
    {"linegap", LD_INT, &g_set.linegap, 0, nullptr, nullptr},
};

// The value of a key cut to max characters; false when absent.
bool pref_text(const char* section, const char* key, std::string* out, size_t max)
{
    if (!pref_get(section, key, out)) return false;
    if (out->size() > max) out->resize(max);
    return true;
}

// An integer preference: true and *v when present and an integer literal.
bool pref_int(const char* section, const char* key, long long* v)
{
    std::string text;
    if (!pref_text(section, key, &text, PREF_VALUE_MAX)) return false;
    return parse_is_integer(text.c_str()) == 0 && str_to_long(text.c_str(), v) == 0;
}

void load_row_value(const load_row& r)
{
    if (r.kind == LD_TEXT) {
        std::string text;
        if (pref_text("set_w", r.key, &text, (size_t)r.cap - 1))
            snprintf((char*)r.field, (size_t)r.cap, "%s", text.c_str());
        else if (r.dflt)
            snprintf((char*)r.field, (size_t)r.cap, "%s", r.dflt);
        else
            return;
        if (r.apply) r.apply();
        return;
    }
    long long v = 0;
    if (!pref_int("set_w", r.key, &v)) return;
    if (r.kind == LD_BYTE) *(uint8_t*)r.field = (uint8_t)v;
    else *(int*)r.field = (int)v;
    if (r.apply) r.apply();
}

// An unsigned recorded amount ("%u"); dflt when absent or not a number.
uint64_t pref_uint(const char* key, uint64_t dflt)
{
    long long v = 0;
    if (!pref_int("set_w", key, &v) || v < 0 || v > 0xFFFFFFFFLL) return dflt;
    return (uint64_t)v;
}

bool yes(const char* key, const char* dflt)
{
    std::string v;
    if (!pref_text("Network", key, &v, PREF_VALUE_MAX)) v = dflt;
    return v == "yes";
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Lower-case hexadecimal, two digits a byte: false on any other character.
bool hex_decode(const char* text, std::string* out)
{
    size_t n = strlen(text);
    if (n % 2) return false;
    out->clear();
    for (size_t i = 0; i < n; i += 2) {
        int hi = hex_value(text[i]), lo = hex_value(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out->push_back((char)(hi * 16 + lo));
    }
    return true;
}

std::string hex_encode(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

}  // namespace

// ---- integer preferences ----

int set_pref_get_int(const char* key, const char* section, int dflt)
{
    long long v = 0;
    if (!pref_int(section, key, &v)) return dflt;
    return (int)v;
}

void set_load_memory_prefs(int* maxvar, int* matsize)
{
    int mv = set_pref_get_int("maxvar", "mem_xq_w", MAXVAR_DEFAULT);
    int ms = set_pref_get_int("matsize", "mem_xq_w", MATSIZE_DEFAULT);
    // A recorded value outside the ranges would make the start-up fail; the
    // default is used instead.
    *maxvar = (mv >= MAXVAR_MIN && mv <= MAXVAR_MAX) ? mv : MAXVAR_DEFAULT;
    *matsize = (ms >= MATSIZE_MIN && ms <= MATSIZE_MAX) ? ms : MATSIZE_DEFAULT;
}

// ---- start-up ----

void set_load_startup_prefs()
{
    set_network_load();
    for (const load_row& r : kStartupKeys) load_row_value(r);
    set_apply_pollrate();
    set_prefs_load_print();
}

void set_load_startup_prefs2()
{
    std::string level;
    if (!pref_text("set_w", "cilevel", &level, SET_LEVEL_TEXT_BYTES - 1)) level = "95";
    set_apply_level(level.c_str());
    dataset* ds = ds_current;
    if (!ds) return;
    if (!g_set.frozen[SET_FROZEN_NICENESS]) {
        int n = set_pref_get_int("niceness", "set_w", -1);
        if (n != -1) ds_set_niceness(ds, n);
    }
    if (!g_set.frozen[SET_FROZEN_SEGMENTSIZE]) {
        uint64_t seg = pref_uint("segmentsize", 0);
        if (seg != 0 && ds_set_segmentsize(seg) == RC_OS_MEMORY_MATSIZE) return;
    }
    if (!g_set.frozen[SET_FROZEN_MAX_MEMORY]) {
        uint64_t max = pref_uint("max_memory", 1);
        if (max != 1) ds_set_max_memory(max, ds);
    }
    if (!g_set.frozen[SET_FROZEN_MIN_MEMORY]) {
        uint64_t min = pref_uint("min_memory", 1);
        if (min != 1) ds_set_min_memory(ds, min);
    }
}

void set_prefs_default_print()
{
    g_set.scrollbufsize = SCROLLBUF_FALLBACK;
    tr_defaults_all();
}

void set_prefs_load_print()
{
    std::string text;
    if (pref_text("global", "scrollbufsize", &text, 79)) {
        long long v = 0;
        if (str_to_long(text.c_str(), &v) != 0 || v < SCROLLBUF_LOAD_MIN ||
            v > SCROLLBUF_LOAD_MAX)
            v = SCROLLBUF_FALLBACK;
        g_set.scrollbufsize = (int)v;
    }
    tr_prefs_load();
}

// The last put reached the file.
static bool g_pref_recorded = true;

bool set_pref_recorded()
{
    return g_pref_recorded;
}

// A write of the preference file that failed: 693 after the file's message,
// or, when another running copy held its lock past the wait, the note, and
// 0 (the pending Break code when Break ended the wait).
static int pref_write_failed()
{
    if (!pref_last_write_locked_out()) return file_msg_rc(pref_file_path().c_str(), 693);
    out_msg_class = OUT_ERROR;
    out_print_text("preference file locked by another process; not recorded");
    out_newline();
    out_msg_class = OUT_TEXT;
    return g_break.pending;
}

int set_prefs_save_print()
{
    // Hundreds of values, one write of the file (none when nothing changed).
    pref_batch_begin();
    int rc = set_pref_put_int(g_set.scrollbufsize, "global", "scrollbufsize");
    bool ok = tr_prefs_save();
    if (g_sys_hooks.set_graph_export_prefs_save)  // the graph export records
        ok = g_sys_hooks.set_graph_export_prefs_save() && ok;
    ok = pref_batch_end() && ok;
    if (!ok && rc == 0) rc = pref_write_failed();
    return rc;
}

// ---- the Network section ----

void set_network_load()
{
    g_set.httpproxy = yes("usehttpproxy", "no");
    std::string v;
    // The port is read whole (a port of five digits is as good as one of four).
    if (!pref_text("Network", "httpproxyport", &v, PREF_VALUE_MAX)) v = "80";
    int port = 0;
    g_set.httpproxyport = str_to_int(v.c_str(), &port) == 0 ? port : 80;
    if (!pref_text("Network", "httpproxyhost", &v, SET_TEXT_BYTES - 1)) v.clear();
    snprintf(g_set.httpproxyhost, sizeof g_set.httpproxyhost, "%s", v.c_str());
    g_set.httpproxyauth = yes("usehttpproxyauth", "no");
    if (!pref_text("Network", "httpproxyuser", &v, SET_TEXT_BYTES - 1)) v.clear();
    snprintf(g_set.httpproxyuser, sizeof g_set.httpproxyuser, "%s", v.c_str());
    g_set.httpsendport = yes("httpsendport", "no");

    g_set.httpproxypw[0] = '\0';
    if (!pref_get("Network", "httpproxypw", &v) || v.empty()) return;
    std::string plain;
    const bool sealed = v.compare(0, sizeof kPwMarker - 1, kPwMarker) == 0;
    if (sealed || v.compare(0, sizeof kPwMarkerPlain - 1, kPwMarkerPlain) == 0) {
        std::string bytes;
        bool ok = hex_decode(v.c_str() + sizeof kPwMarker - 1, &bytes);
        // A value sealed elsewhere, or changed, leaves the password empty.
        if (ok && sealed) ok = plat_unprotect_secret(bytes, &plain);
        else plain = bytes;
        if (ok && plain.size() < sizeof g_set.httpproxypw && plain.find('\0') == std::string::npos)
            snprintf(g_set.httpproxypw, sizeof g_set.httpproxypw, "%s", plain.c_str());
        return;
    }
    char legacy[PW_LEGACY_LEN_MAX + 1];
    if (set_pw_unscramble(v.c_str(), legacy))
        snprintf(g_set.httpproxypw, sizeof g_set.httpproxypw, "%s", legacy);
}

int set_network_save()
{
    char port[16];
    snprintf(port, sizeof port, "%d", g_set.httpproxyport);
    // The password is written only sealed; one that cannot be sealed is not written.
    std::string pw;
    if (g_set.httpproxypw[0]) {
        const std::string sealed = plat_protect_secret(g_set.httpproxypw);
        if (!sealed.empty()) pw = kPwMarker + hex_encode(sealed);
    }
    struct { const char* key; const char* value; } keys[] = {
        {"usehttpproxy", g_set.httpproxy ? "yes" : "no"},
        {"httpproxyport", port},
        {"httpproxyhost", g_set.httpproxyhost},
        {"usehttpproxyauth", g_set.httpproxyauth ? "yes" : "no"},
        {"httpproxyuser", g_set.httpproxyuser},
        {"httpproxypw", pw.c_str()},
        {"httpsendport", g_set.httpsendport ? "yes" : "no"},
    };
    pref_batch_begin();
    for (const auto& k : keys) pref_set("Network", k.key, k.value);
    g_pref_recorded = pref_batch_end();
    return g_pref_recorded ? 0 : pref_write_failed();
}

bool set_pw_unscramble(const char* stored, char* out)
{
    out[0] = '\0';
    if (strlen(stored) > PW_LEGACY_TEXT_MAX) return false;
    std::string q;
    if (!hex_decode(stored, &q) || q.size() <= PW_FILLER) return false;
    // Undo the chained sum: q(k) = p(k) + T(k) + T(k-1) + T(k-2) + T(k-3)
    // with T(k+1) = T(k) + p(k), everything modulo 256.
    std::string p(q.size(), '\0');
    uint8_t t[4] = {0, 0, 0, 0};  // T(k), T(k-1), T(k-2), T(k-3)
    for (size_t k = 0; k < q.size(); k++) {
        uint8_t pk = (uint8_t)((uint8_t)q[k] - t[0] - t[1] - t[2] - t[3]);
        p[k] = (char)pk;
        t[3] = t[2];
        t[2] = t[1];
        t[1] = t[0];
        t[0] = (uint8_t)(t[0] + pk);
    }
    size_t n = (uint8_t)p[PW_FILLER];
    if (n > PW_LEGACY_LEN_MAX || PW_FILLER + 1 + n >= p.size() || p[PW_FILLER + 1 + n] != '\0')
        return false;
    memcpy(out, p.data() + PW_FILLER + 1, n);
    out[n] = '\0';
    return strlen(out) == n;
}

// ---- the extended macro functions ----

static int macro_fn_int(int v, char* out, int size)
{
    snprintf(out, (size_t)size, "%d", v);
    return 0;
}

static int macro_fn_onoff(int v, char* out, int size)
{
    snprintf(out, (size_t)size, "%s", v ? "on" : "off");
    return 0;
}

int macro_fn_log(tok_state* ts, char* out, int size)
{
    out[0] = '\0';
    if (kern_version >= 700) {
        out_msg_class = OUT_ERROR;
        out_set_class_color();
        out_print_qmrk("{p}The :log extended macro function works under version\n"
                       "control but has been removed from Orvex 7.  Modern\n"
                       "programs obtain information about the current log using\n"
                       "the returned values from the\n"
                       "{help log} and {help cmdlog} commands.\n{p_end}\n");
        return RC_SYNTAX;
    }
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(ts, TOK_SEP_CMD));
    if (!w[0]) return log_macro_fn_value("query", out, size);
    if (strcmp(w, "on") != 0 || tok_next(ts, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    const char* ind = log_indicator_text(LOG_IND_LOG);
    snprintf(out, (size_t)size, "%s", strncmp(ind, "log on", 6) == 0 ? "on" : "off");
    return 0;
}

int set_macro_fn_value(tok_state* ts, char* out, int size)
{
    out[0] = '\0';
    char name[TOK_MAX + 1];
    snprintf(name, sizeof name, "%s", tok_next(ts, TOK_SEP_CMD));
    if (!name[0]) return rc_message(RC_SYNTAX);
    if (kern_version < 700 && (strcmp(name, "display") == 0 || strcmp(name, "log") == 0)) {
        char which[TOK_MAX + 1];
        snprintf(which, sizeof which, "%s", tok_next(ts, TOK_SEP_CMD));
        if (tok_next(ts, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
        if (strcmp(which, "linesize") == 0) return macro_fn_int(g_set.linesize, out, size);
        if (strcmp(which, "pagesize") == 0) return macro_fn_int(g_set.pagesize, out, size);
        if (strcmp(name, "log") == 0 && !which[0]) return log_macro_fn_value("query", out, size);
        return rc_message(RC_SYNTAX);
    }
    if (strcmp(name, "log") == 0) return macro_fn_log(ts, out, size);
    if (tok_next(ts, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);

    struct int_name { const char* name; const int* v; };
    const int_name ints[] = {{"adosize", &g_set.adosize}, {"matsize", &g_set.matsize},
                             {"vimacache", &g_set.vimacache}, {"maxiter", &g_set.maxiter},
                             {"more", &g_set.more}, {"textsize", &g_set.textsize}};
    for (const int_name& i : ints)
        if (strcmp(name, i.name) == 0) return macro_fn_int(*i.v, out, size);
    if (strcmp(name, "linesize") == 0)
        return macro_fn_int(out_current_ctx ? out_current_ctx->width : g_set.linesize, out, size);
    if (strcmp(name, "pagesize") == 0)
        return macro_fn_int(out_current_ctx ? out_current_ctx->page_length : g_set.pagesize, out,
                            size);

    struct switch_name { const char* name; const uint8_t* v; };
    const switch_name switches[] = {{"beep", &g_set.beep}, {"graphics", &g_set.graphics},
                                    {"graphexttext", &g_set.graphexttext},
                                    {"profiling", &g_set.profiling}, {"rmsg", &g_set.rmsg},
                                    {"trace", &g_set.trace}};
    for (const switch_name& s : switches)
        if (strcmp(name, s.name) == 0) return macro_fn_onoff(*s.v, out, size);

    if (strcmp(name, "virtual") == 0) return macro_fn_onoff(0, out, size);
    if (strcmp(name, "level") == 0) {
        char text[40];  // fmt_level writes up to 34 bytes
        snprintf(out, (size_t)size, "%s", fmt_level(g_set.level, text));
        return 0;
    }
    if (strcmp(name, "type") == 0) {
        snprintf(out, (size_t)size, "%s", type_name_text(g_set.type));
        return 0;
    }
    if (strcmp(name, "logtype") == 0) {
        snprintf(out, (size_t)size, "%s", log_logtype() == LOGTYPE_TEXT ? "text" : "qmrk");
        return 0;
    }
    if (strcmp(name, "dp") == 0) {
        snprintf(out, (size_t)size, "%s", g_set.dp ? "comma" : "period");
        return 0;
    }
    if (strcmp(name, "vimafavor") == 0) {
        snprintf(out, (size_t)size, "%s", g_set.vimafavor ? "speed" : "space");
        return 0;
    }
    if (strcmp(name, "seed") == 0) {
        char state[1024];
        rng_state_string(state);
        snprintf(out, (size_t)size, "%s", state);
        return 0;
    }
    return rc_message(RC_SYNTAX);
}


int set_pref_put_int(int value, const char* section, const char* key)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return set_pref_put_text(text, section, key);
}

int set_pref_put_text(const char* value, const char* section, const char* key)
{
    g_pref_recorded = pref_set(section, key, value);
    return g_pref_recorded ? 0 : pref_write_failed();
}

void set_apply_level(const char* text)
{
    const char* p = text;
    if (*p == '+') p++;
    while (*p == '0') p++;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(p[0]) || !digit(p[1])) return;
    double v = (p[0] - '0') * 10 + (p[1] - '0');
    p += 2;
    if (*p == '.') {
        p++;
        if (!digit(p[0])) return;
        v += (p[0] - '0') / 10.0;
        p++;
        if (digit(p[0])) {
            v += (p[0] - '0') / 100.0;
            p++;
        }
    }
    if (*p) return;
    g_set.level = v;
    snprintf(g_set.level_text, sizeof g_set.level_text, "%s", text);
    if (g_set_hooks.global_macro) g_set_hooks.global_macro("S_level", text);
}

void set_apply_charset()
{
    out_set_charset(g_set.charset ? 0 : 1);
}

// Inner polling steps per unit of pollrate.
enum { POLL_INNER_FACTOR = 10 };

void set_apply_pollrate()
{
    g_set.pollrate_inner = POLL_INNER_FACTOR * g_set.pollrate;
}
