// Extended macro functions of files, directories, programs and stored
// objects: dir, sysdir, adosubdir, pwd, environment, tempvar and tempfile,
// properties, permname, constraint, all, and the result lists e(), r(), s().
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/scratch.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/base/convert.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/macro_fn_int.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/cvalue.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/scalars.h"
#include "kernel/system/files/tempnames.h"
#include "platform/fs.h"
#include "kernel/lang/lang_hooks.h"

namespace {

enum {
    DIR_NAME_MAX = 498,       // a directory name must stay below 499 characters
    PATTERN_MAX = 245,        // an `all` pattern must stay below 246 characters
    PERMNAME_MIN = 8,         // least length()
    // Five digits at most. With the shortest length of 8 this leaves room for at least three
    // characters of the suggested name, so the size_t subtraction in mfn_permname cannot wrap
    // below zero.
    PERMNAME_SUFFIX_MAX = 99999,
};

// Names joined by single blanks, stopping at the first that would reach the limit.
struct name_list {
    std::string text;  // the names so far
    size_t cap;        // the macro length limit
    // A false return leaves text as it was, and callers must stop there: a later, shorter name
    // could still fit and leave a gap in the list. The sum must stay below cap so that the ending
    // NUL has room. With cap 10 and text "abc", adding "defgh" gives 3 + 6 = 9 and fits, while
    // "defghi" gives 10 and is refused.
    bool add(const std::string& name)
    {
        size_t need = name.size() + (text.empty() ? 0 : 1);
        if (text.size() + need >= cap) return false;
        if (!text.empty()) text += ' ';
        text += name;
        return true;
    }
};

bool matches(const std::string& name, const std::string& pattern)
{
    return expr_wildcard_match(name.c_str(), (int)name.size(), pattern.c_str(), (int)pattern.size());
}

}  // namespace


// dir "dirname" files|dirs|other "pattern" [, nofail respectcase]
//
// File names on this platform are case-sensitive and listings keep their case,
// so respectcase is accepted and changes nothing. The names are returned in
// ascending byte order, so the result does not depend on the order in which
// the file system happens to list a directory.
int mfn_dir(tok_state* ts, char* out, int cap, int)
{
    std::string dir, pattern;
    int rc = mfn_string(ts, &dir, nullptr);
    if (rc) return rc;
    if (dir.size() > DIR_NAME_MAX) return rc_message(RC_SYNTAX);
    std::string what = tok_next(ts, TOK_SEP_CMD);
    // 1 and 2 are entry kinds and go to path_dir_next_match as they are; 0 selects the loop that
    // takes the remaining kinds.
    int kind;
    if (name_abbrev_match(what.c_str(), "files", 4)) kind = 1;
    else if (name_abbrev_match(what.c_str(), "dirs", 3)) kind = 2;
    else if (what == "other") kind = 0;
    else return rc_message(RC_SYNTAX);
    rc = mfn_string(ts, &pattern, nullptr);
    if (rc) return rc;
    bool nofail = false, respectcase = false;
    const mfn_opt opts[] = {{"nofail", 0, &nofail, nullptr}, {"respectcase", 0, &respectcase, nullptr}};
    rc = mfn_options(ts, opts, 2);
    if (rc) return rc;

    dir_listing d;
    // Opened after all arguments are read, so a syntax error is reported ahead of a missing
    // directory, and no early return for bad arguments has to close the listing.
    if (path_dir_open(dir.c_str(), &d, 1) != 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("directory ");
        out_print_text(dir.c_str());
        out_print_text(" not found");
        out_newline();
        return RC_FILE_NOT_FOUND;
    }
    std::vector<std::string> names;
    dir_entry e;
    if (kind) {
        while (!path_dir_next_match(kind, &e, &d))
            if (matches(e.name, pattern)) names.push_back(e.name);
    } else {
        // Here "other" means an entry that is neither of kind 1 nor of kind 2, so the kind is
        // tested by hand on the unfiltered walk.
        while (path_dir_next(&e, &d) == 0)
            if (e.kind != 1 && e.kind != 2 && matches(e.name, pattern)) names.push_back(e.name);
    }
    // Closed before the result is built, so the return for too many names below holds no open
    // listing.
    path_dir_close(&d);
    std::sort(names.begin(), names.end());

    name_list list{std::string(), (size_t)cap};
    for (const std::string& n : names) {
        // A double quote inside a name would end a plain quoted element early, so such a name gets
        // compound quotes: a b becomes "a b", and a"b becomes `"a"b"'. The added quotes count
        // toward the limit, two characters or four for a name.
        bool dq = n.find('"') != std::string::npos;
        if (list.add(dq ? "`\"" + n + "\"'" : "\"" + n + "\"")) continue;
        // With nofail the names that fit, the lowest in byte order, are returned with code 0.
        // Without it the return comes before mfn_put, so no partial list is written.
        if (nofail) break;
        out_msg_class = OUT_ERROR;
        out_print_text("too many filenames");
        out_newline();
        return RC_TOO_MANY_VALUES;
    }
    mfn_put(out, cap, list.text);
    return 0;
}

