// Dialog file parser: the file loop with its include stack, VERSION,
// POSITION, DEFINE, INCLUDE, the standard buttons and the blocks. Control
// statements are read in dlg_parse_controls.cpp.
#include "dialogs/dlg_parse.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"
#include "dialogs/dlg_hooks.h"


namespace {

// Separator sets: positions keep ".", "+" and "-" inside words; DEFINE
// values also keep "@".
const char k_sep_position[] = " \\\"'`~:;,<>/?!@|#$%^&*()=[]{}";
// Without "@" in this set the tokenizer keeps words such as @xsize whole, which parse_define
// compares as one word.
const char k_sep_define[] = " \\\"'`~:;,<>/?!|#$%^&*()=[]{}";
const char k_bad_name_chars[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.";

// Parser states.
enum {
    // Each BEGIN state is directly followed by the state of its body, because parse_begin moves on
    // by adding 1: ST_LIST_BEGIN 5 becomes ST_LIST 6. Keep the pairs adjacent when adding states.
    ST_VERSION = 1, ST_TOP = 2, ST_SCRIPT_BEGIN = 3, ST_SCRIPT = 4, ST_LIST_BEGIN = 5,
    ST_LIST = 6, ST_PROGRAM_BEGIN = 7, ST_PROGRAM = 8, ST_DIALOG_BEGIN = 9, ST_DIALOG = 10
};

// The previous position: process-wide, never reset.
dlg_position g_prev = {0, 0, 0, 0};

// One parse: the resource, the open files and the DEFINE store.
struct parse_run {
    dlg_resource* res;
    // Used as a stack: the last entry is the file being read, and the ones below it wait at their
    // INCLUDE lines.
    void* files[DLG_MAX_OPEN_FILES];
    int nfiles;
    std::map<std::string, std::string> defines;
    dlg_dialog cur_dialog;   // the DIALOG block being read
    dlg_block cur_block;     // the SCRIPT, LIST or PROGRAM block being read
    parse_ctx opts;          // option words of the statement being read
};

// Lets define_lookup, a plain function pointer without a context argument, reach the DEFINE store
// of the parse in progress. It is null outside dlg_parse_file.
parse_run* g_run = nullptr;

// The pointer leads into the store and holds only until that name is defined again, so callers
// copy the text at once.
const char* define_lookup(const char* name)
{
    if (!g_run) return nullptr;
    auto it = g_run->defines.find(name);
    return it == g_run->defines.end() ? nullptr : it->second.c_str();
}

// Adds no line end, so a message can be put together from several calls; the last piece brings its
// own newline.
void debug_print(const char* text)
{
    if (!g_set.debug) return;
    out_msg_class = OUT_ERROR;
    out_print_text(text);
}

// The tokenizer leaves the opening quote on a quoted word, so "END" in quotes is not taken for the
// keyword END.
bool is_word(const char* t, const char* w) { return t[0] != '"' && !strcmp(t, w); }

// Nothing but blanks left on the line.
bool at_end(tok_state* tok) { return tok_next(tok, TOK_SEP_CMD)[0] == '\0'; }

// Accepts an unquoted word of at most DLG_NAME_MAX bytes that starts with an ASCII letter or
// underscore and has no listed punctuation. So _b1 passes, while 1b and a.b do not.
bool name_ok(const char* t)
{
    if (!*t || t[0] == '"' || strlen(t) > DLG_NAME_MAX) return false;
    if (strpbrk(t, k_bad_name_chars)) return false;
    char c = t[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// A sign needs at least one digit after it, so "", "+" and "-" all fail. Range is not looked at
// here.
bool is_signed_integer(const char* t)
{
    const char* p = t;
    if (*p == '-' || *p == '+') ++p;
    if (!*p) return false;
    for (; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// Pushes the file, so the next line read comes from it. The caller must make sure there is room in
// files: parse_include tests the limit, and read_file starts with an empty stack.
int open_file(parse_run* run, const char* base, const char* ext)
{
    char path[PATH_BYTES];
    if (!path_find_on_adopath(path, base, ext, 1)) return RC_FILE_NOT_FOUND;
    if (!g_dlg_hooks.file_open) return RC_FILE_NOT_FOUND;
    int rc = 0;
    void* f = g_dlg_hooks.file_open(path, &rc);
    // A hook that fails without giving a code still ends in an error, so a null file never gets
    // onto the stack.
    if (!f) return rc ? rc : RC_FILE_OPEN;
    run->files[run->nfiles++] = f;
    return 0;
}

// Closes from the innermost include outwards and leaves the stack empty.
void close_all(parse_run* run)
{
    while (run->nfiles > 0) {
        --run->nfiles;
        if (g_dlg_hooks.file_close) g_dlg_hooks.file_close(run->files[run->nfiles]);
    }
}

// ---- top-level statements ----

int parse_version(parse_run* run, tok_state* tok)
{
    const char* t = tok_next(tok, TOK_SEP_CMD);
    if (!is_word(t, "VERSION")) {
        debug_print("VERSION must be set at top of dialog file\n");
        return RC_SYNTAX;
    }
    t = tok_next(tok, k_sep_position);
    if (!*t) {
        debug_print("VERSION");
        debug_print(" statement missing version number\n");
        return RC_SYNTAX;
    }
    // The word is copied since the token pointer is used again for the operating-system words,
    // while the text is still needed for the message.
    std::string text = t;
    // Major tens, major units, tenths, hundredths.
    char pattern[5] = "0000";
    bool ok = true;
    size_t dot = text.find('.');
    std::string major = text.substr(0, dot);
    std::string minor = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (major.empty() || major.size() > 2 || minor.size() > 2 ||
        (dot != std::string::npos && minor.empty()))
        ok = false;
    // The major part is set right-aligned in the first two digits and the minor part left-aligned
    // in the last two. Version 9.2 gives "0920", so 920, and 14.25 gives 1425. This way 9.2 and
    // 9.20 compare equal, and 9 is 900.
    if (ok) {
        for (size_t i = 0; i < major.size(); ++i) pattern[2 - major.size() + i] = major[i];
        for (size_t i = 0; i < minor.size(); ++i) pattern[2 + i] = minor[i];
        // Checking the filled pattern covers both parts at once, as the places not filled hold
        // "0".
        for (int i = 0; i < 4; ++i)
            if (pattern[i] < '0' || pattern[i] > '9') ok = false;
    }
    int version = ok ? atoi(pattern) : 0;
    if (!ok || version < DLG_VERSION_MIN || version > DLG_VERSION_MAX) {
        if (g_set.debug) {
            out_msg_class = OUT_ERROR;
            out_print_text("VERSION");
            out_printf(" %s not supported\n", text.c_str());
        }
        return RC_ASSERTION_FALSE;
    }
    // Operating-system words: this system is UNIX.
    bool any = false, ours = false;
    for (t = tok_next(tok, TOK_SEP_CMD); *t; t = tok_next(tok, TOK_SEP_CMD)) {
        if (is_word(t, "UNIX")) {
            ours = true;
        } else if (!is_word(t, "WINDOWS") && !is_word(t, "MACINTOSH")) {
            char msg[600];
            snprintf(msg, sizeof msg, "VERSION: %s invalid operating system", t);
            gui_message_box(0, msg, 0);
            return RC_SYNTAX;
        }
        any = true;
    }
    // A line without system words suits every system. WINDOWS UNIX is accepted because one of the
    // words matches, while WINDOWS alone is refused.
    if (any && !ours) {
        gui_message_box(0, "dialog not appropriate for current operating system", 0);
        return RC_SYNTAX;
    }
    // The resource changes only once the whole line is accepted. ST_TOP then opens the way for all
    // other statements, which is why VERSION must come first.
    run->res->version = version;
    run->res->state = ST_TOP;
    return 0;
}

// Stores a name with a value worked out now: a later POSITION, or a new definition of a name used
// here, does not alter it. After a position of 10 20 200 15, "DEFINE w @xsize" stores "200".
int parse_define(parse_run* run, tok_state* tok)
{
    std::string name;
    int rc = dlg_read_name(tok, &name);
    if (rc) return rc;
    std::string word = tok_next(tok, k_sep_define);
    if (word.empty()) return RC_SYNTAX;
    std::string value;
    // Takes three characters or more of the full word, so @xs and @xsi both mean @xsize. The
    // shorter @x is an exact word with a meaning of its own, the x position.
    auto size_abbrev = [&](const char* full) {
        size_t n = word.size();
        return n >= 3 && n <= strlen(full) && !strncmp(word.c_str(), full, n);
    };
    if (word == "@x") value = std::to_string(g_prev.x);
    else if (word == "@y") value = std::to_string(g_prev.y);
    else if (word == "@cx" || size_abbrev("@xsize")) value = std::to_string(g_prev.w);
    else if (word == "@cy" || size_abbrev("@ysize")) value = std::to_string(g_prev.h);
    else if (const char* d = define_lookup(word.c_str())) value = d;
    else value = word;
    if (!at_end(tok)) return RC_NOT_ALLOWED;
    // Defining a name again replaces its value without an error.
    run->defines[name] = value;
    return 0;
}

int parse_include(parse_run* run, tok_state* tok)
{
    // The limit counts files open at the same time, not INCLUDE statements; a file that was read
    // to its end gives its place back.
    if (run->nfiles >= DLG_MAX_OPEN_FILES) return rc_message(RC_LIMIT);
    const char* t = tok_next(tok, TOK_SEP_CMD);
    if (!name_ok(t)) return rc_invalid_name(t);
    // Copied before at_end asks the tokenizer for another word.
    std::string name = t;
    if (!at_end(tok)) return RC_NOT_ALLOWED;
    // Only pushes the file. Its lines are then read by the loop in read_file in the current state,
    // so an include inside a DIALOG block adds controls to that dialog.
    return open_file(run, name.c_str(), "idlg");
}

int parse_position(parse_run* run, tok_state* tok)
{
    if (run->res->pos_seen) {
        debug_print("POSITION");
        debug_print(" already defined\n");
        return RC_ALREADY_DEFINED;
    }
    int rc = dlg_read_position(tok, &run->res->pos, define_lookup);
    if (rc) return rc;
    // Set only after a successful read; read_file demands this flag when the last file has ended.
    run->res->pos_seen = 1;
    return 0;
}

struct button_spec {
    const char* word;
    int index;
    const char* label;
    const char* uaction;
    const char* target;
};

// The label, uaction and target are defaults for options left empty. A null uaction marks the
// button that takes a view option in place of uaction and target, as HELP does.
const button_spec k_buttons[] = {
    {"OK", DLG_BTN_OK, "OK", "command", "orvex"},
    {"SUBMIT", DLG_BTN_SUBMIT, "Submit", "command", "orvex"},
    {"CANCEL", DLG_BTN_CANCEL, "Cancel", "", ""},
    {"RESET", DLG_BTN_RESET, "RESET", "_dlg_reset", ""},
    {"HELP", DLG_BTN_HELP, "HELP", nullptr, nullptr},
    {"COPY", DLG_BTN_COPY, "COPY", "command", "clipboard"},
};

int parse_button(parse_run* run, tok_state* tok, const button_spec& b)
{
    dlg_resource* res = run->res;
    if (res->btn_declared[b.index]) return RC_ALREADY_DEFINED;
    res->btn_declared[b.index] = 1;
    dlg_std_button& rec = res->buttons[b.index];
    int rc = dlg_read_name(tok, &rec.name);
    if (rc) return rc;
    rc = dlg_read_options(tok, &run->opts);
    if (rc) return rc;
    rec.label = dlg_opt_text(tok, &run->opts, "label", 1, 128);
    if (b.uaction) {
        rec.uaction = dlg_opt_text(tok, &run->opts, "uaction", 7, 178);
        rec.target = dlg_opt_text(tok, &run->opts, "target", 6, 178);
    } else {
        std::string view = dlg_opt_text(tok, &run->opts, "view", 4, 178);
        if (view.empty()) view = "help contents";
        while (!view.empty() && view.back() == ' ') view.pop_back();
        // A view that names a "##" part only gets "|_new" appended, any other gets "##|_new". The
        // default thus becomes "help contents##|_new".
        view += view.find("##") != std::string::npos ? "|_new" : "##|_new";
        // The option gives at most 178 characters and the longer suffix has 7, so 185 holds the
        // full text.
        rec.uaction = view.substr(0, 185);
        rec.target.clear();
    }
    rc = dlg_options_done(tok, &run->opts);
    if (rc) return rc;
    // Defaults are filled in after dlg_options_done, so a statement with a rejected option ends
    // before it gets any.
    if (rec.label.empty()) rec.label = b.label;
    if (b.uaction) {
        if (rec.uaction.empty()) rec.uaction = b.uaction;
        if (rec.target.empty()) rec.target = b.target;
    }
    return 0;
}

int parse_dialog(parse_run* run, tok_state* tok)
{
    if ((int)run->res->dialogs.size() >= DLG_MAX_DIALOGS) return RC_LIMIT_VALUES;
    dlg_dialog d;
    int rc = dlg_read_name(tok, &d.name);
    if (rc) return rc;
    rc = dlg_read_options(tok, &run->opts);
    if (rc) return rc;
    d.title = dlg_opt_text(tok, &run->opts, "title", 2, 128);
    // label is read even when a title is given, so that both options are accepted together; the
    // title then wins.
    std::string label = dlg_opt_text(tok, &run->opts, "label", 1, 128);
    d.tabtitle = dlg_opt_text(tok, &run->opts, "tabtitle", 3, 128);
    rc = dlg_options_done(tok, &run->opts);
    if (rc) return rc;
    if (d.title.empty()) d.title = label;
    // The dialog is kept aside in cur_dialog and joins the resource only at its END line.
    run->cur_dialog = std::move(d);
    run->res->state = ST_DIALOG_BEGIN;
    return 0;
}

// Common start of SCRIPT, LIST and PROGRAM. The caller passes the number of finished blocks of
// that kind with its limit, and the BEGIN state that follows.
int parse_block_start(parse_run* run, tok_state* tok, size_t count, int limit, int state)
{
    if ((int)count >= limit) return RC_LIMIT_VALUES;
    dlg_block b;
    int rc = dlg_read_name(tok, &b.name);
    if (rc) return rc;
    if (!at_end(tok)) return RC_NOT_ALLOWED;
    run->cur_block = std::move(b);
    run->res->state = state;
    return 0;
}

// Each statement word leads to its own parser, which reads on from the same tokenizer state. The
// words must be in upper case, and an unknown one is a syntax error.
int parse_top(parse_run* run, tok_state* tok)
{
    dlg_resource* res = run->res;
    const char* t = tok_next(tok, TOK_SEP_CMD);
    if (is_word(t, "POSITION")) return parse_position(run, tok);
    if (is_word(t, "DEFINE")) return parse_define(run, tok);
    if (is_word(t, "SYNCHRONOUS_ONLY")) {
        res->synchronous_only = 1;
        return 0;
    }
    if (is_word(t, "MODAL")) {
        res->modal = 1;
        return 0;
    }
    if (is_word(t, "INCLUDE")) return parse_include(run, tok);
    for (const button_spec& b : k_buttons)
        if (is_word(t, b.word)) return parse_button(run, tok, b);
    if (is_word(t, "DIALOG")) return parse_dialog(run, tok);
    if (is_word(t, "SCRIPT"))
        return parse_block_start(run, tok, res->scripts.size(), DLG_MAX_SCRIPTS, ST_SCRIPT_BEGIN);
    if (is_word(t, "LIST"))
        return parse_block_start(run, tok, res->lists.size(), DLG_MAX_LISTS, ST_LIST_BEGIN);
    if (is_word(t, "PROGRAM"))
        return parse_block_start(run, tok, res->programs.size(), DLG_MAX_PROGRAMS,
                                 ST_PROGRAM_BEGIN);
    return RC_SYNTAX;
}

int parse_begin(parse_run* run, tok_state* tok)
{
    if (!is_word(tok_next(tok, TOK_SEP_CMD), "BEGIN")) return RC_SYNTAX;
    if (!at_end(tok)) return RC_NOT_ALLOWED;
    run->res->state += 1;
    return 0;
}

// Removes blanks only, at both ends; other white space stays. A line of blanks gives an empty
// string.
std::string trimmed(const char* line)
{
    std::string s = line;
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// A LIST item: trimmed, then its double quotes or compound quotes removed.
std::string list_item(const char* line)
{
    std::string s = trimmed(line);
    size_t n = s.size();
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one. For "red car" in quotes, n is 9 and the 7 characters between the quotes are
    // returned.
    if (n >= 2 && s[0] == '"' && s[n - 1] == '"') return s.substr(1, n - 2);
    if (n >= 4 && s[0] == '`' && s[1] == '"' && s[n - 2] == '"' && s[n - 1] == '\'')
        return s.substr(2, n - 4);
    return s;
}

// Lines of SCRIPT, LIST and PROGRAM blocks.
int parse_block_line(parse_run* run, tok_state* tok, const char* line)
{
    // The tokenizer is used only to recognise END and INCLUDE; the stored text comes from the raw
    // line, so its inner spacing and quotes survive.
    dlg_resource* res = run->res;
    const char* t = tok_next(tok, TOK_SEP_CMD);
    if (is_word(t, "END")) {
        // The state still tells which kind of block ends here, so it must be read before it goes
        // back to ST_TOP.
        if (res->state == ST_SCRIPT) res->scripts.push_back(std::move(run->cur_block));
        else if (res->state == ST_LIST) res->lists.push_back(std::move(run->cur_block));
        else res->programs.push_back(std::move(run->cur_block));
        res->state = ST_TOP;
        return 0;
    }
    // Only a PROGRAM block includes files. In a SCRIPT or LIST block, a line that starts with
    // INCLUDE is stored as content.
    if (res->state == ST_PROGRAM && is_word(t, "INCLUDE")) return parse_include(run, tok);
    int limit, cap;
    std::string text;
    if (res->state == ST_SCRIPT) {
        limit = DLG_MAX_SCRIPT_LINES;
        cap = DLG_SCRIPT_LINE_MAX;
        text = trimmed(line);
    } else if (res->state == ST_LIST) {
        limit = DLG_MAX_LIST_ITEMS;
        cap = DLG_LIST_ITEM_MAX;
        text = list_item(line);
    } else {
        limit = DLG_MAX_PROGRAM_LINES;
        cap = DLG_PROGRAM_LINE_MAX;
        text = trimmed(line);
    }
    if ((int)run->cur_block.lines.size() >= limit) return RC_LIMIT_VALUES;
    // Measured after trimming, and for a list item after its quotes are gone, so neither counts
    // towards the limit.
    if ((int)text.size() > cap) return RC_COMMAND_TOO_LONG;
    run->cur_block.lines.push_back(std::move(text));
    return 0;
}

int parse_dialog_line(parse_run* run, tok_state* tok)
{
    dlg_resource* res = run->res;
    const char* t = tok_next(tok, TOK_SEP_CMD);
    if (is_word(t, "END")) {
        res->dialogs.push_back(std::move(run->cur_dialog));
        res->state = ST_TOP;
        return 0;
    }
    // INCLUDE and DEFINE are handled before the control limit, so they still work in a dialog that
    // is already full.
    if (is_word(t, "INCLUDE")) return parse_include(run, tok);
    if (is_word(t, "DEFINE")) return parse_define(run, tok);
    if ((int)run->cur_dialog.controls.size() >= DLG_MAX_CONTROLS) return RC_LIMIT_VALUES;
    int type = dlg_statement_type(t);
    if (!type) return RC_SYNTAX;
    dlg_control c;
    c.type = type;
    // VARNAME and VARLIST share one type code, so the flag is all that keeps them apart later.
    if (is_word(t, "VARNAME")) c.varname = 1;
    int rc = dlg_parse_control(type, tok, &c, define_lookup);
    if (rc) return rc;
    run->cur_dialog.controls.push_back(std::move(c));
    return 0;
}

// The state alone picks the parser. It belongs to the resource and not to a file, so it carries
// over into an included file and back out again.
int handle_line(parse_run* run, tok_state* tok, const char* line)
{
    switch (run->res->state) {
    case ST_VERSION: return parse_version(run, tok);
    case ST_TOP: return parse_top(run, tok);
    case ST_SCRIPT_BEGIN: case ST_LIST_BEGIN: case ST_PROGRAM_BEGIN: case ST_DIALOG_BEGIN:
        return parse_begin(run, tok);
    case ST_SCRIPT: case ST_LIST: case ST_PROGRAM: return parse_block_line(run, tok, line);
    case ST_DIALOG: return parse_dialog_line(run, tok);
    }
    return RC_SYNTAX;
}

// Reads lines from the file on top of the stack until the stack is empty. INCLUDE pushes a file
// during the loop, and its end uncovers the including file, which goes on after its INCLUDE line.
// Every error closes all open files first.
int read_file(parse_run* run, char* line, int cap)
{
    int rc = open_file(run, run->res->fname.c_str(), "dlg");
    if (rc) return rc;
    while (run->nfiles > 0) {
        int eof = 0;
        rc = g_dlg_hooks.file_read(run->files[run->nfiles - 1], line, cap, &eof);
        if (rc) {
            close_all(run);
            return rc;
        }
        if (eof) {
            // The end of a file only pops it. Anything in the line buffer at that moment is not
            // parsed.
            --run->nfiles;
            g_dlg_hooks.file_close(run->files[run->nfiles]);
            continue;
        }
        if (g_set.debug) {
            out_msg_class = OUT_TEXT;
            out_print_text("- ");
            out_print_text(line);
            out_newline();
        }
        const char* p = line;
        while (*p == ' ') ++p;
        // Blank lines and lines starting with "*" are dropped before the state is looked at, so
        // they never become content of a SCRIPT, LIST or PROGRAM block.
        if (!*p || *p == '*') continue;
        tok_state tok;
        tok_begin(&tok, line);
        rc = handle_line(run, &tok, line);
        if (rc) {
            close_all(run);
            return rc;
        }
    }
    // Checked only after the last file has ended, since POSITION may stand anywhere among the
    // top-level statements, in an included file too.
    if (!run->res->pos_seen) return rc_required("position information");
    return 0;
}

}  // namespace

// Exact match in upper case. Several words share a code, such as HLINK with HYPERLINK and BROWSE
// with FILE. Callers take 0 as no control statement.
int dlg_statement_type(const char* w)
{
    static const struct { const char* word; int type; } k[] = {
        {"CHECKBOX", DLG_CHECKBOX}, {"BUTTON", DLG_BUTTON},   {"HLINK", DLG_HLINK},
        {"HYPERLINK", DLG_HLINK},   {"TEXT", DLG_TEXT},       {"RADIO", DLG_RADIO},
        {"GROUPBOX", DLG_GROUPBOX}, {"EDIT", DLG_EDIT},       {"LISTBOX", DLG_LISTBOX},
        {"COMBOBOX", DLG_COMBOBOX}, {"COLOR", DLG_COLOR},     {"VARLIST", DLG_VARLIST},
        {"VARNAME", DLG_VARLIST},   {"SPINNER", DLG_SPINNER}, {"BROWSE", DLG_BROWSE},
        {"FILE", DLG_BROWSE},       {"EXP", DLG_EXP},         {"FRAME", DLG_FRAME},
        {"TEXTBOX", DLG_TEXTBOX},
    };
    if (w[0] == '"') return 0;
    for (const auto& e : k)
        if (!strcmp(e.word, w)) return e.type;
    return 0;
}

// *out is written only when the word is a valid name.
int dlg_read_name(tok_state* tok, std::string* out)
{
    const char* t = tok_next(tok, TOK_SEP_CMD);
    if (!name_ok(t)) return RC_SYNTAX;
    *out = t;
    return 0;
}

// Reads an option's argument as words, plain or quoted, and joins them with single blanks. The
// argument "Save  as" now, with the first two words quoted, gives Save  as now: the blanks inside
// the quotes stay, and it counts as two words. An absent option and a rejected argument both
// return an empty string; for a rejected one the mark is also set to OPT_MATCHED, which
// dlg_options_done then gets to see.
std::string dlg_opt_text(tok_state* tok, parse_ctx* ctx, const char* name, int min, int cap,
                         int max_words)
{
    if (!parse_opt_find(tok, ctx, name, min, 1)) return "";
    // parse_opt_last counts from 1 and opt_marks from 0. The index is taken right after the
    // search, as the variable is global and tells of the latest search only.
    const int index = parse_opt_last - 1;
    // The argument runs from after "(" to the matching ")".
    const char* from = tok->pos;
    if (parse_skip_parens(tok) || !tok->start) {
        ctx->opt_marks[index] = OPT_MATCHED;
        return "";
    }
    std::string arg(from, (size_t)(tok->start - from));
    std::string out;
    int words = 0;
    const char* p = arg.c_str();
    while (true) {
        while (*p == ' ') ++p;
        if (!*p) break;
        std::string piece;
        if (*p == '"') {
            int open = 0;
            const char* end = tok_skip_quote(p, &open);
            if (open) {
                ctx->opt_marks[index] = OPT_MATCHED;
                return "";
            }
            // end lies just past the closing quote. For "abc" in quotes it is 5 after p, and
            // taking off the two quotes leaves 3.
            piece.assign(p + 1, (size_t)(end - p - 2));
            p = end;
        } else if (p[0] == '`' && p[1] == '"') {
            int depth = 0;
            const char* end = tok_skip_compound_quote(p, &depth);
            if (depth) {
                ctx->opt_marks[index] = OPT_MATCHED;
                return "";
            }
            // A compound quote has two characters at each end, hence 2 at the start and 4 in all.
            piece.assign(p + 2, (size_t)(end - p - 4));
            p = end;
        } else {
            const char* end = p;
            while (*end && *end != ' ') ++end;
            piece.assign(p, (size_t)(end - p));
            p = end;
        }
        if (words) out += ' ';
        out += piece;
        ++words;
    }
    // The limits apply to the joined text without its quotes. Text that is too long is rejected
    // whole, not cut.
    if (words > max_words || (int)out.size() > cap) {
        ctx->opt_marks[index] = OPT_MATCHED;
        return "";
    }
    return out;
}

// First of three steps for a statement with options: this call fills ctx, dlg_opt_text then
// fetches each option, and dlg_options_done comes last, when every option the statement knows has
// been asked for.
int dlg_read_options(tok_state* tok, parse_ctx* ctx)
{
    // The option positions point into the line, which outlives the statement.
    return parse_options_only(ctx, tok, tok->pos ? tok->pos : "");
}

int dlg_options_done(tok_state* tok, parse_ctx* ctx) { return parse_opts_unused(tok, ctx); }

// Reads x, y, width and height. A plain number is absolute, a signed one is an offset from the
// same field of the previous position, "@" repeats that field and "." leaves it not given. With a
// previous y of 20, "+15" gives 35, "-5" gives 15 and "40" gives 40.
int dlg_read_position(tok_state* tok, dlg_position* out, const char* (*lookup)(const char*))
{
    int32_t prev[4] = {g_prev.x, g_prev.y, g_prev.w, g_prev.h};
    int32_t v[4];
    for (int i = 0; i < 4; ++i) {
        std::string w = tok_next(tok, k_sep_position);
        if (lookup) {
            // Names are replaced before the word is examined, so a DEFINE may stand for a number,
            // an offset, "." or "@".
            const char* d = lookup(w.c_str());
            if (d) w = d;
        }
        if (w == ".") {
            v[i] = DLG_NOT_GIVEN;
        } else if (w == "@") {
            v[i] = prev[i];
        } else {
            const char* p = w.c_str();
            bool relative = *p == '+' || *p == '-';
            // Only the plus is skipped. The minus stays in the text, so atoll gives a negative
            // number that the addition below takes off.
            if (*p == '+') ++p;
            if (!is_signed_integer(p)) return RC_SYNTAX;
            long long n = atoll(p);
            if (relative) n += prev[i];
            // The sum is made in 64 bits and tested before it is narrowed, so an offset that
            // leaves the 32-bit range is an error and does not wrap.
            if (n < INT32_MIN || n > INT32_MAX) return RC_SYNTAX;
            v[i] = (int32_t)n;
        }
    }
    *out = {v[0], v[1], v[2], v[3]};
    // Reached only when all four words were good. A failed statement leaves both *out and the
    // previous position as they were.
    g_prev = *out;
    return 0;
}

// Sets up one parse, runs read_file and gives back its code. On a failed read the resource is
// released, so the caller must not use what was collected in it.
int dlg_parse_file(dlg_resource* res)
{
    const int cap = kern_line_len > 0 ? kern_line_len : 4096;
    // One byte more than the capacity told to the file hook.
    std::string buffer((size_t)cap + 1, '\0');
    // All three hooks are tested before the resource is touched, so read_file can call them
    // without further checks. This return does not release the resource.
    if (!g_dlg_hooks.file_read || !g_dlg_hooks.file_open || !g_dlg_hooks.file_close)
        return RC_FILE_NOT_FOUND;
    parse_run run = {};
    run.res = res;
    res->state = ST_VERSION;
    // The outer parse is saved and put back, so a parse started within another one has its own
    // DEFINE store and does not leave g_run pointing at a dead local.
    parse_run* outer = g_run;
    g_run = &run;
    int rc = read_file(&run, &buffer[0], cap);
    g_run = outer;
    if (rc) dlg_release_resource(res);
    return rc;
}
