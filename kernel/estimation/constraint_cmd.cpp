// The `constraint` command: define, dir, list, drop, free and get over the
// store of numbered constraint texts.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/constraint.h"
#include "kernel/estimation/est_results.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/numlist_expand.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

// The rest of the command line (consumed).
std::string rest_of_line()
{
    std::string s = g_tok.pos ? g_tok.pos : "";
    // Moves the position to the terminator, so nothing on the line is left for a later read. The
    // text was copied first because it starts at the old position.
    if (g_tok.pos) g_tok.pos += std::strlen(g_tok.pos);
    return s;
}

// Strips blanks only at the two ends; a text made up of blanks becomes empty, which callers treat
// like a missing argument.
std::string trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The numbers of a numlist, or every number when the text is empty or _all.
int numbers_of(const std::string& text, std::vector<int>* out, bool* all)
{
    const std::string t = trimmed(text);
    *all = t.empty() || t == "_all";
    // The vector stays untouched in this case: what "all" means is left to the caller, and listing
    // and dropping treat it differently.
    if (*all) return 0;
    std::vector<int> v(CNS_LIST_MAX);
    int n = 0;
    tok_state tok;
    const int rc = numlist_ints(t.c_str(), v.data(), &tok, &n);
    if (rc) return rc;
    out->assign(v.begin(), v.begin() + n);
    return 0;
}

// "   12:  text" for each defined number.
int list_constraints(const std::string& args)
{
    std::vector<int> numbers;
    bool all = false;
    int rc = numbers_of(args, &numbers, &all);
    if (rc) return rc;
    // Tries each possible number in ascending order; undefined ones are skipped in the loop below,
    // so the listing comes out sorted.
    if (all)
        for (int n = 1; n <= CNS_NUMBER_MAX; n++) numbers.push_back(n);
    for (int n : numbers) {
        // Checked before each line, so a Break stops a long listing between constraints and
        // returns 1.
        if (g_break.pending) return 1;
        const char* text = cns_text(n);
        if (!text) continue;
        const uint8_t saved = out_msg_class;
        out_msg_class = OUT_TEXT;
        out_printf("%6d:  ", n);
        out_msg_class = OUT_RESULT;
        out_print_text(text);
        out_print_text("\n");
        out_msg_class = saved;
    }
    return 0;
}

int drop_constraints(const std::string& args)
{
    // The whole store is dropped only on an explicit _all.
    if (trimmed(args) == "_all") {
        cns_drop(0);
        return 0;
    }
    std::vector<int> numbers;
    bool all = false;
    int rc = numbers_of(args, &numbers, &all);
    // Since _all was handled above, the flag here means that no numbers were given; the command
    // then succeeds and drops nothing.
    if (rc || all) return rc;
    for (int n : numbers) cns_drop(n);
    return 0;
}

int define_constraint(const std::string& word, const std::string& rest)
{
    if (parse_is_integer(word.c_str()) != NUM_SHAPE_OK) return rc_message(RC_SYNTAX);
    const long n = std::strtol(word.c_str(), nullptr, 10);
    // The length test bounds the word independently of its converted value, so "001999" is refused
    // although it converts to 1999. A negative number such as "-5" fails the lower limit.
    if (word.size() > 5 || n < 1 || n > CNS_NUMBER_MAX) {
        out_qmrkf("{err}constraint number must be between 1 and %d\n", CNS_NUMBER_MAX);
        return RC_SYNTAX;
    }
    const size_t a = rest.find_first_not_of(' ');
    // Only leading blanks are removed; an all-blank rest becomes an empty text, which makes
    // cns_define drop the constraint.
    const std::string text = a == std::string::npos ? "" : rest.substr(a);
    if (!text.empty() && text[0] == '"') return rc_message(RC_SYNTAX);
    if ((long)text.size() >= mem_macro_limit()) return rc_message(RC_SYNTAX);
    return cns_define((int)n, text.c_str());
}

int free_constraint()
{
    res_clear_r();
    est_legacy_clear();
    // Searches downward, so an empty store yields 1999, and 1998 is returned once 1999 is taken.
    for (int n = CNS_NUMBER_MAX; n >= 1; n--) {
        if (cns_text(n)) continue;
        char num[16];
        std::snprintf(num, sizeof num, "%d", n);
        return res_set_r_macro("free", num, RES_VISIBLE);
    }
    out_qmrkf("{err}no free constraints\n");
    return RC_LIMIT;
}

int get_constraint(const std::string& args)
{
    res_clear_r();
    est_legacy_clear();
    const std::string t = trimmed(args);
    // Exactly one integer is accepted; an inner blank would mean a second word.
    if (t.empty() || t.find(' ') != std::string::npos || parse_is_integer(t.c_str()) != NUM_SHAPE_OK)
        return rc_message(RC_SYNTAX);
    const long n = std::strtol(t.c_str(), nullptr, 10);
    if (t.size() > 5 || n < 1 || n > CNS_LIST_MAX) return rc_message(RC_SYNTAX);
    const char* text = cns_text((int)n);
    int rc = 0;
    if (text) rc = res_set_r_macro("contents", text, RES_VISIBLE);
    // An undefined number is not an error: r(defined) is 0 and r(contents) is not set. The scalar
    // is skipped if storing the text failed, so that code reaches the caller.
    if (!rc) rc = res_set_r_scalar(text ? 1 : 0, "defined", RES_VISIBLE);
    return rc;
}

}  // namespace

int est_cmd_constraint(int)
{
    char word[TOK_MAX + 1];
    std::snprintf(word, sizeof word, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    // Taken before the subcommand is examined, so the line is consumed whichever branch runs,
    // including the errors.
    const std::string rest = rest_of_line();
    if (!word[0]) return rc_message(RC_SYNTAX);
    // A leading digit or sign is the short form of define. Signs are let in here so that "-5" gets
    // the range message rather than a plain syntax error.
    if ((word[0] >= '0' && word[0] <= '9') || word[0] == '-' || word[0] == '+')
        return define_constraint(word, rest);
    if (name_abbrev_match(word, "define", 2)) {
        const std::string r = trimmed(rest);
        const size_t sp = r.find(' ');
        // Splits at the first blank: "3 x1 = x2" gives the number "3" and the text " x1 = x2".
        // Without a blank the whole argument is the number and the text is empty, which drops that
        // constraint.
        return define_constraint(r.substr(0, sp), sp == std::string::npos ? "" : r.substr(sp));
    }
    if (name_abbrev_match(word, "dir", 1) || name_abbrev_match(word, "list", 1)) return list_constraints(rest);
    // The minimum length of 4 demands the full word, so a short "d" falls to the listing above and
    // cannot delete anything.
    if (name_abbrev_match(word, "drop", 4)) return drop_constraints(rest);
    if (name_abbrev_match(word, "free", 4)) {
        if (!trimmed(rest).empty()) return rc_message(RC_SYNTAX);
        return free_constraint();
    }
    if (name_abbrev_match(word, "get", 3)) return get_constraint(rest);
    return rc_message(RC_SYNTAX);
}
