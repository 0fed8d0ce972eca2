// The matrix command: the subcommand dispatcher, definitions and element
// assignment, drop, dir, rename, the row and column name setters, and the
// constraint subcommands makeCns and dispCns.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/scratch.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/xpx.h"
#include "kernel/expr/expr.h"
#include "kernel/base/alloc.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/matrix/commands.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/constraint.h"
#include "kernel/estimation/est_results.h"
#include "kernel/matrix/join_names.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/matrix/score_cmd.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "kernel/matrix/mat_hooks_cmd.h"

namespace {

enum {
    
    INDEX_MAX = 11000, VERSION_LIST_ADO = 1100, VERSION_OLD_FORMS = 500,
    VERSION_MISSING_OK = 800,
    EST_CODE_MLOGIT = 10  // multinomial logit, whose constraints dispCns also lists
};

const char kMatSub[] = "<matsub>";
const char kMat2[] = "<mat2>";

compiled_expr g_row_expr, g_col_expr, g_rhs_expr;

// ---- definition and element assignment ----

// Reads a 1-based index expression and checks it: 0 and the 0-based index, or 503.
int read_index(compiled_expr* e, int bracket_stop, int* out)
{
    int rc = expr_compile(e, &g_tok, EXPR_KIND_NUM, bracket_stop, 0, nullptr, 0);
    if (rc) return rc;
    double v = expr_eval(nullptr, e, 1);
    rc = expr_pending_report();
    if (rc) return rc;
    if (is_missing(v)) return rc_message(RC_CONFORM);
    double r = v >= 0 ? (double)(int64_t)(v + 0.5) : -(double)(int64_t)(-v + 0.5);
    if (r < 1 || r > (double)INDEX_MAX) return rc_message(RC_CONFORM);
    *out = (int)r - 1;
    return 0;
}

int assign_element(const char* name)
{
    expr_reset_all(&g_parse);
    int row = 0, col = 0;
    int rc = read_index(&g_row_expr, 0, &row);
    if (rc) return rc;
    if (strcmp(tok_next(&g_tok, TOK_SEP_CMD), ",") != 0) return rc_message(RC_SYNTAX);
    rc = read_index(&g_col_expr, 1, &col);
    if (rc) return rc;
    if (strcmp(tok_next(&g_tok, TOK_SEP_CMD), "]") != 0) return rc_message(RC_SYNTAX);
    if (strcmp(tok_next(&g_tok, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);

    expr_reset_all(&g_parse);
    rc = expr_compile_matrix(&g_rhs_expr, &g_tok);
    if (rc) return rc;
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    double x = 0;
    rc = expr_eval_scalar(&g_rhs_expr, kMatSub, 'm', &x);
    if (rc) return rc;
    const bool is_matrix = g_rhs_expr.kind == EXPR_KIND_MAT;

    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    if (!mat_lookup(name, &h) || h.rows == 0 || h.cols == 0) {
        rc = rc_matrix_not_found(name);
    } else if (h.storage == MAT_PACKED && !is_matrix && row == col) {
        if (row < h.rows) mat_put(&h, row, col, x);
        else rc = rc_message(RC_CONFORM);
    } else {
        if (h.storage != MAT_FULL) {
            int64_t m = g_set.matsize;
            double* work = (double*)mem_alloc((size_t)(m * m) * sizeof(double));
            if (!work) rc = rc_message(RC_OS_MEMORY);
            else {
                rc = mat_make_full(name, work);
                mem_free(work);
            }
            if (!rc) {
                mat_cur_kind = NK_MATRIX;
                mat_lookup(name, &h);
            }
        }
        if (!rc && !is_matrix) {
            if (row < h.rows && col < h.cols) mat_put(&h, row, col, x);
            else rc = rc_message(RC_CONFORM);
        } else if (!rc) {
            matrix_handle s;
            mat_lookup(kMatSub, &s);
            if (row + s.rows <= h.rows && col + s.cols <= h.cols) {
                for (int i = 0; i < s.rows; i++)
                    for (int j = 0; j < s.cols; j++) mat_put(&h, row + i, col + j, mat_get(&s, i, j));
            } else {
                rc = rc_message(RC_CONFORM);
            }
        }
    }
    mat_drop(kMatSub);
    return rc;
}

// Under version 5: "X , B" or "X \ B" with X absent or empty is B alone.
void old_join_shortcut(std::string* rhs)
{
    tok_state ts;
    tok_begin(&ts, rhs->c_str());
    std::string a = tok_next(&ts, TOK_SEP_CMD);
    std::string op = tok_next(&ts, TOK_SEP_CMD);
    std::string b = tok_next(&ts, TOK_SEP_CMD);
    if (tok_next(&ts, TOK_SEP_CMD)[0]) return;
    if (name_check(a.c_str(), 0) || name_check(b.c_str(), 0)) return;
    if (op != "," && op != "\\") return;
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    if (!mat_lookup(a.c_str(), &h) || h.rows == 0 || h.cols == 0) *rhs = b;
}

// matrix [define|substitute] name = exp, and name[i,j] = exp; start is the
// tokenizer state just before the name.
int define(const tok_state* start)
{
    tok_restore(&g_tok, start);
    char name[TOK_MAX + 1];
    snprintf(name, sizeof name, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (!name[0]) return rc_message(RC_SYNTAX);
    if (name_check(name, 1)) return RC_SYNTAX;
    int rc = name_check_reserved(name);
    if (rc) return rc;
    const char* t = tok_next(&g_tok, TOK_SEP_CMD);
    if (strcmp(t, "[") == 0) return assign_element(name);
    if (strcmp(t, "=") != 0) return rc_message(RC_SYNTAX);

    if (kern_version <= VERSION_OLD_FORMS) {
        tok_state look;
        tok_save(&g_tok, &look);
        std::string first = tok_next(&g_tok, TOK_SEP_CMD);
        bool sub = !name_check(first.c_str(), 0) && strcmp(tok_next(&g_tok, TOK_SEP_CMD), "[") == 0;
        tok_restore(&g_tok, &look);
        if (sub) {
            tok_restore(&g_tok, start);
            return mat_submatrix_cmd(&g_tok);
        }
        std::string rhs = g_tok.pos ? g_tok.pos : "";
        std::string shortened = rhs;
        old_join_shortcut(&shortened);
        if (shortened != rhs) {
            static std::string kept;
            kept = shortened;
            tok_begin(&g_tok, kept.c_str());
        }
    }
    expr_reset_all(&g_parse);
    rc = expr_compile_matrix(&g_rhs_expr, &g_tok);
    if (rc) return rc;
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    mat_cur_kind = NK_MATRIX;
    return expr_eval_to_matrix(&g_rhs_expr, name);
}

// ---- drop, dir, rename ----

int sub_drop(tok_state* ts)
{
    const int listed = parse_names_or_all(NK_MATRIX, 0, 0, "matrix");
    if (listed > 0) return listed;
    if (listed == -1) {
        for (int k : {(int)NK_MATRIX, (int)NK_MATRIX_ROWS, (int)NK_MATRIX_COLS, (int)NK_MATRIX_ROW_PARTS,
                      (int)NK_MATRIX_COL_PARTS})
            nobj_free_kind(k);
        return 0;
    }
    // The names were checked; they are read again to be dropped.
    for (const char* w = tok_next(ts, TOK_SEP_CMD); w[0]; w = tok_next(ts, TOK_SEP_CMD))
        mat_drop(w);
    return 0;
}

int sub_dir(tok_state* ts)
{
    if (tok_next(ts, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    char name[NOBJ_NAME_MAX + 1];
    int value = 0;
    for (void* p = nobj_next(nullptr, name, NK_MATRIX, &value); p;
         p = nobj_next(p, name, NK_MATRIX, &value)) {
        const matrix_block* b = (const matrix_block*)p;
        out_msg_class = OUT_RESULT;
        out_printf("    %9s[%d,%d]", name, (int16_t)(b->dims & 0xffff), (int16_t)((uint32_t)b->dims >> 16));
        out_newline();
        if (g_break.pending) return g_break.pending;
    }
    return g_break.pending;
}

int sub_rename(tok_state* ts)
{
    char src[MAT_QNAME_BYTES], dst[MAT_QNAME_BYTES];
    int rc = mat_parse_ref(ts, src, 1);
    if (!rc) rc = mat_parse_ref(ts, dst, 2);
    if (!rc) rc = name_check_reserved(dst + 1);
    if (rc) return rc;
    rc = parse_options_only(&g_parse, ts, ts->pos ? ts->pos : "");
    if (rc) return rc;
    int replace = parse_opt_flag(ts, &g_parse, "replace", 7, 0);
    rc = parse_opts_unused(ts, &g_parse);
    if (rc) return rc;
    char form[48];
    matrix_handle h;
    if (!replace && mat_lookup_qualified(dst, &h)) {
        out_msg_class = OUT_ERROR;
        out_print_error("matrix ");
        out_print_error(mat_qualified_form(dst, form));
        out_print_error(" already defined");
        out_newline();
        return RC_ALREADY_DEFINED;
    }
    if (!mat_lookup_qualified(src, &h)) return mat_not_found_qualified(src);
    return mat_move_qualified(src, dst, 0);
}

// ---- rownames, colnames, roweq, coleq ----

struct label {
    std::string eq;    // equation, empty for none
    std::string term;  // the term
};

// Applies one token to an old label: eq:name, eq: or a plain name or equation.
label apply_token(const std::string& tok, const label& old, bool equations)
{
    size_t colon = tok.find(':');
    label l = old;
    if (colon != std::string::npos && colon + 1 < tok.size()) {
        l.eq = tok.substr(0, colon);
        l.term = tok.substr(colon + 1);
    } else if (colon != std::string::npos) {
        l.eq = tok.substr(0, colon);
    } else if (equations) {
        l.eq = tok;
    } else {
        l.term = tok;
    }
    if (l.eq == "_") l.eq.clear();
    return l;
}

int set_names(tok_state* ts, bool equations, int side)
{
    char name[MAT_NAME_MAX + 1];
    matrix_handle h;
    mat_cur_kind = NK_MATRIX;
    int rc = mat_parse_name(ts, name, &h);
    if (rc) return rc;
    if (strcmp(tok_next(ts, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);
    const int n = side == MAT_ROWS ? h.rows : h.cols;
    std::vector<label> labels((size_t)n);
    for (int i = 0; i < n; i++) {
        char e[MAT_LABEL_MAX + 1], full[2 * MAT_LABEL_MAX + 2];
        mat_names_text(name, NK_MATRIX, side, i, 0, full, sizeof full);
        labels[(size_t)i].term = full;
        e[0] = '\0';
        mat_names_get(name, NK_MATRIX, side, i, e, nullptr, nullptr);
        labels[(size_t)i].eq = e;
    }
    std::vector<std::string> tokens;
    for (;;) {
        const char* t = tok_next(ts, " ");
        if (!t[0]) break;
        tokens.emplace_back(t[0] == '"' ? t + 1 : t);
    }
    if (tokens.empty()) return 0;
    if ((int)tokens.size() > n) return rc_message(RC_CONFORM);
    for (int i = 0; i < n; i++) {
        const std::string& tok = i < (int)tokens.size() ? tokens[(size_t)i] : tokens.back();
        // "/name" is the constant of equation name, as the element reader
        // takes it; nothing may follow the equation there.
        if (!equations && tok[0] == '/') {
            if (tok.size() == 1 || tok.find(':') != std::string::npos) return rc_message(RC_SYNTAX);
            labels[(size_t)i] = label{tok.substr(1), "_cons"};
            continue;
        }
        labels[(size_t)i] = apply_token(tok, labels[(size_t)i], equations);
    }
    std::vector<const char*> pe((size_t)n), pt((size_t)n);
    for (int i = 0; i < n; i++) {
        pe[(size_t)i] = labels[(size_t)i].eq.c_str();
        pt[(size_t)i] = labels[(size_t)i].term.c_str();
    }
    // Built under a scratch name first so a failure leaves the old names.
    rc = mat_names_set(kMat2, NK_MATRIX, side, n, pe.data(), pt.data());
    if (rc) return rc;
    mat_names_move(kMat2, NK_MATRIX, name, NK_MATRIX);
    return 0;
}

int sub_rownames(tok_state* ts) { return set_names(ts, false, MAT_ROWS); }
int sub_colnames(tok_state* ts) { return set_names(ts, false, MAT_COLS); }
int sub_roweq(tok_state* ts) { return set_names(ts, true, MAT_ROWS); }
int sub_coleq(tok_state* ts) { return set_names(ts, true, MAT_COLS); }
int sub_input(tok_state* ts) { return matrix_input(ts); }
int sub_define(tok_state* ts)
{
    tok_state start;
    tok_save(ts, &start);
    return define(&start);
}
// While _matrix_cmds runs a subcommand for its caller: the version the user
// typed it under and the caller's program level (0 otherwise).
int g_asked_version = 0;
int g_asked_level = 0;

// _matrix_cmds reaches this built-in listing under version 10 and at a
// program level of its own; the listing itself follows the version the user
// typed it under (e(Cns) is listed from version 11.0 on) and lists the
// caller's return() matrices.
int sub_list(tok_state* ts)
{
    const int saved = kern_version, saved_level = mat_level_kind_held;
    if (g_asked_version) {
        kern_version = g_asked_version;
        mat_level_kind_held = g_asked_level;
    }
    const int rc = matrix_list(ts);
    kern_version = saved;
    mat_level_kind_held = saved_level;
    return rc;
}

// Subcommands this build does not have: the clear refusal.
int refuse(const char* word)
{
    std::string name = std::string("matrix ") + word;
    return cmd_not_built(name.c_str());
}
int sub_accum(tok_state* ts) { return matrix_accum(ts); }
int sub_cat(tok_state* ts) { return matrix_cat(ts); }

// ---- makeCns and dispCns ----

// The estimation-kind code and the operator-label flag, put back when the
// subcommand ends whatever the constraint code did with them.
struct est_code_keeper {
    int32_t code = est_kind_code;
    uint8_t labels = est_op_labels;
    ~est_code_keeper()
    {
        est_kind_code = code;
        est_op_labels = labels;
        mat_cur_kind = NK_MATRIX;
    }
};

// matrix makeCns [constraint list]: "Cns" of posted results made afresh from
// the numbered constraints (or a matrix name) of the list; a list that fails
// leaves no "Cns".
int sub_makecns(tok_state* ts)
{
    const int klass = est_kind();
    if (klass != EST_CLASS_POSTED && klass != EST_CLASS_POSTED_EQ) return rc_message(RC_NO_ESTIMATES);
    const std::string list = ts->pos ? ts->pos : "";
    if (ts->pos) ts->pos += strlen(ts->pos);
    est_code_keeper keep;
    mat_cur_kind = NK_EST_RESULT;
    mat_drop_kind(NK_EST_RESULT, "Cns");
    const int rc = cns_apply_list(list.c_str(), keep.code);
    if (rc) mat_drop_kind(NK_EST_RESULT, "Cns");
    return rc;
}

// matrix dispCns [, r]: the constraints of "Cns" as ( 1) ... lines, or with
// r as r(cns1) ... and r(k).
int sub_dispcns(tok_state* ts)
{
    const int klass = est_kind();
    if (est_kind_code == 0 ||
        (klass != EST_CLASS_POSTED && klass != EST_CLASS_POSTED_EQ && est_kind_code != EST_CODE_MLOGIT))
        return rc_message(RC_NO_ESTIMATES);
    int rc = parse_options_only(&g_parse, ts, ts->pos ? ts->pos : "");
    if (rc) return rc;
    const int to_r = parse_opt_flag(ts, &g_parse, "r", 1, 0);
    if ((rc = parse_opts_unused(ts, &g_parse))) return rc;
    est_code_keeper keep;
    mat_cur_kind = NK_EST_RESULT;
    if (!to_r) return cns_build_for_kind(keep.code, nullptr);
    char* mark = mem_scratch_mark();
    char* line = mem_scratch_take();  // prints its own message when none is left
    rc = line ? cns_build_for_kind(keep.code, line) : RC_NO_SCRATCH;
    mem_scratch_release(mark);
    return rc;
}
int sub_dissim(tok_state*)
{
    return g_mat_cmd_hooks.dissimilarity ? g_mat_cmd_hooks.dissimilarity() : refuse("dissimilarity");
}
int sub_glsaccum(tok_state* ts) { return matrix_glsaccum(ts); }
int sub_opaccum(tok_state* ts) { return matrix_opaccum(ts); }
int sub_mlout(tok_state* ts) { return matrix_mlout(ts); }
// matrix post and repost: the posting subcommands of ereturn.
int sub_post(tok_state*) { return g_mat_cmd_hooks.post ? g_mat_cmd_hooks.post() : refuse("post"); }
int sub_score(tok_state* ts) { return matrix_score(ts); }
int sub_vecaccum(tok_state* ts) { return matrix_vecaccum(ts); }
int sub_repost(tok_state*) { return g_mat_cmd_hooks.repost ? g_mat_cmd_hooks.repost() : refuse("repost"); }

typedef int (*sub_fn)(tok_state* ts);

struct sub_row {
    const char* word;  // the subcommand
    int min;           // minimum abbreviation (0: the whole word)
    bool old_only;     // only under version < 11.0 (later the ado-level program has it)
    sub_fn fn;         // its routine
};

const sub_row kSubs[] = {
    {"input", 2, false, sub_input},        {"define", 3, false, sub_define},
    {"accum", 2, false, sub_accum},        {"cat", 0, false, sub_cat},
    {"coleq", 4, false, sub_coleq},        {"colnames", 4, false, sub_colnames},
    {"dir", 1, false, sub_dir},            {"dispCns", 7, false, sub_dispcns},
    {"dissimilarity", 3, false, sub_dissim}, {"drop", 4, false, sub_drop},
    {"eigenvalues", 8, false, matrix_eigenvalues}, {"list", 1, true, sub_list},
    {"glsaccum", 4, false, sub_glsaccum},  {"opaccum", 7, false, sub_opaccum},
    {"makeCns", 6, false, sub_makecns},    {"mlout", 4, false, sub_mlout},
    {"post", 4, false, sub_post},          {"roweq", 4, false, sub_roweq},
    {"rownames", 4, false, sub_rownames},  {"score", 3, false, sub_score},
    {"substitute", 3, false, sub_define},  {"svd", 3, false, matrix_svd},
    {"symeigen", 4, false, matrix_symeigen}, {"vecaccum", 4, false, sub_vecaccum},
    {"repost", 6, false, sub_repost},      {"rename", 3, false, sub_rename},
};

// True when the ado-level program that takes the other subcommands can be run.
bool ado_cmds_available()
{
    if (g_mat_cmd_hooks.program_defined && g_mat_cmd_hooks.program_defined("_matrix_cmds")) return true;
    char path[4096];
    return path_find_on_adopath(path, "_matrix_cmds", "ado", 1);
}

int hand_to_ado(const char* word, const char* rest)
{
    if (!g_mat_cmd_hooks.run_line) return refuse(word);
    std::string text = std::string("_matrix_cmds ") + word + " " + (rest ? rest : "");
    if ((int)text.size() >= kern_line_len) {
        out_msg_class = OUT_ERROR;
        out_print_error("line too long");
        out_newline();
        return 1004;
    }
    const int saved = g_asked_version, saved_level = g_asked_level;
    g_asked_version = kern_version;
    g_asked_level = res_level_kind();
    const int rc = g_mat_cmd_hooks.run_line(text.c_str());
    g_asked_version = saved;
    g_asked_level = saved_level;
    return rc;
}

void drop_temporaries()
{
    mat_drop("<mat1>");
    mat_drop("<mat2>");
    mat_drop("<mat3>");
}

int run(tok_state* entry)
{
    char word[TOK_MAX + 1];
    snprintf(word, sizeof word, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    const char* second = tok_next(&g_tok, TOK_SEP_CMD);
    if (strcmp(second, "=") == 0 || second[0] == '[') return define(entry);
    tok_unget(&g_tok);
    if (!word[0]) return rc_message(RC_SYNTAX);
    for (const sub_row& r : kSubs) {
        bool match = r.min ? name_abbrev_match(word, r.word, r.min) != 0 : strcmp(word, r.word) == 0;
        if (!match) continue;
        // From version 11.0 the ado-level program lists matrices; without it
        // the built-in listing serves every version.
        if (r.old_only && kern_version >= VERSION_LIST_ADO && ado_cmds_available()) break;
        mat_cur_kind = NK_MATRIX;
        return r.fn(&g_tok);
    }
    return hand_to_ado(word, g_tok.pos);
}

}  // namespace


int mat_parse_name(tok_state* ts, char* dest, matrix_handle* h)
{
    const char* t = tok_next(ts, TOK_SEP_CMD);
    int rc = mat_name_check(t, h);
    if (rc) return rc;
    snprintf(dest, MAT_NAME_MAX + 1, "%s", t);
    return 0;
}

int mat_parse_result_name(tok_state* ts, char* dest)
{
    int rc = mat_parse_name(ts, dest, nullptr);
    if (!rc) rc = name_check_reserved(dest);
    return rc;
}

int mat_cmd_matrix(int)
{
    g_parse.first_obs = 1;
    g_parse.last_obs = ds_current ? (int32_t)ds_current->n : 0;
    mat_cur_kind = NK_MATRIX;
    tok_state entry;
    tok_save(&g_tok, &entry);
    int rc = run(&entry);
    if (rc) drop_temporaries();
    mat_cur_kind = NK_MATRIX;
    return rc;
}
