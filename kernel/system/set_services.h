// Services of other subsystems that the settings call and whose owners have
// not published them yet. Each has a weak stand-in in set_services_pending.cpp
// that gives the owner's "nothing there" answer (or, where noted, a plain
// version of the documented behaviour); the owner's real definition overrides
// it at link time.
#pragma once

// Interpreter: the paths of the system and user profiles run at start-up
// (empty when none ran), for the frozen-setting message.
const char* kern_sysprofile_path();
const char* kern_profile_path();
// Interpreter: clears the state that `discard` clears (before `set maxvar`).
void kern_discard_state();

// Random-number generator (expression subsystem): seeds it; restores it from a
// state text beginning with "X" (true when the text is not a valid state);
// writes its state as "X" and hexadecimal digits (out holds 1024 bytes).
void rng_set_seed(int seed);
bool rng_parse_state(const char* text);
void rng_state_string(char* out);
// The version (times 100) whose generator is in force (c(version_rng)).
int rng_version();

// Vima: a flag that Vima code is running; whether Vima holds objects; whether
// and how it can drop them; the rebuild of the library index.
bool vima_running();
bool vima_has_objects();
bool vima_idle_cleanup_possible();
void vima_idle_cleanup();
void vlib_build_index();

// Foreign data: the Haver settings' path checks (0, or 601 after the message,
// the path emptied).
int haver_check_dir(char* path);
int haver_check_dll_path(char* path);

// Graphs: the next value of the jitter generator (c(jitterseed)).
int gr_random_pattern();
