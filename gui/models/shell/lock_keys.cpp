// The lock keys' states followed from the key presses.
#include "gui/models/shell/lock_keys.h"

namespace {

bool set(bool* state, bool on)
{
    if (*state == on) return false;
    *state = on;
    return true;
}

}  // namespace

bool lock_keys_press(lock_keys* keys, int kind, bool shift, bool upper, bool keypad)
{
    switch (kind) {
    case LOCKKEY_CAPS_LOCK: return set(&keys->caps, !keys->caps);
    case LOCKKEY_NUM_LOCK: return set(&keys->num, !keys->num);
    case LOCKKEY_INSERT: {
        bool changed = set(&keys->insert, !keys->insert);
        // The keypad gives Insert only while Num Lock is off.
        if (keypad) changed = set(&keys->num, false) || changed;
        return changed;
    }
    // Shift turns the case over; Caps Lock turns it over again.
    case LOCKKEY_LETTER: return set(&keys->caps, upper != shift);
    case LOCKKEY_PAD_DIGIT: return set(&keys->num, true);
    case LOCKKEY_PAD_MOVE: return set(&keys->num, false);
    default: return false;
    }
}

const char* lock_keys_indicator(const lock_keys& keys, int id)
{
    switch (id) {
    case STATUS_IND_CAPS: return keys.caps ? "CAP" : "";
    case STATUS_IND_NUM: return keys.num ? "NUM" : "";
    case STATUS_IND_OVR: return keys.insert ? "OVR" : "";
    default: return "";
    }
}
