// Per-window preference managers: each kind of window keeps its placement,
// fonts, integers, strings, raw bytes and docking layout through one manager
// on its own section, inside the active preference set or in the base section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/models/shell/placement.h"

class CPrefManager {
public:
    explicit CPrefManager(const char* section);
    virtual ~CPrefManager() = default;

    virtual void GetDefaultPlacement(gui_window_placement* out) = 0;
    virtual void LoadPrefs() = 0;
    virtual void SavePrefs() = 0;
    virtual void ResetPrefs() = 0;

    // Values of the active set (the set's section, else the base section).
    virtual int GetInt(const char* name, int def);
    virtual int WriteInt(const char* name, int value);
    virtual std::string GetString(const char* name, const char* def);
    virtual int WriteString(const char* name, const char* value);
    virtual bool GetBinary(const char* name, std::vector<uint8_t>* out);
    virtual int WriteBinary(const char* name, const uint8_t* data, size_t size);
    // The same on the base section, whatever set is active.
    virtual int GetIntBase(const char* name, int def);
    virtual int WriteIntBase(const char* name, int value);
    virtual std::string GetStringBase(const char* name, const char* def);
    virtual int WriteStringBase(const char* name, const char* value);
    virtual bool GetBinaryBase(const char* name, std::vector<uint8_t>* out);
    virtual int WriteBinaryBase(const char* name, const uint8_t* data, size_t size);

    std::string GetSection() const { return section_; }
    std::string GetLayoutName() const { return layout_name_; }
    // The stored "WinPlacement" (exactly 44 bytes, else the default), clamped
    // to the screen, kept as the manager's placement.
    void LoadWindowPlacement(const gui_window_placement& def, gui_window_placement* out,
                             const gui_rect& screen);
    const gui_window_placement& placement() const { return placement_; }
    // Font records as 60-byte values of the active set.
    int SaveFont(const char* name, const uint8_t font[60]);
    bool LoadFont(const char* name, const uint8_t* def, uint8_t font[60]);
    // The docking layout's bytes under the set's layout name, and the default
    // copy under the layout name followed by "_dflt".
    int SaveLayout(const std::vector<uint8_t>& state);
    bool LoadLayout(std::vector<uint8_t>* state);
    int SaveDefaultLayout(const std::vector<uint8_t>& state);
    bool LoadDefaultLayout(std::vector<uint8_t>* state);
    // A list's column state as first built, in the section "SavedDefaults"
    // under the value name prefixed with the manager's section.
    int SaveDefaultReportState(const char* name, const uint8_t* data, size_t size);
    bool LoadDefaultReportState(const char* name, std::vector<uint8_t>* out);
    // Deletes the section of the active set with all it holds.
    void DeleteSection();
    // Copies between the active set and the base section (nothing with no set active).
    void CopySectionFromSet();
    void CopySectionToSet();
    void CopyLayoutFromSet();
    void CopyLayoutToSet();

protected:
    std::string set_section() const;  // the section inside the active set
    std::string set_layout() const;   // the layout's section inside the active set

private:
    gui_window_placement placement_{};
    std::string section_;
    std::string layout_name_;
    std::string layouts_section_;
};

// The main window's manager, section "OrvexWindow": its LoadPrefs and
// SavePrefs are those of the Properties, Variables and Review panes, which
// register them (each may be null) when they are built.
class CMainPrefManager : public CPrefManager {
public:
    CMainPrefManager();
    void GetDefaultPlacement(gui_window_placement* out) override;
    void LoadPrefs() override;
    void SavePrefs() override;
    void ResetPrefs() override;
};
enum { GUI_MAIN_PANE_PROPERTIES = 0, GUI_MAIN_PANE_VARIABLES = 1, GUI_MAIN_PANE_REVIEW = 2 };
// A pane's preference routines (load, save), called by the main manager.
void gui_main_prefs_register(int pane, void (*load)(CPrefManager*), void (*save)(CPrefManager*));
CMainPrefManager* gui_main_pref_manager();
