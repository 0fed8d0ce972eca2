// The extended macro function `: serset`: facts about the current serset
// (variable names, counts, id, a variable's number, type, format, minimum
// and maximum) and the hit tests with which graph code finds what lies
// under a point.
#include "graphics/commands/serset_macro.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/commands/serset.h"
#include "graphics/commands/serset_hits.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/macro_fn_int.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

// Variable words keep '.' and '~' (operators and wildcards stay in the name).
const char SEP_VARWORD[] = " \"'`:;,<>/?!@|#$%^&*()-+=[]{}";

int not_in_use()
{
    out_print_error("no serset in use\n");
    return RC_SYNTAX;
}

// The serset variable named by the next word: its 0-based index or minus a code.
int read_var(tok_state* ts)
{
    const char* w = tok_next(ts, SEP_VARWORD);
    if (!w || !*w) return -rc_message(RC_SYNTAX);
    int j = ser_varnum(w);
    return j == -1 ? -1 : j;
}

struct hit_reader {
    tok_state* ts;
    int rc = 0;

    const char* word()
    {
        if (rc) return nullptr;
        const char* w = tok_next(ts, PARSE_SEP_WORD);
        if (!w || !*w) rc = RC_SYNTAX;
        return rc ? nullptr : w;
    }
    // A variable index 0..k; digits only when first.
    int var(bool first)
    {
        const char* w = word();
        if (!w) return 0;
        if (first)
            for (const char* p = w; *p; p++)
                if (*p < '0' || *p > '9') rc = RC_SYNTAX;
        int v = 0;
        if (!rc && (str_to_int(w, &v) || v < 0 || v > ser_nvars())) rc = RC_SYNTAX;
        return v;
    }
    double number(bool missing_ok)
    {
        const char* w = word();
        double x = MISSING_DOT;
        if (w && str_to_double(w, &x, missing_ok)) rc = RC_SYNTAX;
        return x;
    }
    int integer()
    {
        const char* w = word();
        int v = 0;
        if (w && str_to_int(w, &v)) rc = RC_SYNTAX;
        return v;
    }
    ser_hit_axes axes()
    {
        ser_hit_axes ax;
        ax.loga = integer() != 0;
        ax.logb = integer() != 0;
        return ax;
    }
};

int put_int(char* out, int cap, long long v)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%lld", v);
    mfn_put(out, cap, buf, strlen(buf));
    return 0;
}

int hit_test(const std::string& fn, tok_state* ts, char* out, int cap)
{
    hit_reader r{ts};
    long long result = 0;
    if (fn == "onpoints") {
        int a = r.var(true), b = r.var(false);
        double pa = r.number(false), pb = r.number(false), wa = r.number(false), wb = r.number(false);
        ser_hit_axes ax = r.axes();
        if (!r.rc && (r.rc = mfn_end(ts)) == 0) result = ser_hit_onpoints(a, b, pa, pb, wa, wb, ax);
    } else if (fn == "onlines") {
        int a = r.var(true), b = r.var(false);
        double pa = r.number(false), pb = r.number(false), tol = r.number(false), scale = r.number(false);
        bool skip = r.integer() != 0;
        ser_hit_axes ax = r.axes();
        int mode = r.integer();
        if (!r.rc && (r.rc = mfn_end(ts)) == 0)
            result = ser_hit_onlines(a, b, pa, pb, tol, scale, skip, ax, mode);
    } else if (fn == "onpclines") {
        int a1 = r.var(true), b1 = r.var(false), a2 = r.var(false), b2 = r.var(false);
        double pa = r.number(false), pb = r.number(false), tol = r.number(false), scale = r.number(false);
        ser_hit_axes ax = r.axes();
        if (!r.rc && (r.rc = mfn_end(ts)) == 0)
            result = ser_hit_onpclines(a1, b1, a2, b2, pa, pb, tol, scale, ax);
    } else if (fn == "inarea") {
        int a = r.var(true), b = r.var(false);
        double pa = r.number(false), pb = r.number(false), base = r.number(true);
        bool skip = r.integer() != 0;
        ser_hit_axes ax = r.axes();
        if (!r.rc && (r.rc = mfn_end(ts)) == 0) result = ser_hit_inarea(a, b, pa, pb, base, skip, ax);
    } else if (fn == "inrarea") {
        int a1 = r.var(true), a2 = r.var(false), b = r.var(false);
        double pa = r.number(false), pb = r.number(false);
        bool skip = r.integer() != 0;
        ser_hit_axes ax = r.axes();
        if (!r.rc && (r.rc = mfn_end(ts)) == 0) result = ser_hit_inrarea(a1, a2, b, pa, pb, skip, ax);
    } else {
        int a1 = r.var(true), b1 = r.var(false), a2 = r.var(false), b2 = r.var(false);
        double pa = r.number(false), pb = r.number(false);
        bool skip = r.integer() != 0;
        ser_hit_axes ax = r.axes();
        if (!r.rc && (r.rc = mfn_end(ts)) == 0)
            result = ser_hit_inpolyarea(a1, b1, a2, b2, pa, pb, skip, ax);
    }
    if (r.rc) return r.rc == RC_SYNTAX ? rc_message(RC_SYNTAX) : r.rc;
    return put_int(out, cap, result);
}

}  // namespace

int ser_macro_function(tok_state* ts, char* out, int cap)
{
    const char* w = tok_next(ts, PARSE_SEP_WORD);
    std::string fn = w ? w : "";
    if (fn == "varnames" || fn == "N" || fn == "k") {
        int rc = mfn_end(ts);
        if (rc) return rc;
        if (!g_ser.inuse) return not_in_use();
        if (fn == "N") return put_int(out, cap, g_ser.h.N);
        if (fn == "k") return put_int(out, cap, g_ser.h.k);
        std::string list;
        for (int j = 0; j < g_ser.h.k; j++) {
            if (j) list += ' ';
            list += g_ser.h.name[j];
        }
        mfn_put(out, cap, list);
        return 0;
    }
    if (fn == "id") {
        if (!g_ser.inuse) return not_in_use();
        return put_int(out, cap, g_ser.id);
    }
    if (fn == "min" || fn == "max" || fn == "varnum" || fn == "type" || fn == "format") {
        if (!g_ser.inuse) return not_in_use();
        int j = read_var(ts);
        if (j < 0) return -j;
        int rc = mfn_end(ts);
        if (rc) return rc;
        std::string text;
        if (fn == "varnum") return put_int(out, cap, j + 1);
        if (fn == "type") {
            int t = g_ser.h.type[j];
            text = t <= 244 ? "str" + std::to_string(t) : type_name_text(t);
        } else if (fn == "format") {
            text = g_ser.h.format[j];
        } else {
            char buf[FMT_RESULT_BYTES];
            uint8_t dp = g_set.dp;
            g_set.dp = 0;
            fmt_number_to_buffer("%18.0g", fn == "min" ? g_ser.h.min[j] : g_ser.h.max[j], buf);
            g_set.dp = dp;
            const char* p = buf;
            while (*p == ' ') p++;
            text = p;
        }
        mfn_put(out, cap, text);
        return 0;
    }
    if (fn == "onpoints" || fn == "onlines" || fn == "onpclines" || fn == "inarea" || fn == "inrarea" ||
        fn == "inpolyarea") {
        if (!g_ser.inuse) return not_in_use();
        return hit_test(fn, ts, out, cap);
    }
    return rc_message(RC_SYNTAX);
}
