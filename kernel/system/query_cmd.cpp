// `query`: the settings report in sections, one section by its word, and the
// words that leave values in r() or the legacy result slots instead.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/data/dataset.h"
#include "kernel/data/memory_tuning.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/dates.h"
#include "kernel/base/numconst.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/options.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/logs.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"
#include "kernel/system/cvalue.h"
#include "kernel/system/files/files.h"
#include "kernel/system/results.h"
#include "kernel/system/set_services.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/mem_track.h"
#include "kernel/system/sys_hooks.h"

namespace {

enum { QUERY_WORD_MAX = 32, SEGMENTS_SHOWN_MAX = 51200, SEG_SIZE_LOW = 1 << 20,
       SEG_SIZE_HIGH = 1 << 30 };

const char kBornDate[] = "18 Dec 2012";

void text_class()
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
}

// One row: "{col 9}" and the setting (a help link when help is not null),
// "{col 29}", the value (result class unless plain), then the remark.
void row(const char* name, const char* help, const std::string& value, const char* remark,
         bool plain = false)
{
    text_class();
    if (help) out_qmrkf("{col 9}{help %s:set %s}{col 29}", help, name);
    else out_qmrkf("{col 9}set %s{col 29}", name);
    if (!plain) {
        out_msg_class = OUT_RESULT;
        out_set_class_color();
    }
    out_print_text(value.c_str());
    text_class();
    if (remark && remark[0] == '_') {
        out_print_text(" ");
        out_print_qmrk(remark + 1);
    } else if (remark) {
        out_print_qmrk("{col 40}");
        out_print_qmrk(remark);
    }
    out_newline();
}

// A row whose help topic is the setting's own name.
void row_own(const char* name, const std::string& value, const char* remark = nullptr)
{
    row(name, name, value, remark);
}

std::string onoff(int v)
{
    return v ? "on" : "off";
}

std::string num(long long v)
{
    return std::to_string(v);
}

std::string amount(uint64_t bytes)
{
    char buf[32];
    return ds_amount_text(bytes, buf);
}

void separator()
{
    text_class();
    out_print_qmrk("{col 9}{hline}\n");
}

int title(const char* t)
{
    text_class();
    out_qmrkf("{hline}\n    %s\n", t);
    return 0;
}

const char* color_name(int code)
{
    static const char* const names[] = {"automatic", "asis", "gs1", "gs2", "gs3"};
    return code >= 0 && code <= 4 ? names[code] : "automatic";
}

std::string cvalue_text(const char* name)
{
    double x = 0;
    const char* t = "";
    cret_lookup(name, &x, &t);
    return t;
}

int section_memory()
{
    title("Memory settings");
    char remark[96];
    snprintf(remark, sizeof remark, "%d-%d; max. vars allowed", MAXVAR_MIN, MAXVAR_MAX);
    row("maxvar", "maxvar", num(g_set.maxvar), remark);
    snprintf(remark, sizeof remark, "%d-%d; max. # vars in models", MATSIZE_MIN, MATSIZE_MAX);
    row("matsize", "matsize", num(g_set.matsize), remark);
    dataset* ds = ds_current;
    if (ds) {
        uint64_t seg = ds->segment_size;
        uint64_t top = seg * SEGMENTS_SHOWN_MAX;
        uint64_t max_shown = ds_max_memory_shown(ds);
        row("niceness", "memory", num(ds->niceness), "0-10");
        snprintf(remark, sizeof remark, "0-%s",
                 amount(max_shown && max_shown < top ? max_shown : top).c_str());
        row("min_memory", "memory", amount(ds->memory_min), remark);
        uint64_t low = seg > ds->memory_min ? seg : ds->memory_min;
        snprintf(remark, sizeof remark, "%s-%s or .", amount(low).c_str(), amount(top).c_str());
        row("max_memory", "memory", max_shown ? amount(max_shown) : ".", remark);
        snprintf(remark, sizeof remark, "%s-%s", amount(SEG_SIZE_LOW).c_str(),
                 amount(SEG_SIZE_HIGH).c_str());
        row("segmentsize", "memory", amount(seg), remark);
    }
    return g_break.pending;
}

