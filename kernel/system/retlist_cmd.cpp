// The `return` and `sreturn` commands, the words after `return list` and
// friends, and the category words of the results a command stores.
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/names.h"
#include "kernel/base/prog_state.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/matrix.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"
#include "kernel/system/results.h"
#include "kernel/system/sys_hooks_cmd.h"


// Modes of g_sys_cmd_hooks.res_macro_define: a local of r() or of s().
enum { MACRO_MODE_R = 4, MACRO_MODE_S = 6 };

// return local and sreturn local: the rest of the line defines the local.
static int define_local(int mode, int category)
{
    // The macro code supplies this hook; while it is not set, the subcommand is answered as an
    // unrecognized command.
    if (!g_sys_cmd_hooks.res_macro_define) return rc_message(RC_UNRECOGNIZED);
    return g_sys_cmd_hooks.res_macro_define(mode, category);
}

int res_list(int result_class)
{
    // Copied into a string, because the words are compared after further calls of tok_next.
    std::string word = tok_next(&g_tok, TOK_SEP_CMD);
    bool all = false;
    if (word == "all") {
        word = tok_next(&g_tok, TOK_SEP_CMD);
        // After the word all, only the end of the line or a comma may follow.
        if (!word.empty() && word != ",") return rc_message(RC_SYNTAX);
    } else if (!word.empty() && word != ",") {
        // Any other first word starts a list of names. From here on every token up to the end of
        // the line is taken as a name, so options are not read in this form.
        std::vector<std::string> names{word};
        while (true) {
            const char* w = tok_next(&g_tok, TOK_SEP_CMD);
            if (!w[0]) break;
            names.push_back(w);
        }
        return res_list_named(result_class, names);
    }
    if (word == ",") {
        std::string opt = tok_next(&g_tok, TOK_SEP_CMD);
        if (!opt.empty()) {
            // Picks the word to complain about: the option itself if it is not all, otherwise
            // whatever follows all. Thus ", foo" and ", all foo" both report foo, while a comma
            // with nothing after it is accepted.
            std::string after = opt == "all" ? tok_next(&g_tok, TOK_SEP_CMD) : opt;
            if (opt != "all" || !after.empty()) {
                out_msg_class = OUT_ERROR;
                out_printf("option %s not allowed\n", after.c_str());
                return RC_SYNTAX;
            }
            all = true;
        }
    }
    return res_list_class(result_class, all);
}

int res_parse_category(int* dest)
{
    // Works on the token already read, not on the next one. On success the current token is the
    // first one after the category, or the same token when there was no category word; the caller
    // goes on from g_tok.token.
    const char* w = g_tok.token;
    if (name_abbrev_match(w, "visible", 3)) {
        *dest = RES_VISIBLE;
        tok_next(&g_tok, TOK_SEP_CMD);
        return 0;
    }
    if (name_abbrev_match(w, "hidden", 3)) {
        *dest = RES_HIDDEN;
        tok_next(&g_tok, TOK_SEP_CMD);
        return 0;
    }
    if (name_abbrev_match(w, "historical", 4)) {
        // Looking for the parenthesis already moves to the next token. If it is something else,
        // that token is the one the caller needs, so nothing more is read.
        const char* t = tok_next(&g_tok, TOK_SEP_CMD);
        if (strcmp(t, "(") != 0) {
            *dest = RES_HISTORICAL;
            return 0;
        }
        // The period is not among these separators, so a version such as 11.2 arrives as one
        // token.
        static const char seps[] = " \\\"'`~:;,<>/?!@|#$%^&*()=[]{}";
        char version[TOK_MAX + 1];
        strcpy(version, tok_next(&g_tok, seps));
        // The version goes into a local first, so *dest is unchanged when the version or the
        // closing parenthesis is wrong. For historical(11.2) the category becomes 1120.
        int v = 0;
        int rc = res_parse_version(version, &v, 0);
        if (rc) return rc;
        if (strcmp(tok_next(&g_tok, TOK_SEP_CMD), ")") != 0) return rc_message(RC_SYNTAX);
        *dest = v;
        tok_next(&g_tok, TOK_SEP_CMD);
        return 0;
    }
    *dest = RES_VISIBLE;
    return 0;
}

static int not_rclass()
{
    // Prints the message itself, so callers just pass the code on.
    out_msg_class = OUT_ERROR;
    out_print_text("non r-class program may not set r()\n");
    return RC_NOT_RCLASS;
}