int mfn_sysdir(tok_state* ts, char* out, int cap, int)
{
    std::string w = tok_next(ts, " ,");
    // Longer words are refused here so that the snprintf into buf below cannot cut the word.
    if (w.empty() || w.size() >= PATH_BYTES - 1) return rc_message(RC_SYNTAX);
    int rc = mfn_end(ts);
    if (rc) return rc;
    char buf[PATH_BYTES];
    snprintf(buf, sizeof buf, "%s", w.c_str());
    // Works in place: the word goes in through buf and the directory is read back from the same
    // buffer.
    path_sysdir(buf);
    size_t n = strlen(buf);
    // Changes a backslash in the last position only. The test of n keeps an empty result from
    // indexing before the buffer.
    if (n && buf[n - 1] == '\\') buf[n - 1] = '/';
    mfn_put(out, cap, std::string(buf));
    return 0;
}

int mfn_adosubdir(tok_state* ts, char* out, int cap, int)
{
    std::string name;
    int rc = mfn_string(ts, &name, nullptr);
    if (!rc) rc = mfn_end(ts);
    if (rc) return rc;
    char buf[PATH_BYTES];
    // The returned text is copied while buf is still alive, so it may point into buf.
    mfn_put(out, cap, std::string(path_letter_subdir(name.c_str(), buf)));
    return 0;
}

int mfn_pwd(tok_state* ts, char* out, int cap, int)
{
    int rc = mfn_end(ts);
    if (rc) return rc;
    double num = 0;
    const char* text = nullptr;
    // The lookup can give a number or a text. Only the text is used, and a text left null gives an
    // empty result.
    cret_lookup("pwd", &num, &text);
    mfn_put(out, cap, std::string(text ? text : ""));
    return 0;
}

int mfn_environment(tok_state* ts, char* out, int cap, int)
{
    std::string name = tok_next(ts, " ,");
    if (name.empty()) return rc_message(RC_SYNTAX);
    const char* more = tok_next(ts, " ,");
    if (more[0]) return rc_not_allowed(more);
    const char* v = plat_getenv(name.c_str());
    // An unset variable gives an empty result and code 0, the same as a variable set to nothing.
    mfn_put(out, cap, std::string(v ? v : ""));
    return 0;
}

// tempvar (arg 0) and tempfile (arg 1).
int mfn_tempname(tok_state* ts, char* out, int cap, int arg)
{
    int rc = mfn_end(ts);
    if (rc) return rc;
    // A temporary variable name has a fixed greatest length and goes through a small buffer, while
    // a file name is written straight into out under its limit.
    if (arg == 0) {
        char buf[TEMPNAME_LEN + 1];
        file_new_tempname(buf);
        mfn_put(out, cap, std::string(buf));
    } else {
        file_new_tempfile(out, (size_t)cap);
    }
    return 0;
}

