// Preference store: sections and keys in a 0600 text file, replaced atomically.
#pragma once

#include <string>
#include <vector>

// Path of the preference file ($XDG_CONFIG_HOME/orvex/orvex12.prefs).
std::string pref_file_path();
// Reads a value; returns false (and leaves out as def) when absent.
bool pref_get(const char* section, const char* key, std::string* out);
// Writes or deletes (value null) a value; false when the file could not be written.
// The file is rewritten only when the store's content changed; inside a batch the
// write waits for the batch's end and the call returns true.
bool pref_set(const char* section, const char* key, const char* value);
// A batch gathers many pref_set calls into one write of the file. Batches nest;
// the outermost pref_batch_end writes, once, when a value changed, and returns
// false when that write failed.
void pref_batch_begin();
bool pref_batch_end();
// A batch for the length of a scope: a burst of saves (a window's, the
// exit's) is one write of the file. end() closes it early and tells whether
// that write went through.
class pref_batch {
public:
    pref_batch() { pref_batch_begin(); }
    ~pref_batch()
    {
        if (open_) pref_batch_end();
    }
    pref_batch(const pref_batch&) = delete;
    pref_batch& operator=(const pref_batch&) = delete;
    bool end()
    {
        if (!open_) return true;
        open_ = false;
        return pref_batch_end();
    }

private:
    bool open_ = true;
};
// Names of all sections that hold a value.
std::vector<std::string> pref_sections();
// Names of the values of one section, in order.
std::vector<std::string> pref_section_keys(const char* section);
// Removes every value of a section: false when the file could not be written.
bool pref_delete_section(const char* section);
// Reads a value from another preference file of the same format (the
// machine-wide one); false when the file, section or key is missing.
bool pref_get_from(const std::string& file, const char* section, const char* key,
                   std::string* out);
// A write waits for another running copy's lock at most PREF_LOCK_STEPS
// steps of PREF_LOCK_STEP_MS (3 s), and stop, when set (the kernel's poll:
// true on Break), may end the wait at each step.
enum { PREF_LOCK_STEP_MS = 50, PREF_LOCK_STEPS = 60 };
void pref_on_lock_wait(bool (*stop)());
// Whether the last write that failed failed because another running copy
// held the lock past the wait (or Break ended it): the changes stay in the
// store for this run and go to the file with its next write.
bool pref_last_write_locked_out();
// Forgets the cached content (tests point XDG_CONFIG_HOME elsewhere).
void pref_reload();