int section_output()
{
    title("Output settings");
    row_own("more", g_set.more == 0 ? "on" : g_set.more == 1 ? "off" : num(g_set.more));
    row_own("rmsg", onoff(g_set.rmsg));
    row_own("dp", g_set.dp ? "comma" : "period", "may be {res:period} or {res:comma}");
    row_own("linesize", num(out_current_ctx ? out_current_ctx->width : g_set.linesize),
            "characters");
    row_own("pagesize", num(out_current_ctx ? out_current_ctx->page_length : g_set.pagesize),
            "lines");
    separator();
    char level[LEVEL_TEXT_BYTES];
    row_own("level", fmt_level(g_set.level, level), "percent confidence intervals");
    separator();
    row_own("showbaselevels", g_set.showbaselevels, "may be empty, {res:off}, {res:on}, or {res:all}");
    row_own("showemptycells", g_set.showemptycells, "may be empty, {res:off}, or {res:on}");
    row_own("showomitted", g_set.showomitted, "may be empty, {res:off}, or {res:on}");
    row_own("lstretch", g_set.lstretch, "may be empty, {res:off}, or {res:on}");
    separator();
    row_own("cformat", g_set.cformat, "may be empty or a numerical format");
    row_own("pformat", g_set.pformat, "may be empty or a numerical format");
    row_own("sformat", g_set.sformat, "may be empty or a numerical format");
    separator();
    row_own("coeftabresults", onoff(g_set.coeftabresults));
    text_class();
    out_print_qmrk("{txt}{col 9}{hline}\n");
    row_own("logtype", log_logtype() == LOGTYPE_TEXT ? "text" : "qmrk",
            "may be {res:qmrk} or {res:text}");
    return g_break.pending;
}

int section_interface()
{
    title("Interface settings");
    row_own("dockable", onoff(g_set.dockable));
    row_own("dockingguides", onoff(g_set.dockingguides));
    row_own("floatresults", onoff(g_set.floatresults));
    row_own("floatwindows", onoff(g_set.floatwindows));
    row_own("locksplitters", onoff(g_set.locksplitters));
    row_own("pinnable", onoff(g_set.pinnable));
    row_own("doublebuffer", onoff(g_set.doublebuffer));
    separator();
    row_own("linegap", num(g_set.linegap), "pixels");
    row_own("scrollbufsize", num(g_set.scrollbufsize), "characters");
    row_own("fastscroll", onoff(g_set.fastscroll));
    row("varlabelpos", "varlabelpos", "", "(not relevant)", true);
    row_own("reventries", num(g_set.reventries), "lines");
    separator();
    row_own("maxdb", num(g_set.maxdb), "dialog boxes");
    return g_break.pending;
}

int section_graphics()
{
    title("Graphics settings");
    row("graphics", "set_graphics", onoff(g_set.graphics), nullptr);
    row_own("autotabgraphs", onoff(g_set.autotabgraphs));
    row("scheme", "set_scheme", g_set.scheme, nullptr);
    const char* modes = "may be {res:automatic}, {res:asis}, {res:gs1}, {res:gs2}, {res:gs3}";
    row("printcolor", "set_printcolor", color_name(g_set.printcolor), modes);
    row("copycolor", "set_printcolor", color_name(g_set.copycolor), modes);
    if (kern_version < 800) row_own("textsize", num(g_set.textsize), "percent; graph7 command");
    return g_break.pending;
}

int section_efficiency()
{
    title("Efficiency settings");
    row_own("adosize", num(g_set.adosize), "kilobytes");
    return g_break.pending;
}

int section_network()
{
    title("Network settings");
    row_own("checksum", onoff(g_file_set.checksum));
    row_own("timeout1", num(g_set.timeout1), "seconds");
    row_own("timeout2", num(g_set.timeout2), "seconds");
    separator();
    row_own("httpproxy", onoff(g_set.httpproxy));
    row_own("httpproxyhost", g_set.httpproxyhost);
    row_own("httpproxyport", num(g_set.httpproxyport));
    separator();
    row_own("httpproxyauth", onoff(g_set.httpproxyauth));
    row_own("httpproxyuser", g_set.httpproxyuser);
    row_own("httpproxypw", std::string(strlen(g_set.httpproxypw), '*'));
    return g_break.pending;
}

