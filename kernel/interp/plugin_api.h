/* The plugin interface: what a plugin library is compiled against.
 *
 * A plugin exports
 *   int pginit(orvex_plugin_table* table);        called once when defined;
 *                                                 returns the interface version
 *                                                 (major in the low 16 bits,
 *                                                 minor in the high 16 bits)
 *   int orvex_entry(int argc, char** argv);       its name typed as a command
 *   int orvex_call(int argc, char** argv);        `plugin call`
 * and any other entry taking (int, char**) for `plugin xeq`. Each returns the
 * command's return code.
 *
 * The table keeps its slots in the order of the interface's definition; on
 * this 64-bit platform every pointer slot is a pointer wide, so offsets are
 * those of this struct. Variable indexes j count the variables listed on
 * `plugin call` (1-based); dataset positions v count the variables of the
 * dataset (1-based); observations i are 1-based. This header is plain C. */
#ifndef ORVEX_PLUGIN_API_H
#define ORVEX_PLUGIN_API_H

#define ORVEX_PLUGIN_MAJOR 2
#define ORVEX_PLUGIN_MINOR 0
#define ORVEX_PLUGIN_VERSION(major, minor) ((int)(((unsigned)(minor) << 16) | (unsigned)(major)))

#ifdef __cplusplus
extern "C" {
#endif

typedef struct orvex_plugin_table {
    void (*print_markup)(const char* text);       /* QMRK text in the current class */
    void (*print_plain)(const char* text);        /* plain text, braces escaped */
    int (*flush)(void);                           /* flushes output; returns the class */
    void (*set_class)(int cls);                   /* 0 result 1 text 2 input 3 error 4 command */
    int (*read_line)(char* buf, int max);         /* next typed line; 1 when empty */
    int (*poll)(void);                            /* counted poll; pending Break code */
    int (*poll_now)(void);                        /* poll when input waits; Break code */
    char* (*format_number)(char* buf, const char* fmt, double x);  /* buf (64 bytes) */
    char* (*format_grid)(char* fmt, char* buf, double x, int* len); /* returns fmt */
    char* (*next_token)(char* buf, int kind);     /* kind 1 standard, 2 short, 3 no +/- */
    int (*macro_save)(const char* name, const char* value);
    int (*macro_use)(const char* name, char* buf, int size);
    int (*scalar_use)(const char* name, double* out);
    int (*scalar_save)(const char* name, double* value);
    int (*matrix_store)(const char* name, int storage, double* a, int stride, int r1, int r2,
                        int c1, int c2);
    int (*matrix_fetch)(const char* name, int n, double* a);
    void (*matrix_describe)(const char* name, int* out4);
    int (*element0)(const char* name, int row, int col, double* out);
    int matsize;                                  /* refreshed before every call */
    double (*raw_value)(int v, int i);
    double (*checked_value)(int v, int i);
    int (*nobs)(void);
    int (*nvars)(void);
    void* unset;                                  /* always null */
    double missing;                               /* the system missing value . */
    int (*is_missing)(double x);
    int (*var_lookup)(const char* name, int exact);
    int (*is_string)(int v);
    char* (*abbreviate)(char* buf, double width);
    int* break_code;                              /* the pending Break code */
    double (*round)(double x, double unit);
    double (*sqrt)(double x);
    double (*pow)(double x, double y);
    double (*ln)(double x);
    double (*exp)(double x);
    double (*uniform)(void);
    int (*raw_store)(int v, int i, double x);
    int (*store)(int j, int i, double x);
    int (*string_store)(int j, int i, const char* text);
    int (*if_passes)(int i);
    int (*first_obs)(void);
    int (*last_obs)(void);
    int (*nlisted)(void);
    void (*print_error)(const char* text);
    int (*element)(const char* name, int row, int col, double* out);
    int (*element_store)(const char* name, int row, int col, double x);
    int (*element_unchecked)(const char* name, int row, int col, double* out);
    int (*element_store_unchecked)(const char* name, int row, int col, double x);
    int (*value)(int j, int i, double* out);
    int (*value_unchecked)(int j, int i, double* out);
    int (*columns)(const char* name);
    int (*rows)(const char* name);
    int (*scalar_save_value)(const char* name, double x);
    int (*string_value)(int j, int i, char* buf);
} orvex_plugin_table;

typedef int (*orvex_plugin_init_fn)(orvex_plugin_table* table);
typedef int (*orvex_plugin_entry_fn)(int argc, char** argv);

#ifdef __cplusplus
}
#endif

#endif
