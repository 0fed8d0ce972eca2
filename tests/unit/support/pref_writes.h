// Counts the writes of the preference file while it lives: each write puts a
// finished temporary file in place by renaming it over the file, and the
// counter sees the renames through the operating-system table.
#pragma once

#include <string>

#include "platform/os.h"
#include "platform/prefs.h"

class pref_write_counter {
public:
    pref_write_counter() : below_(plat_os_current()), table_(*below_), path_(pref_file_path())
    {
        table_.rename = counted_rename;
        self_ = this;
        plat_os_in_force = &table_;
    }
    ~pref_write_counter()
    {
        plat_os_in_force = below_;
        self_ = nullptr;
    }
    pref_write_counter(const pref_write_counter&) = delete;
    pref_write_counter& operator=(const pref_write_counter&) = delete;
    long writes() const { return writes_; }

private:
    static int counted_rename(const char* from, const char* to)
    {
        const int rc = self_->below_->rename(from, to);
        if (rc == 0 && self_->path_ == to) self_->writes_++;
        return rc;
    }
    static inline pref_write_counter* self_ = nullptr;
    const plat_os* below_;
    plat_os table_;
    std::string path_;
    long writes_ = 0;
};