int section_update()
{
    title("Update settings");
    row_own("update_query", onoff(g_set.update_query));
    row_own("update_interval", num(g_set.update_interval));
    row_own("update_prompt", onoff(g_set.update_prompt));
    return g_break.pending;
}

int section_trace()
{
    title("Trace (programming debugging) settings");
    row("trace", "trace", onoff(g_set.trace), nullptr);
    row("tracedepth", "trace", num(g_set.trace_limit - g_set.trace_base), nullptr);
    row("traceexpand", "trace", onoff(g_set.traceexpand), nullptr);
    row("tracesep", "trace", onoff(g_set.tracesep), nullptr);
    row("traceindent", "trace", onoff(g_set.traceindent), nullptr);
    row("tracenumber", "trace", onoff(g_set.tracenumber), nullptr);
    row("tracehilite", "tracehilite",
        std::string(g_set.tracehilite) + (g_set.tracehilite_word ? ", word" : ""), nullptr);
    return g_break.pending;
}

int section_vima()
{
    title("Vima settings");
    row("vimastrict", "vima_set", onoff(g_set.vimastrict), nullptr);
    row("vimalnum", "vima_set", onoff(g_set.vimalnum), nullptr);
    row("vimaoptimize", "vima_set", onoff(g_set.vimaoptimize), nullptr);
    row("vimafavor", "vima_set", g_set.vimafavor ? "speed" : "space",
        "may be {res:space} or {res:speed}");
    row("vimacache", "vima_set", num(g_set.vimacache), "kilobytes");
    if (g_set.vimalibs_stale) {
        if (g_sys_hooks.set_vlib_build_index) g_sys_hooks.set_vlib_build_index();
        g_set.vimalibs_stale = 0;
    }
    row("vimalibs", "vima_set", g_set.vimalibs, nullptr);
    row("vimamofirst", "vima_set", onoff(g_set.vimamofirst), nullptr);
    return g_break.pending;
}

int section_other()
{
    title("Other settings");
    row("type", "generate", type_name_text(g_set.type), "may be {res:float} or {res:double}");
    row_own("maxiter", num(g_set.maxiter), "max iterations for estimation commands");
    row_own("searchdefault", cvalue_text("searchdefault"),
            "may be {res:local}, {res:net}, or {res:all}");
    row_own("seed", cvalue_text("seed"));
    row_own("varabbrev", onoff(g_set.varabbrev));
    row_own("emptycells", g_set.emptycells ? "keep" : "drop", "may be {res:keep} or {res:drop}");
    return g_break.pending;
}

int section_debug()
{
    title("Debug");
    const char* onoff_may = "may be {cmd:on} or {cmd:off}";
    row("debug", nullptr, onoff(g_set.debug), nullptr);
    row("vimadebug", nullptr, onoff(g_set.vimadebug), nullptr);
    row("guixeqcmd", nullptr, onoff(g_set.guixeqcmd), nullptr);
    row("di_g", nullptr, onoff(g_set.di_g), nullptr);
    row("loghelp", nullptr, onoff(g_set.loghelp), nullptr);
    row("update_query", nullptr, onoff(g_set.update_query), onoff_may);
    row("update_interval", nullptr, num(g_set.update_interval), nullptr);
    row("update_prompt", nullptr, onoff(g_set.update_prompt), onoff_may);
    row("charset", nullptr, g_set.charset ? "latin1" : "mac", "may be {res:latin1} or {res:mac}");
    row("profiling", nullptr, onoff(g_set.profiling), nullptr);
    row("netdebug", nullptr, onoff(g_set.netdebug), nullptr);
    row("xptheme", nullptr, onoff(g_set.xptheme), nullptr);
    row("pollrate", nullptr, num(g_set.pollrate), nullptr);
    row("polltime", nullptr, num(g_set.polltime_ms), nullptr);
    row("getsockopt", nullptr, onoff(g_set.getsockopt), nullptr);
    row("cmdtitle", nullptr, "on", nullptr);
    row("unlinktimeout", nullptr, num(g_file_set.unlinktimeout), nullptr);
    row("postunlinktimeout", nullptr, num(g_file_set.postunlinktimeout), nullptr);
    row("helpcolor", nullptr, "", "(not relevant)", true);
    row("curscm", nullptr, g_set.curscm, nullptr);
    row("tracecode", nullptr, onoff(g_set.tracecode), nullptr);
    row("tracetime", nullptr, onoff(g_set.tracetime), nullptr);
    separator();
    for (int i = 0; i < 3; i++) {
        char name[8], value[32];
        snprintf(name, sizeof name, "tol %d", i);
        snprintf(value, sizeof value, "%12.5e", g_set.tol[i]);
        row(name, nullptr, value, nullptr);
    }
    row("tol r", nullptr, num(g_set.tol_r), nullptr);
    return g_break.pending;
}

