// The type-ahead ring: every window, menu, dialog and the automation server
// hands command text to the interpreter by pushing bytes here, and the line
// reader takes them out. A command line is its text followed by CR; a line
// that starts with the byte 0xFF runs without echo and without a Review entry.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    RING_CR = 13,          // ends a queued command line
    RING_HIDDEN = 0xFF,    // first byte of a line run without echo
    RING_FKEY = 6,         // followed by '1'-'9' or '0': function key F1-F10
};

struct keystroke_queue {
    unsigned char* buffer;  // the ring's storage (kernel allocator, "keyio")
    uint32_t capacity;      // bytes of buffer: the command-line limit plus one
    uint32_t read;          // position of the next byte to take
    uint32_t write;         // position at which the next byte is stored
};
extern keystroke_queue g_ring;

// Flags of the single-key waits (the --more-- wait, the attention wait).
struct key_wait_state {
    uint8_t key_wait;          // 1 while a single-key wait is in progress
    uint8_t wait_interrupted;  // set when text arrives during a key wait: the wait returns 32
    uint8_t waiting_input;     // 1 while the reader waits for the ring to fill
    uint8_t title_reset;       // a wait in the title bar put the base title back (the dataset's name returns at the next prompt)
    uint8_t title_released;    // set when the user restores the minimised main window: a wait in the title ends (32)
};
extern key_wait_state g_key_wait;

// Allocates the ring for the command-line length in force (maxvar) and empties
// it: 0, or 1 when the memory was refused (nothing is left allocated).
int gui_queue_alloc();
// Releases the ring.
void gui_queue_free();
// Empties the ring.
void gui_queue_clear();
// Bytes queued, and the room left for more.
uint32_t gui_queue_count();
uint32_t gui_queue_room();
bool gui_queue_empty();
// Takes the next byte; -1 when the ring is empty.
int gui_queue_take();
// True when the text can be queued as one command line: it holds no byte
// that would make it more than one, neither CR nor LF (which end a line) nor
// the function-key byte (whose macro may end one).
bool gui_queue_line_ok(const char* text);
// Pushes a block of bytes whole, or nothing with one beep when they do not
// all fit: a command must never be stored in part, or its first half would
// run when the next line's CR arrives.
bool gui_queue_push_bytes(const unsigned char* bytes, size_t n);
