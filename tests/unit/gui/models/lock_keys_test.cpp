// The status bar's lock-key states followed from key presses.
#include <gtest/gtest.h>

#include <string>

#include "gui/models/shell/lock_keys.h"

namespace {

// Plays one series of key presses into a single lock_keys value and, after each press, compares
// both the returned changed flag and the text of the three indicators. The rows share that one
// state, so adding, removing or moving a row alters what the later rows must expect.
struct press {
    int kind;
    bool shift, upper, keypad;
};

// Joins the three indicators with bars so that one string compare checks them all; Num Lock alone
// gives "|NUM|".
std::string shown(const lock_keys& k)
{
    return std::string(lock_keys_indicator(k, STATUS_IND_CAPS)) + "|" +
           lock_keys_indicator(k, STATUS_IND_NUM) + "|" + lock_keys_indicator(k, STATUS_IND_OVR);
}

TEST(LockKeys, PressesToggleAndTypedKeysCorrectTheStates)
{
    struct row {
        const char* what;
        press p;
        bool changed;
        const char* after;
    };
    // One sequence, each row after the ones above it.
    const row rows[] = {
        {"start: all off", {LOCKKEY_OTHER, false, false, false}, false, "||"},
        {"Caps Lock toggles on", {LOCKKEY_CAPS_LOCK, false, false, false}, true, "CAP||"},
        {"upper case without Shift agrees", {LOCKKEY_LETTER, false, true, false}, false, "CAP||"},
        {"lower case with Shift agrees", {LOCKKEY_LETTER, true, false, false}, false, "CAP||"},
        {"lower case without Shift: off", {LOCKKEY_LETTER, false, false, false}, true, "||"},
        {"upper case with Shift: still off", {LOCKKEY_LETTER, true, true, false}, false, "||"},
        {"Num Lock toggles on", {LOCKKEY_NUM_LOCK, false, false, false}, true, "|NUM|"},
        {"Insert toggles overtype", {LOCKKEY_INSERT, false, false, false}, true, "|NUM|OVR"},
        {"keypad Insert: overtype off, Num Lock off", {LOCKKEY_INSERT, false, false, true}, true, "||"},
        {"keypad digit: Num Lock on", {LOCKKEY_PAD_DIGIT, false, false, true}, true, "|NUM|"},
        {"keypad movement: Num Lock off", {LOCKKEY_PAD_MOVE, false, false, true}, true, "||"},
        {"Insert again: overtype on", {LOCKKEY_INSERT, false, false, false}, true, "||OVR"},
        {"another key changes nothing", {LOCKKEY_OTHER, true, true, true}, false, "||OVR"},
    };
    // Declared outside the loop so that each press starts from the state the row before it left.
    // The first row relies on a new value having all three states off.
    lock_keys k;
    for (const row& r : rows) {
        EXPECT_EQ(lock_keys_press(&k, r.p.kind, r.p.shift, r.p.upper, r.p.keypad), r.changed)
            << r.what;
        EXPECT_EQ(shown(k), r.after) << r.what;
    }
    // Overtype is still on here, so the empty text comes from the id and not from the state.
    // EXPECT_STREQ tells null from "", so the result must be an empty string.
    EXPECT_STREQ(lock_keys_indicator(k, 32779), "") << "not an indicator";
}

}  // namespace
