// `_return`: r() results set aside under a name and brought back later.
//
// A held set is a kind-38 object named by the hold name whose value word is
// its slot (0-9); the results themselves are moved into the slot's kinds
// (5691-5760), so holding and restoring move objects instead of copying them.
#pragma once

#include <cstdint>

enum { RETURN_HOLD_SLOTS = 10 };  // sets that can be held at once

// 1 when a set is held under a temporary name; execution frames save it at
// entry and, when it is set at their close, call return_drop_temp_holds.
extern uint8_t return_temp_held;

// Drops every held set whose name is a temporary name made at or after counter.
void return_drop_temp_holds(int32_t counter);
// Drops every held set (and its results).
void return_drop_all_holds();
