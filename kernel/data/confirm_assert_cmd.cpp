// `confirm` and `assert`: the checks with which programs and do-files test
// what they were given and what the data hold.
//
// `confirm` verifies that words name what is expected: an existing or new
// variable (of a storage kind), a number or integer, a file that exists or can
// be created, a display format, valid names, existing matrices or scalars.
// `assert` verifies that an expression holds in every observation of the
// sample; under `by` the counts run over all groups and the last reports.
// Both print nothing when all is well.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/assertion.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/base/convert.h"
#include "kernel/base/names.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/estimation/est_results.h"
#include "kernel/matrix/matrix_services.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/scalars.h"
#include "kernel/system/settings/settings.h"

namespace {

enum {
    PREFIX_MAX = 9,          // characters of a confirm prefix
    FOUND_WORD_MAX = 39,     // characters of the offending word in messages
    PH_FOUND_WHERE = 65,     // phrase "'%s' found where %s expected\n"
    PH_NOTHING = 72          // phrase "nothing"
};

bool by_in_force()
{
    return g_parse_run.by_state != PARSE_BY_NONE;
}

// ---- messages ----

// "'<word>' found where <expected> expected" in the error class.
void confirm_found_where(const char* word, const char* expected)
{
    char fmt[RC_TEXT_BYTES];
    rc_phrase(fmt, PH_FOUND_WHERE);
    char cut[FOUND_WORD_MAX + 1];
    size_t n = strnlen(word, FOUND_WORD_MAX);
    memcpy(cut, word, n);
    cut[n] = '\0';
    out_msg_class = OUT_ERROR;
    out_printf(fmt, cut, expected);
}

int found_where(const char* word, const std::string& expected)
{
    confirm_found_where(word, expected.c_str());
    return RC_INVALID_WORD;
}

int confirm_expected_var(const char* word, const std::string& kind)
{
    return found_where(word, kind + " variable");
}

int confirm_expected_format(const char* word, const char* prefix)
{
    return found_where(word, std::string(prefix) + (prefix[0] ? " " : "") + "format");
}

// A word too many after what was checked: 0 when the line is used up.
int nothing_more()
{
    const char* t = tok_next(&g_tok, " ");
    if (!t[0]) return 0;
    char nothing[RC_TEXT_BYTES];
    return found_where(t, rc_phrase(nothing, PH_NOTHING));
}

// Next word of a list of names: up to a blank or a comma.
std::string next_list_word()
{
    return tok_next(&g_tok, " ,");
}

// ---- confirm variable ----

int confirm_new_variable()
{
    std::vector<std::string> seen;
    for (std::string w = next_list_word(); !w.empty() && w[0] != ','; w = next_list_word()) {
        int v = var_lookup_cur(1, w.c_str(), 0);
        if (v < 0) return -v;
        // A reserved word could not be added as a variable either.
        if (name_is_reserved(w.c_str())) return RC_SYNTAX;
        if (w == "_cons") {
            out_msg_class = OUT_ERROR;
            out_print_text("_cons invalid name (reserved word)");
            out_newline();
            return RC_SYNTAX;
        }
        for (const std::string& s : seen) {
            if (s != w) continue;
            out_msg_class = OUT_ERROR;
            out_print_text("new variable ");
            out_print_text(w.c_str());
            out_print_text(" mentioned more than once");
            out_newline();
            return RC_ALREADY_DEFINED;
        }
        seen.push_back(w);
    }
    return poll_step();
}

int confirm_variable(const char* prefix)
{
    bool exact = false;
    bool is_new = strcmp(prefix, "new") == 0;
    if (!is_new) {
        // The standard parser reports a word that names no variable.
        tok_state saved;
        tok_save(&g_tok, &saved);
        parse_ctx_reset_flags(&g_parse);
        g_parse.varlist_elem = ELEM_OPTIONAL;
        g_parse.if_elem = ELEM_REFUSED;
        g_parse.in_elem = ELEM_REFUSED;
        g_parse.options_elem = ELEM_OPTIONAL;
        int rc = parse_command_line(&g_parse, &g_tok);
        if (rc) return rc;
        exact = parse_opt_flag(&g_tok, &g_parse, "exact", 2, 0) == 1;
        rc = parse_opts_unused(&g_tok, &g_parse);
        if (rc) return rc;
        tok_restore(&g_tok, &saved);
    }
    std::string first = next_list_word();
    if (first.empty() || first[0] == ',') return found_where("", "varname");
    tok_unget(&g_tok);
    if (is_new) return confirm_new_variable();

    // The kind the variables must have: 0 any, -1 string, -2 numeric, else a storage type.
    int want;
    if (!prefix[0]) want = 0;
    else if (name_abbrev_match(prefix, "string", 3)) want = -1;
    else if (strcmp(prefix, "numeric") == 0) want = -2;
    else if ((want = var_type_code(prefix)) == 0) return rc_message(RC_SYNTAX);

    int no_abbrev = exact || !g_set.varabbrev;
    for (std::string w = next_list_word(); !w.empty() && w[0] != ','; w = next_list_word()) {
        int v = var_lookup_cur(no_abbrev, w.c_str(), 1);
        if (v < 0) return -v;
        int type = ds_current->types[v - 1];
        bool is_str = type >= 1 && type <= ST_STR_MAX;
        if (want == -1 && !is_str) return confirm_expected_var(w.c_str(), "string");
        if (want == -2 && is_str) return confirm_expected_var(w.c_str(), "numeric");
        if (want > 0 && type != want) return confirm_expected_var(w.c_str(), type_name_text(want));
    }
    return poll_step();
}

// ---- confirm number, file, format, names, matrix, scalar ----

int confirm_number(const char* prefix)
{
    std::string w = tok_next(&g_tok, PARSE_SEP_WORD);
    if (w.empty()) return found_where("", prefix[0] ? "integer" : "number");
    if (!prefix[0]) {
        double x;
        if (str_to_double(w.c_str(), &x, 0)) return found_where(w.c_str(), "number");
    } else {
        if (strcmp(prefix, "integer") != 0) return rc_message(RC_SYNTAX);
        if (parse_is_integer(w.c_str()) != NUM_SHAPE_OK) return found_where(w.c_str(), "integer");
    }
    int rc = nothing_more();
    return rc ? rc : poll_step();
}

int confirm_file(const char* prefix)
{
    char name[(int)TOK_ARG_BYTES + (int)FILE_NAME_BYTES];
    if (tok_next_arg(&g_tok, name) != 0) return found_where(g_tok.token, "filename");
    bool is_new = strcmp(prefix, "new") == 0;
    if (prefix[0] && !is_new) return rc_message(RC_SYNTAX);
    path_absolute(name);
    int rc = nothing_more();
    if (rc) return rc;

    // A directory is no file, although the system lets one be opened for reading.
    bool readable;
    if (file_is_url(name)) {
        int fd = file_open(name, fo_quiet);
        readable = fd >= 0;
        if (readable) file_close(fd);
    } else {
        readable = file_exists(name);
    }
    if (readable) return is_new ? file_msg_rc(name, 602) : 0;
    if (!is_new) return file_msg_rc(name, 601);
    // Created exclusively, so that a file that exists but cannot be read is
    // never truncated; it is erased again at once.
    int fd = file_open(name, fo_write | fo_quiet);
    if (fd < 0) return file_msg_rc(name, fd == -602 ? 602 : 603);
    file_close(fd);
    file_erase(name);
    return 0;
}

int confirm_format(const char* prefix)
{
    enum { ANY, NUMERIC, STRING, DATE, TS } kind;
    if (!prefix[0]) kind = ANY;
    else if (strcmp(prefix, "numeric") == 0) kind = NUMERIC;
    else if (name_abbrev_match(prefix, "string", 3)) kind = STRING;
    else if (strcmp(prefix, "date") == 0) kind = DATE;
    else if (strcmp(prefix, "ts") == 0) kind = TS;
    else return rc_message(RC_SYNTAX);

    std::string w = tok_next(&g_tok, " ");
    if (w.empty()) return confirm_expected_format("", prefix);
    const char* f = w.c_str();
    bool ok;
    switch (kind) {
    case ANY: ok = fmt_parse(f, 13, nullptr) == 0; break;
    case NUMERIC: ok = fmt_parse(f, FMT_MODE_NUMERIC, nullptr) == 0; break;
    case STRING: ok = fmt_parse(f, f[0] && f[1] == '~' ? 10 : FMT_MODE_STRING, nullptr) == 0; break;
    case DATE:
        ok = f[0] == '%' && (f[1] == 'd' || f[1] == 't' ||
                             (f[1] == '-' && (f[2] == 'd' || f[2] == 't'))) &&
             fmt_parse(f, FMT_MODE_NUMERIC, nullptr) == 0;
        break;
    default:
        ok = f[0] == '%' && (f[1] == 't' || (f[1] == '-' && f[2] == 't')) &&
             fmt_parse(f, FMT_MODE_NUMERIC, nullptr) == 0;
        break;
    }
    if (!ok) return confirm_expected_format(f, prefix);
    int rc = nothing_more();
    return rc ? rc : poll_step();
}

int confirm_names()
{
    std::string w = tok_next(&g_tok, " ");
    if (w.empty()) {
        out_msg_class = OUT_ERROR;
        out_print_text("nothing found where name expected");
        out_newline();
        return RC_NOTHING_FOUND;
    }
    bool failed = false;
    for (; !w.empty(); w = tok_next(&g_tok, " ")) {
        if (name_check(w.c_str(), 0) != 0) {
            rc_invalid_name(w.c_str());
            failed = true;
        } else if (name_is_reserved(w.c_str()) != 0) {
            failed = true;
        }
    }
    return failed ? RC_INVALID_WORD : 0;
}

// Matrices (matrix = true) or scalars named by the following words must exist.
int confirm_objects(bool matrix)
{
    return matrix ? confirm_matrix_names(&g_tok) : confirm_scalar_names(&g_tok);
}

// Runs the check of a type word; *known is false when the word is none.
int confirm_type(const char* word, const char* prefix, bool* known)
{
    *known = true;
    if (name_abbrev_match(word, "variable", 1)) return confirm_variable(prefix);
    if (name_abbrev_match(word, "number", 1)) return confirm_number(prefix);
    if (name_abbrev_match(word, "file", 1)) return confirm_file(prefix);
    if (name_abbrev_match(word, "format", 2)) return confirm_format(prefix);
    *known = false;
    return 0;
}

int assert_print_count(int n)
{
    return out_printf("%d", n);
}

}  // namespace