// properties cmdname
int mfn_properties(tok_state* ts, char* out, int cap, int)
{
    std::string name = tok_next(ts, TOK_SEP_CMD);
    if (name.empty()) return rc_message(RC_SYNTAX);
    int rc = mfn_end(ts);
    if (rc) return rc;
    // Searched before the program hook, so these commands answer with their fixed properties even
    // when no hook is installed. The names must match in full.
    static const struct {
        const char* cmd;    // built-in estimation command
        const char* props;  // its fixed properties
    } fixed[] = {{"_regress", "svy"}, {"_probit", "svy"}, {"_oprobit", "svy"},
                 {"_logit", "or svy"}, {"_ologit", "or svy"}, {"_mlogit", "rrr svy"}};
    for (const auto& f : fixed)
        if (name == f.cmd) {
            mfn_put(out, cap, std::string(f.props));
            return 0;
        }
    if (!g_lang_hooks.macro_program_properties) return rc_not_found(name.c_str());
    const char* props = nullptr;
    rc = g_lang_hooks.macro_program_properties(name.c_str(), &props);
    if (rc) return rc;
    // The hook must set props whenever it returns 0, since building a string from a null pointer
    // is undefined.
    mfn_put(out, cap, std::string(props));
    return 0;
}

// permname suggested [, length(#)]
int mfn_permname(tok_state* ts, char* out, int cap, int)
{
    std::string name = tok_next(ts, " ,");
    // The comma comes back as a token of its own, so an option list with no name before it is
    // caught here.
    if (name.empty() || name == ",") return rc_message(RC_SYNTAX);
    std::string len_arg;
    bool len_given = false;
    const mfn_opt opts[] = {{"length", 0, &len_given, &len_arg}};
    int rc = mfn_options(ts, opts, 1);
    if (rc) return rc;
    int length = NAME_MAX_LEN;
    // The conversion is tested first, so length is compared only after it was read successfully.
    // Without the option it keeps its default, NAME_MAX_LEN.
    if (len_given &&
        (str_to_int(len_arg.c_str(), &length) != 0 || length < PERMNAME_MIN || length > NAME_MAX_LEN))
        return rc_message(RC_SYNTAX);
    // Cut before the check, so that a suggestion is not refused merely for being too long.
    if (name.size() > NAME_MAX_LEN) name.resize(NAME_MAX_LEN);
    rc = name_check(name.c_str(), 1);
    if (rc) return rc;
    // The name as suggested, cut to the length asked for.
    if (name.size() > (size_t)length) name.resize((size_t)length);
    // With no current dataset there are no variables to clash with, and the first test keeps the
    // lookup from running.
    auto taken = [](const std::string& n) { return ds_current && var_find_exact(n.c_str()) != 0; };
    if (!taken(name)) {
        mfn_put(out, cap, name);
        return 0;
    }
    // The stem gives up characters as the suffix grows, so a candidate stays within length. With
    // length 8 and "response" taken, the candidates run "respons1" to "respons9", then "respon10",
    // and end at "res99999". A short stem stays whole: "abc" gives "abc1".
    for (int k = 1; k <= PERMNAME_SUFFIX_MAX; k++) {
        std::string suffix = std::to_string(k);
        std::string cand = name.substr(0, std::min(name.size(), (size_t)length - suffix.size())) + suffix;
        if (!taken(cand)) {
            mfn_put(out, cap, cand);
            return 0;
        }
    }
    return rc_message(RC_ALREADY_DEFINED);
}

// constraint # | dir: constraints are named objects of their kind, named by
// the number in decimal and holding the text.
int mfn_constraint(tok_state* ts, char* out, int cap, int)
{
    std::string w = tok_next(ts, " ,");
    int rc = mfn_end(ts);
    if (rc) return rc;
    if (w == "dir") {
        std::vector<int> nums;
        char name[NOBJ_NAME_MAX + 1];
        // A null object starts the walk and a null return ends it. Each step also writes the
        // object's name into the buffer, which is where the number is read from.
        for (void* o = nobj_next(nullptr, name, NK_CONSTRAINT, nullptr); o;
             o = nobj_next(o, name, NK_CONSTRAINT, nullptr)) {
            int n = 0;
            if (str_to_int(name, &n) == 0) nums.push_back(n);
        }
        // Sorted as numbers, so 2 comes before 10; sorted as text, 10 would come first.
        std::sort(nums.begin(), nums.end());
        name_list list{std::string(), (size_t)cap};
        // A list that reaches the limit is cut at a whole number, without an error.
        for (int n : nums)
            if (!list.add(std::to_string(n))) break;
        mfn_put(out, cap, list.text);
        return 0;
    }
    int n = 0;
    if (str_to_int(w.c_str(), &n) != 0) return rc_message(RC_SYNTAX);
    // The number is turned back into decimal text because the objects are stored under that
    // spelling, whatever form the conversion accepted.
    void* obj = nobj_find_quiet(std::to_string(n).c_str(), NK_CONSTRAINT);
    // A constraint that does not exist is no error: the code is 0 and out keeps what it held on
    // entry.
    if (obj) mfn_put(out, cap, std::string(static_cast<const char*>(obj)));
    return 0;
}

