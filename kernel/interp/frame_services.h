// Services of subsystems this build does not have, as execution frames,
// programs, `exit` and `discard` call them: the class system, graphs,
// dialogs, sersets and the Vima library store. Each is a hook that its
// subsystem sets in kern_wire_hooks() once it is built; while one is null its
// caller does what the subsystem's absence means: there is nothing of it to
// save, release, close or clear, and `class exit` with a class value is
// refused as not available.
#pragma once

#include <cstdint>

