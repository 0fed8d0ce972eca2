// The `class` command's definition blocks and the `_cls` command:
//   class name { declarations } [, inherit(names)]
// Lines of a block are read from the current input until a line holding "}"
// and no "{"; each declares a class-wide or instance-specific member.
#include "classes/commands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "classes/cls_copy.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/base/prog_state.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "classes/cls_hooks_cmd.h"


namespace {

enum { kBlockLineMax = 8192 };  // longest line of a definition block

const char* skipb(const char* p)
{
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

// The word at *p (up to a blank or one of stops); *p moves past it.
std::string take_word(const char** p, const char* stops)
{
    const char* s = skipb(*p);
    const char* e = s;
    while (*e && *e != ' ' && *e != '\t' && !strchr(stops, *e)) e++;
    *p = e;
    return std::string(s, (size_t)(e - s));
}

// 1 when the line is an abbreviation of full (at least min letters) and ":".
bool is_mode_line(const char* p, const char* full, int min)
{
    std::string w;
    while (*p && *p != ':' && *p != ' ' && *p != '\t') w += *p++;
    p = skipb(p);
    return *p == ':' && *skipb(p + 1) == '\0' && name_abbrev_match(w.c_str(), full, min);
}

}  // namespace

int cls_parse_declaration(const char* p, std::string* name_out, cls_node** value_out)
{
    *value_out = nullptr;
    std::string first = take_word(&p, "=:");
    int type = cls_type_of_word(first.c_str());
    std::string name;
    cls_node* member_class = nullptr;
    if (type) {
        name = take_word(&p, "=:");
        if (name.empty()) {
            out_error_text("attribute declaration requires a name\n");
            return RC_SYNTAX;
        }
    } else if (*skipb(p) == '=' || *skipb(p) == ':') {
        name = first;
    } else {
        member_class = cls_find_class(first.c_str());
        if (!member_class) return rc_message_prefixed(first.c_str(), RC_CLS_CLASS_NOT_FOUND, 1);
        type = CLS_T_INSTANCE;
        name = take_word(&p, "=:");
        if (name.empty()) name = first;
    }
    int rc = name_check(name.c_str(), 1);
    if (!rc) rc = cls_is_builtin_member(1, name.c_str(), 1);
    if (rc) return rc;
    p = skipb(p);
    cls_node* value = nullptr;
    if (*p == '=' || *p == ':') {
        rc = cls_parse_value_text(p + 1, type, member_class, 1, &value);
    } else if (*p) {
        rc = rc_message(RC_SYNTAX);
    } else if (member_class) {
        rc = cls_copy_value(&value, member_class, 1);
    } else {
        rc = cls_parse_value_text("", type, nullptr, 1, &value);
    }
    if (rc) return rc;
    *name_out = name;
    *value_out = value;
    return 0;
}

namespace {

// One declaration of a block: [type | classname] name [= value].
int declare(const char* p, cls_node* ct, int classwide)
{
    std::string name;
    cls_node* value = nullptr;
    int rc = cls_parse_declaration(p, &name, &value);
    if (rc) return rc;
    cls_node* key = nullptr;
    g_cls.offhash++;
    rc = cls_node_alloc(CLS_T_KEY, name.c_str(), 0, value, &key);
    g_cls.offhash--;
    if (rc) {
        if (value && value->refs <= 0) cls_unlink(value);
        return rc;
    }
    if (value) value->refs++;
    return cls_declare_member(name.c_str(), ct, key, classwide);
}

// Runs text as one class-system command line (a dot command or a subcommand).
int run_class_line(const char* text) { return cls_run_subcommand(text); }

// One line of a block (text before a closing brace).
int block_line(const char* text, cls_node* ct, int* classwide)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '.') p++;
    if (!*p || *p == '*') return 0;
    if (is_mode_line(p, "classwide", 5)) {
        *classwide = 1;
        return 0;
    }
    if (is_mode_line(p, "instancespecific", 8)) {
        *classwide = 0;
        return 0;
    }
    if (!strncmp(p, "_cls", 4) && (p[4] == ' ' || p[4] == '\t' || !p[4])) return run_class_line(p + 4);
    return declare(p, ct, *classwide);
}

// Reads a block whose first line is first (the text after "{"); ct null:
// the lines are only consumed. *after receives the text after "}".
int read_block(const std::string& first, cls_node* ct, std::string* after)
{
    // A buffer of this call's own: expanding a line can look up a member
    // program, which may read the class file again and so run another block
    // read before this line is done with.
    std::vector<char> line_buf(kBlockLineMax);
    char* buf = line_buf.data();
    int classwide = 0;
    int err = 0;
    std::string line = first;
    for (bool have = true;; have = false) {
        if (!have) {
            if (!g_cls_cmd_hooks.next_input_line || g_cls_cmd_hooks.next_input_line(buf, kBlockLineMax)) {
                if (prog_running) return err;  // a stored program simply ends
                return err ? err : rc_message(612);
            }
            if (g_break.pending) return RC_BREAK;
            if (ct && !err) {
                int rc = macro_expand_line(buf, kBlockLineMax);
                if (rc) err = rc;
            }
            line = buf;
        }
        size_t close = line.find('}');
        bool ends = close != std::string::npos && line.find('{') == std::string::npos;
        std::string body = ends ? line.substr(0, close) : line;
        if (ct && !err) err = block_line(body.c_str(), ct, &classwide);
        if (ends) {
            *after = line.substr(close + 1);
            return err;
        }
    }
}

