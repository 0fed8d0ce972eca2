// Names checked with their error messages.
#include "kernel/output/name_report.h"

#include <cstring>

#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

int reserved_message(const char* text) {
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_print_text(" invalid name (reserved word)");
    out_newline();
    return RC_SYNTAX;
}

}  // namespace

// Does not test the name itself: the caller has already found it bad, so the result is an error
// code even for well-formed text.
int rc_invalid_name(const char* text) {
    if (!text || !*text) {
        out_msg_class = OUT_ERROR;
        out_print_text("nothing found where name expected");
        out_newline();
        return RC_SYNTAX;
    }
    return rc_name_error(text, 1);
}

// With report 0 a bad name gives RC_SYNTAX silently; otherwise the code comes from
// rc_invalid_name, which also tells empty text apart.
int name_check(const char* text, int report) {
    if (name_valid(text)) return 0;
    return report ? rc_invalid_name(text) : RC_SYNTAX;
}

int name_check_reserved(const char* text) {
    return name_is_reserved_name(text) ? reserved_message(text) : 0;
}

int name_is_reserved(const char* text) {
    return name_reserved_rc(text) ? reserved_message(text) : 0;
}

// out needs NAME_MAX_LEN + 1 bytes and must not overlap name, since it is emptied before name is
// measured. A refusal by the final check leaves the prefixed name in out.
int local_macro_name(char* out, const char* name) {
    out[0] = '\0';
    const size_t len = name ? std::strlen(name) : 0;
    if (len == 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("nothing found where local macro name expected");
        out_newline();
        return RC_SYNTAX;
    }
    // The underscore uses one character, so the longest name accepted is NAME_MAX_LEN - 1.
    if (len >= NAME_MAX_LEN) {
        out_msg_class = OUT_ERROR;
        out_print_text("local macro name ");
        out_print_text(name);
        out_print_text(" too long");
        out_newline();
        return RC_SYNTAX;
    }
    out[0] = '_';
    // len + 1 takes the NUL along: "x" becomes "_x".
    std::memcpy(out + 1, name, len + 1);
    return name_check(out, 1);
}

// Nonzero means the name is taken; is_member goes to the lookup and also picks the message's
// wording.
int cls_is_builtin_member(int is_member, const char* name, int report) {
    if (!cls_builtin_member(is_member, name)) return 0;
    if (report) {
        out_msg_class = OUT_ERROR;
        out_print_text(name);
        out_print_text(" invalid ");
        out_print_text(is_member ? "member variable" : "object");
        out_print_text(" identifier");
        out_newline();
    }
    return RC_SYNTAX;
}