int full_report()
{
    out_newline();
    int (*const sections[])() = {section_memory, section_output,   section_interface,
                                 section_graphics, section_efficiency, section_network,
                                 section_update,  section_trace,    section_vima,
                                 section_other};
    for (auto s : sections) {
        int rc = s();
        if (rc) return rc;
    }
    if (g_set.debug) {
        int rc = section_debug();
        if (rc) return rc;
    }
    text_class();
    out_print_qmrk("{hline}\n");
    return g_break.pending;
}

void clear_results()
{
    res_clear_r();
    for (double& slot : res_legacy) slot = kern_missing_dot;
}

void memory_results()
{
    clear_results();
    dataset* ds = ds_current;
    uint64_t held = ds_memory_held(ds);
    double max = ds && ds->memory_max ? (double)ds_max_memory_shown(ds) : kern_missing_dot;
    res_set_r_scalar(g_set.maxvar, "maxvar", RES_VISIBLE);
    res_set_r_scalar((double)(held / 1024), "memory", 1200);
    res_set_r_scalar(g_set.matsize, "matsize", RES_VISIBLE);
    res_set_r_scalar((double)held, "m_memory", 1200);
    res_set_r_scalar((double)mem_maxvar_bytes(), "m_maxvar", 1200);
    res_set_r_scalar((double)mem_matsize_bytes(), "m_matsize", 1200);
    if (ds) {
        res_set_r_scalar(ds->niceness, "niceness", RES_VISIBLE);
        res_set_r_scalar((double)ds->memory_min, "min_memory", RES_VISIBLE);
        res_set_r_scalar(max, "max_memory", RES_VISIBLE);
        res_set_r_scalar(ds->segment_size, "segmentsize", RES_VISIBLE);
    }
}

}  // namespace

int sys_cmd_query(int arg)
{
    (void)arg;
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (!w[0]) return full_report();
    if (strlen(w) > QUERY_WORD_MAX || tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    if (strcmp(w, "born") == 0) {
        text_class();
        out_printf("%s\n", kBornDate);
        char n[64];
        macro_fmt_g(date_parse_daily(kBornDate, "dmy", kern_missing_dot), 18, n);
        macro_set("S_1", n);
        return 0;
    }
    if (strcmp(w, "compilenumber") == 0) {
        text_class();
        out_print_text("Compile number 889\n");
        return 0;
    }
    if (name_abbrev_match(w, "efficiency", 3)) return section_efficiency();
    if (name_abbrev_match(w, "interface", 5)) return section_interface();
    if (name_abbrev_match(w, "graphics", 5)) {
        clear_results();
        int rc = section_graphics();
        res_legacy[1] = g_set.graphics ? 1 : 0;
        return rc;
    }
    if (name_abbrev_match(w, "vima", 4)) return section_vima();
    if (name_abbrev_match(w, "memory", 3)) {
        memory_results();
        return section_memory();
    }
    if (name_abbrev_match(w, "network", 3)) return section_network();
    if (name_abbrev_match(w, "update", 2)) return section_update();
    if (name_abbrev_match(w, "other", 3)) return section_other();
    if (name_abbrev_match(w, "output", 3)) return section_output();
    if (strcmp(w, "pagesize") == 0) {
        clear_results();
        res_legacy[1] = out_current_ctx ? out_current_ctx->page_length : g_set.pagesize;
        return 0;
    }
    if (strcmp(w, "sortseed") == 0) {
        res_clear_r();
        res_set_r_scalar(g_set.sortseed, "sortseed", RES_VISIBLE);
        return 0;
    }
    if (strcmp(w, "trace") == 0) return section_trace();
    if (strcmp(w, "debug") == 0 && g_set.debug) return section_debug();
    return rc_message(RC_SYNTAX);
}