// The options after "}", read by the standard syntax parser: nothing, or
// ", inherit(names)"; anything else fails as that parser reports it.
int parse_inherit(const std::string& text, std::vector<std::string>* names)
{
    parse_ctx ctx;
    int rc = parse_ctx_init(&ctx);
    if (rc) return rc;
    tok_state ts;
    rc = parse_options_only(&ctx, &ts, text.c_str());
    std::vector<char> buf(kBlockLineMax);
    if (!rc) {
        parse_opt_text(7, "inherit", &ts, &ctx, buf.data(), (int)buf.size(), kBlockLineMax);
        rc = parse_opts_unused(&ts, &ctx);
    }
    parse_ctx_free(&ctx);
    if (rc) return rc;
    const char* q = buf.data();
    for (std::string w = take_word(&q, ""); !w.empty(); w = take_word(&q, "")) names->push_back(w);
    return 0;
}

}  // namespace

int cls_cmd_class(int arg)
{
    const char* p = skipb(g_tok.pos);
    while (*p == '.') p++;
    (void)arg;
    if (g_cls_cmd_hooks.skipping && g_cls_cmd_hooks.skipping()) {
        // A false branch: a block is only consumed.
        const char* brace = strchr(p, '{');
        g_tok.pos = p + strlen(p);
        if (!brace) return 0;
        std::string after;
        return read_block(brace + 1, nullptr, &after);
    }
    std::string name;
    const char* q = p;
    if (*p == '{') {
        name = cls_loading_class();
        if (name.empty()) {
            out_error_text("class command must be followed by a ");
            out_error_text("name or command must appear in an class-file.\n");
            return RC_SYNTAX;
        }
        q = p;
    } else {
        std::string word = take_word(&q, "{");
        if (!name_valid(word.c_str()) || cls_builtin_member(1, word.c_str()) || *skipb(q) != '{')
            return run_class_line(p);
        int rc = name_is_reserved(word.c_str());
        if (rc) return rc;
        name = word;
        q = skipb(q);
    }
    g_tok.pos = q + strlen(q);
    std::string first(q + 1);
    std::string after;
    if (cls_find_classtype(name.c_str())) {
        if (cls_loading_class()[0]) return read_block(first, nullptr, &after);
        return rc_name_error(name.c_str(), 3);
    }
    cls_node* ct = nullptr;
    int rc = cls_declare_class(name.c_str(), &ct);
    if (rc) return rc;
    cls_node* saved_obj = g_cls.ctx_object;
    cls_node* saved_class = g_cls.ctx_class;
    cls_set_context(ct);
    rc = read_block(first, ct, &after);
    g_cls.ctx_object = saved_obj;
    g_cls.ctx_class = saved_class;
    std::vector<std::string> supers;
    if (!rc) rc = parse_inherit(after, &supers);
    for (size_t i = 0; !rc && i < supers.size(); i++) {
        const std::string& s = supers[i];
        rc = name_check(s.c_str(), 1);
        if (!rc) rc = cls_is_builtin_member(1, s.c_str(), 1);
        if (rc) break;
        cls_node* sc = cls_find_class(s.c_str());
        if (!sc) {
            rc = rc_message_prefixed(s.c_str(), RC_CLS_CLASS_NOT_FOUND, 1);
            break;
        }
        rc = cls_inherit(ct, sc);
    }
    if (!rc && g_cls_cmd_hooks.define_name_program) rc = g_cls_cmd_hooks.define_name_program(name.c_str());
    if (rc) cls_release_all(ct);
    return rc;
}

int cls_cmd_cls(int arg)
{
    const char* p = skipb(g_tok.pos);
    g_tok.pos = p + strlen(p);
    (void)arg;
    if (g_cls_cmd_hooks.skipping && g_cls_cmd_hooks.skipping()) {
        std::string after;
        return *p == '{' ? read_block(p + 1, nullptr, &after) : 0;
    }
    if (*p != '{') return run_class_line(p);
    std::string first(p + 1);
    // Each line of the block runs as a class-system command line; the buffer
    // is this call's own, as a line it runs may read another block.
    std::vector<char> line_buf(kBlockLineMax);
    char* buf = line_buf.data();
    std::string line = first;
    for (bool have = true;; have = false) {
        if (!have) {
            if (!g_cls_cmd_hooks.next_input_line || g_cls_cmd_hooks.next_input_line(buf, kBlockLineMax))
                return prog_running ? 0 : rc_message(612);
            int rc = macro_expand_line(buf, kBlockLineMax);
            if (rc) return rc;
            line = buf;
        }
        size_t close = line.find('}');
        std::string body = close == std::string::npos ? line : line.substr(0, close);
        int rc = run_class_line(body.c_str());
        if (rc) return rc;
        if (close != std::string::npos) {
            const char* rest = skipb(line.c_str() + close + 1);
            return *rest ? rc_not_allowed(rest) : 0;
        }
    }
}
