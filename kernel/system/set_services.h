// Services of other subsystems that the settings call. Those of subsystems
// this build does not have are hooks (set_services.cpp) whose null default
// gives the owner's "nothing there" answer, or plain functions that do what
// the owner documents.
#pragma once

// Interpreter: the paths of the system and user profiles run at start-up
// (empty when none ran), for the frozen-setting message.
const char* kern_sysprofile_path();
const char* kern_profile_path();
// Records a profile as run (the interpreter, as it runs it at start-up).
void kern_note_profile_ran(bool system, const char* path);

// Random-number generator (expression subsystem): seeds it; restores it from a
// state text beginning with "X" (true when the text is not a valid state);
// writes its state as "X" and hexadecimal digits (out holds 1024 bytes).
void rng_set_seed(int seed);
bool rng_parse_state(const char* text);
void rng_state_string(char* out);
// The version (times 100) whose generator is in force (c(version_rng)).
int rng_version();

// The jitter generator's next value: the graph layer's, or the sequence kept here.
int set_jitter_next();