int ds_cmd_confirm(int arg)
{
    (void)arg;
    if (by_in_force()) return rc_message(RC_BY);
    std::string first = tok_next(&g_tok, TOK_SEP_CMD);
    const char* w = first.c_str();
    if (name_abbrev_match(w, "existence", 1)) {
        int rc = poll_step();
        if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc;
        confirm_found_where("", "something");
        return RC_NOTHING_FOUND;
    }
    if (name_abbrev_match(w, "names", 4)) return confirm_names();
    if (name_abbrev_match(w, "matrix", 3)) return confirm_objects(true);
    if (name_abbrev_match(w, "scalar", 3)) return confirm_objects(false);

    bool known = false;
    int rc = confirm_type(w, "", &known);
    if (known) return rc;
    char prefix[PREFIX_MAX + 1];
    snprintf(prefix, sizeof prefix, "%s", w);
    std::string second = tok_next(&g_tok, TOK_SEP_CMD);
    rc = confirm_type(second.c_str(), prefix, &known);
    return known ? rc : rc_message(RC_SYNTAX);
}

int ds_cmd_assert(int arg)
{
    (void)arg;
    bool first_group = g_parse_run.by_state != PARSE_BY_REPLAY;
    if (first_group) parse_insert_equals();
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REQUIRED;
    g_parse.if_elem = ELEM_OPTIONAL;
    g_parse.in_elem = ELEM_OPTIONAL;
    g_parse.options_elem = ELEM_OPTIONAL;
    g_parse.by_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;
    if (by_in_force()) parse_opts_clear(&g_parse);
    bool rc0 = parse_opt_flag(&g_tok, &g_parse, "rc0", 1, 0) == 1;
    bool null_rc = parse_opt_flag(&g_tok, &g_parse, "null", 1, 0) == 1;
    bool fast = parse_opt_flag(&g_tok, &g_parse, "fast", 1, 0) == 1;
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;

    if (first_group) {
        assert_begin(&g_parse);
        if (g_assert.invariant && g_set.debug) out_print_text("*");
    }
    rc = assert_walk(&g_parse, fast);
    if (rc) return rc;
    if (by_in_force() && !g_parse_run.by_last_group) return 0;

    if (out_threshold < 3) {
        if (g_assert.counted == 0) {
            out_msg_class = OUT_TEXT;
            out_print_text("(null assertion)");
            out_newline();
        } else if (g_assert.contradictions) {
            if (g_assert.counted > 1 && !fast) {
                out_msg_class = OUT_TEXT;
                assert_print_count(g_assert.contradictions);
                out_print_text(g_assert.contradictions == 1 ? " contradiction " : " contradictions ");
                out_print_text("in ");
                assert_print_count(g_assert.counted);
                out_print_text(g_assert.invariant ? " by-groups" : " observations");
                out_newline();
            }
            out_msg_class = OUT_ERROR;
            out_print_text("assertion is false");
            out_newline();
        }
    }
    if (g_assert.contradictions) return rc0 ? 0 : RC_ASSERTION_FALSE;
    if (g_assert.counted == 0 && null_rc) return RC_NULL_ASSERTION;
    return 0;
}
