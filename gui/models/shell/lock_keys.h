// The states of the lock keys that the main frame's status bar shows: Caps
// Lock, Num Lock and the Insert key's toggle (overtype). The windowing
// toolkit tells which keys are pressed but not the keyboard's lock states, so
// the states are followed from the key presses: a lock key toggles its state,
// and a typed letter or keypad key shows what the state really is (an upper
// case letter typed without Shift means Caps Lock is on; a digit from the
// keypad means Num Lock is on, a movement key from it that it is off). Until
// a key tells otherwise every state is taken to be off.
#pragma once

// Kinds of key press.
enum {
    LOCKKEY_OTHER = 0,
    LOCKKEY_CAPS_LOCK,  // the Caps Lock key
    LOCKKEY_NUM_LOCK,   // the Num Lock key
    LOCKKEY_INSERT,     // the Insert key (from the keypad: Num Lock is off)
    LOCKKEY_LETTER,     // a key that typed a letter
    LOCKKEY_PAD_DIGIT,  // a keypad key that typed a digit
    LOCKKEY_PAD_MOVE,   // a keypad key that moved (Home, arrows, Delete ...)
};

// The status bar's indicators.
enum {
    STATUS_IND_CAPS = 59137,  // "CAP"
    STATUS_IND_NUM = 59138,   // "NUM"
    STATUS_IND_OVR = 59140,   // "OVR"
};

struct lock_keys {
    bool caps = false;
    bool num = false;
    bool insert = false;  // the Insert key's toggle: overtype
};

// One key press: its kind; for a letter whether Shift was down and whether
// the letter came out upper case; keypad true when the key is on the keypad.
// True when a state changed.
bool lock_keys_press(lock_keys* keys, int kind, bool shift, bool upper, bool keypad);

// An indicator's text: "CAP", "NUM" or "OVR" while its state is on, else an
// empty text (the pane keeps its width).
const char* lock_keys_indicator(const lock_keys& keys, int id);