static int not_sclass()
{
    out_msg_class = OUT_ERROR;
    out_print_text("non s-class program may not set s()\n");
    return RC_NOT_SCLASS;
}

// A further word after a subcommand that takes none: "<word> not allowed", 101.
static int nothing_more()
{
    // Reads one token, so it must be called right after the subcommand word.
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    return w[0] ? rc_not_allowed(w) : 0;
}

// return scalar name = exp: the value into the level results.
static int return_scalar_cmd(int category)
{
    char name[TOK_MAX + 1];
    // The name is kept in its own buffer because reading the equals sign moves the tokenizer on.
    strcpy(name, tok_next(&g_tok, TOK_SEP_CMD));
    if (!name[0]) return rc_message(RC_SYNTAX);
    int rc = name_check(name, 1);
    if (rc) return rc;
    if (strcmp(tok_next(&g_tok, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);
    // The expression is taken from the unread text after the equals sign, not token by token, so
    // it reaches the evaluator whole.
    const char* text = g_tok.pos;
    while (*text == ' ') text++;
    if (!*text) return rc_message(RC_SYNTAX);
    double value = 0;
    char str[EXPR_STR_SLOT];
    bool is_string = false;
    rc = sys_eval_value_exp(text, EXPR_KIND_NUM, &value, str, &is_string);
    if (rc) return rc;
    // The value goes to the results of the running level and does not touch r(), which takes them
    // over when an r-class program ends.
    return res_set_level_scalar(name, category, value);
}

int sys_cmd_return(int arg)
{
    char sub[TOK_MAX + 1];
    // Reading the subcommand also leaves it as the current token, which res_parse_category below
    // depends on.
    strcpy(sub, tok_next(&g_tok, TOK_SEP_CMD));
    bool rclass = prog_cur_class == PCLASS_R;
    if (name_abbrev_match(sub, "dir", 3)) {
        int rc = nothing_more();
        return rc ? rc : RC_INTERNAL;
    }
    if (name_abbrev_match(sub, "list", 2)) return res_list(RES_TYPE_R);
    if (name_abbrev_match(sub, "drop", 4)) return rclass ? RC_INTERNAL : not_rclass();
    if (name_abbrev_match(sub, "clear", 5)) {
        int rc = nothing_more();
        if (rc) return rc;
        // No class test stands before this, so clearing works in a program of any class; the same
        // goes for list.
        res_clear_level();
        return 0;
    }
    if (name_abbrev_match(sub, "add", 3)) {
        if (!rclass) return not_rclass();
        if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
        return res_add_r_to_level();
    }
    int category = RES_VISIBLE;
    // Reached when no subcommand above matched, so the word may be a category. In "return hidden
    // scalar x = 3" this sets 98 and moves on to scalar, which is then copied into sub as the real
    // subcommand.
    int rc = res_parse_category(&category);
    if (rc) return rc;
    strcpy(sub, g_tok.token);
    bool is_local = name_abbrev_match(sub, "local", 3);
    bool is_scalar = name_abbrev_match(sub, "scalar", 3);
    bool is_matrix = name_abbrev_match(sub, "matrix", 3);
    // Tested before the class, so an unknown word is a syntax error in any program.
    if (!is_local && !is_scalar && !is_matrix) return rc_message(RC_SYNTAX);
    if (!rclass) return not_rclass();
    if (is_local) return define_local(MACRO_MODE_R, category);
    if (is_scalar) return return_scalar_cmd(category);
    // The matrix code gets the tokenizer itself and reads the rest of the line from it.
    return mat_to_results(&g_tok, 'R', category);
}

int sys_cmd_sreturn(int arg)
{
    char sub[TOK_MAX + 1];
    strcpy(sub, tok_next(&g_tok, TOK_SEP_CMD));
    bool sclass = prog_cur_class == PCLASS_S;
    // Results of s() have no category words, so its macros are stored as visible.
    if (name_abbrev_match(sub, "local", 3)) return sclass ? define_local(MACRO_MODE_S, RES_VISIBLE) : not_sclass();
    if (name_abbrev_match(sub, "drop", 4)) return sclass ? RC_INTERNAL : not_sclass();
    if (name_abbrev_match(sub, "list", 2)) return res_list(RES_TYPE_S);
    if (name_abbrev_match(sub, "clear", 5)) {
        int rc = nothing_more();
        if (rc) return rc;
        res_clear_s();
        return 0;
    }
    return rc_message(RC_SYNTAX);
}