// all globals|scalars|matrices ["pattern"]; from version 8.2 also
// all numeric scalars and all string scalars.
int mfn_all(tok_state* ts, char* out, int cap, int)
{
    std::string what = tok_next(ts, TOK_SEP_CMD);
    int type_filter = 0;  // 1 numeric scalars only, 2 string scalars only
    // Below version 8.2 these two words fall through to the choice of kind and end as a syntax
    // error.
    if ((what == "numeric" || what == "string") && kern_version >= 820) {
        type_filter = what == "numeric" ? 1 : 2;
        what = tok_next(ts, TOK_SEP_CMD);
        if (what != "scalars") return rc_message(RC_SYNTAX);
    }
    int kind;
    if (what == "globals") kind = NK_GLOBAL;
    else if (what == "scalars") kind = NK_SCALAR;
    else if (what == "matrices") kind = NK_MATRIX;
    else return rc_message(RC_SYNTAX);
    std::string pattern;
    bool has_pattern = false;
    // Looks ahead without consuming anything, because the pattern is optional and mfn_string would
    // report an error when there is no argument.
    const char* p = ts->pos ? ts->pos : "";
    while (*p == ' ') p++;
    if (*p) {
        bool quoted = false;
        int rc = mfn_string(ts, &pattern, &quoted);
        if (rc) return rc;
        // A bare word is refused: the pattern must stand in quotes.
        if (!quoted || pattern.size() > PATTERN_MAX) return rc_message(RC_SYNTAX);
        has_pattern = true;
    }
    int rc = mfn_end(ts);
    if (rc) return rc;
    name_list list{std::string(), (size_t)cap};
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, kind, nullptr); o; o = nobj_next(o, name, kind, nullptr)) {
        if (type_filter) {
            bool is_string = false;
            res_scalar_exists(name, &is_string);
            // Filter 1 skips string scalars and filter 2 skips numeric ones. A filter is set only
            // after the word scalars was seen, so the lookup gets scalar names.
            if (is_string != (type_filter == 2)) continue;
        }
        if (has_pattern && !matches(name, pattern)) continue;
        // The names keep the order of the object walk, unlike those of dir, and a full list is cut
        // without an error.
        if (!list.add(name)) break;
    }
    mfn_put(out, cap, list.text);
    return 0;
}

// e(), r(), s() (arg the letter): (scalars), (macros), (matrices), (functions).
int mfn_results(tok_state* ts, char* out, int cap, int arg)
{
    (void)cap;
    // The letter was already taken as the function word, so what remains is "(", the list word and
    // ")", read as three tokens.
    if (strcmp(tok_next(ts, TOK_SEP_CMD), "(") != 0) return rc_message(RC_SYNTAX);
    std::string what = tok_next(ts, TOK_SEP_CMD);
    if (strcmp(tok_next(ts, TOK_SEP_CMD), ")") != 0) return rc_message(RC_SYNTAX);
    int rc = mfn_end(ts);
    if (rc) return rc;
    int type;
    if (what == "scalars") type = 1;
    else if (what == "macros") type = 2;
    else if (what == "matrices") type = 3;
    else if (what == "functions") type = 4;
    else return rc_message(RC_SYNTAX);
    // The letters r and e are tested, and any other value of arg selects the s() class.
    int cls = arg == 'r' ? RES_TYPE_R : arg == 'e' ? RES_TYPE_E : RES_TYPE_S;
    return res_list_names(type, cls, out);
}
