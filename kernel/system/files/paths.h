// Paths: joining, splitting, making absolute and extensions; the search for
// files along the ado-path; the system directories and `sysdir`; directory
// probes and locks; directory listings. '/' separates directories.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum {
    PATH_MAX_LEN = 4096,        // buffer that callers give the searches (results stay below 500)
    PATH_BYTES = 500,           // working buffer of one path: at most 499 characters
    PATH_ABSOLUTE_MAX = 498,    // characters of a name made absolute
    PATH_ADO_TEXT_MAX = 5400,   // characters of S_ADO that are used
    PATH_ADO_ENTRY_MAX = 464,   // an entry plus the extension asked for must stay within this
    PATH_SYSDIR_MAX = 498,      // characters of a system directory
    PATH_PROBE_MAX = 499,       // probe files empty1 .. empty499
    PATH_BCAL_MAX = 1024,       // business calendars found at most
    PATH_BCAL_PER_DIR = 1023,   // calendars taken from one directory listing
    PATH_BCAL_NAME = 33,        // bytes of one calendar name slot
    SYSDIR_MARKER_RELEASE = 120 // the marker isorvex.120 of the system directory
};

// Address of the project's web site as messages name it; nothing connects to it.
extern const char PATH_SITE_ADDRESS[];
// Addresses of the project's services are preferences of the section
// "Sites" (download, journal, bulletin, search, update, updatedir, news,
// faq), all empty until the user sets them: no address is built in.
// True with the address in *out when the key is set and not empty.
bool path_site_address(const char* key, std::string* out);

// ---- path arithmetic ----
// Joins a directory and a name into out (which may be dir's own buffer); returns out.
char* path_join(char* out, const char* dir, const char* name);
// Splits a path into its last component and its directory (either output may be null).
void path_split(char* last, char* dir, const char* path);
// Where the last component of a path begins.
const char* path_name_start(const char* path);
// Makes a path absolute from the current directory, in place ("~/" is the home directory).
char* path_absolute(char* path);
// Makes a name absolute in place (a buffer of PATH_ABSOLUTE_MAX + 1 bytes at
// least): a name from the root, from the home directory ("~/") or a URL stays;
// otherwise the `prefix` directory, when one is set, or else the current
// directory goes in front. Cut to PATH_ABSOLUTE_MAX characters.
char* path_make_absolute(char* name);
// Makes a name (a buffer of size bytes) absolute by path_make_absolute and
// appends "." and ext when its last component has no extension (and there is
// room for it).
void path_add_ext(char* name, size_t size, const char* ext);
// The current directory with a trailing '/' (empty when it cannot be read).
char* path_cwd(char* out);
bool path_is_url(const char* text);
// A URL, or a path from the root (or the home directory).
bool path_is_rooted(const char* text);
// The extension (with its dot) within the last n characters of name, or empty.
void path_extension(const char* name, char* out, int n);
char* path_strip_extension(char* name);
// The letter subdirectory of the ado tree for a file: its first letter, or "style".
char* path_letter_subdir(const char* name, char* out);
bool path_is_text_kind(const char* name);
bool path_is_ado_kind(const char* name);
// The empty word, "with", "using", "if", "in", "%", "=" or ",".
bool path_is_reserved_word(const char* word);
// The word ORVEX (alone or before "/rest") becomes the update server's
// address (the "update" site), in place; unchanged while that is not set.
char* path_site_alias(char* name);
bool path_file_exists(const char* name);

// ---- the ado-path ----
// The ado-path that start-up gives the global macro S_ADO when the
// environment variable S_ADO does not name one.
inline constexpr char PATH_ADOPATH_DEFAULT[] = "UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE";
// The ado-path text: the global macro S_ADO; empty when the macro is dropped.
std::string path_adopath_text();
// Finds base[.ext] along the ado-path, in each directory and then its letter
// subdirectory; the n-th match (n <= 1: the first; n < 0: the first in a
// system directory). True with the absolute path in out.
bool path_find_on_adopath(char* out, const char* base, const char* ext, int n);
// The directories of the ado-path in order (absolute, with a trailing '/');
// entries that stand for no directory are left out and an entry of 500 or
// more characters ends the list.
std::vector<std::string> path_adopath_dirs();
// Finds base.qvhlp or base.hlp along the ado-path.
bool path_find_help(const char* base, char* out);
// Finds a name directly in the ado-path directories (no letter subdirectories);
// the name buffer (PATH_BYTES at least) receives the path.
bool path_find_on_adopath_flat(char* name);
// Finds a file: the ORVEX directory (when asked, for a plain name), the name
// made absolute, each PATH directory, the home directory and the ORVEX
// directory; the name buffer (PATH_BYTES at least) receives the path.
bool file_search(char* name, int orvex_first);
// The start-up files: a plain name is searched as file_search does with the
// ORVEX directory first when asked; another name is tried as written.
bool path_find_startup_file(char* name, int sysdir_first);
// Business calendars (.qvbcal) along the ado-path: sorted, without repeats.
int path_find_bcal_files(char (*names)[PATH_BCAL_NAME]);

// ---- system directories ----
// Finds the system directory: 0 found, 2 marker missing, other nonzero not found.
int kern_find_system_dir();
// The system directory (with a trailing '/'); empty before it is found.
const char* path_system_dir();
// The program's own directory, set from argv[0] at start-up.
void path_set_program_dir(const char* argv0);
const char* path_program_dir();
// Sets the system directories from the system directory and the home directory.
void path_sysdirs_init();
// The directory of a codeword (ORVEX, UPDATES, BASE, SITE, PLUS, PERSONAL,
// OLDPLACE, OTBPLUS); null for any other word.
const char* path_sysdir_get(const char* codeword);
// Sets a codeword's directory (ORVEX included; sysdir refuses ORVEX itself).
bool path_sysdir_set(const char* codeword, const char* dir);
// The seven codewords in the order `sysdir` lists them.
const char* const* path_sysdir_words(int* count);
// Translates an ado-path entry in place (PATH_BYTES buffer): a codeword becomes
// its directory; any other non-empty entry gets a trailing '/'.
char* path_sysdir(char* entry);

// ---- probes and locks ----
int path_dir_writable(const char* dir, int loud);
int path_lock_dir(const char* dir, int create);
int path_unlock_dir(const char* dir);

// ---- directory listings ----
struct plat_dir;
// One listing in progress.
struct dir_listing {
    plat_dir* handle;          // the system's listing, null when closed
    bool open;                 // the listing is open
    bool keep_case;            // names keep their case (always on this platform)
    bool first_pending;        // the first entry has not been handed out yet
    char first_name[PATH_BYTES];  // the pending first entry's name
    int first_kind;            // its kind
};
// One directory entry.
struct dir_entry {
    char name[PATH_BYTES];     // the entry's name
    int kind;                  // 1 file, 2 directory, 0 after the end
};
int path_dir_open(const char* dir, dir_listing* d, int keep_case);
int path_dir_next(dir_entry* e, dir_listing* d);
bool path_dir_next_match(int kind, dir_entry* e, dir_listing* d);
void path_dir_close(dir_listing* d);
bool path_dir_exists(const char* dir);
