/* A stand-in for the Haver client library: it exports the twelve entries
 * the system binds and serves series from a small text database of the
 * test's own. Built for the tests only, never installed. Compiled with
 * FAKE_HAVER_NO_MERGE it lacks DLXSetMergeData.
 *
 * Database file, one record per line ('#' starts a comment):
 *   series NAME FREQ FIRST LAST STAMP MAGNITUDE PRECISION DIFTYPE AGGTYPE RC
 *   text DATATYPE|GROUP|SRCCODE|GEO1|GEO2|DESCRIPTION|SOURCE|SRCDESC
 *   values V1 V2 ...        (1e9 is "not available"; may repeat)
 * RC is returned by the data calls (0 normal; 1, 2, 3 forced failures).
 * STAMP is seconds since 1 January 1970; a negative stamp fails to convert. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAXSER 64
#define MAXVAL 25000

typedef struct {
    char name[64];
    int freq, first, last, stamp, mag, prec, dif, agg, rc;
    char text[8][128];
    int nval;
    double val[MAXVAL];
} series;

static series g_ser[MAXSER];
static int g_nser = -1; /* -1: no database open */

static const int text_off[8] = {48, 56, 60, 66, 74, 82, 164, 174};
static const int text_wid[8] = {8, 4, 6, 8, 8, 82, 10, 70};

static void put_int(unsigned char* r, int off, int v)
{
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; i++) r[off + i] = (unsigned char)(u >> (8 * i));
}

/* A text copied into its field; a text of the full width has no NUL. */
static void put_text(unsigned char* r, int off, int wid, const char* s)
{
    size_t n = strlen(s);
    if (n > (size_t)wid) n = (size_t)wid;
    memset(r + off, 0, (size_t)wid);
    memcpy(r + off, s, n);
}

static void fill(const series* s, unsigned char* r)
{
    memset(r, 0x55, 244); /* bytes the reader must not rely on */
    put_text(r, 0, 12, "");
    memcpy(r, s->name, strlen(s->name) < 11 ? strlen(s->name) : 11);
    put_int(r, 12, s->first);
    put_int(r, 16, s->last);
    put_int(r, 20, s->nval);
    put_int(r, 24, s->freq);
    put_int(r, 28, s->stamp);
    put_int(r, 32, s->mag);
    put_int(r, 36, s->prec);
    put_int(r, 40, s->dif);
    put_int(r, 44, s->agg);
    for (int i = 0; i < 8; i++) put_text(r, text_off[i], text_wid[i], s->text[i]);
}

static series* find(const char* name)
{
    for (int i = 0; i < g_nser; i++)
        if (strcmp(g_ser[i].name, name) == 0) return &g_ser[i];
    return NULL;
}

/* Days since 1 January 1970 of a civil date. */
static long days_civil(long y, long m, long d)
{
    y -= m <= 2;
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

static void civil(long z, long* y, long* m, long* d)
{
    z += 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp + (mp < 10 ? 3 : -9);
    *y = yoe + era * 400 + (*m <= 2);
}

/* The first day of the period of a code at a frequency. */
static long code_day(int freq, int code)
{
    switch (freq / 10) {
    case 1: return days_civil(code + 1900, 1, 1);
    case 3: return days_civil(code / 10 + 1900, 3 * (code % 10) - 2, 1);
    case 4: return days_civil(code / 100 + 1900, code % 100, 1);
    default: return days_civil(code / 10000 + 1900, code / 100 % 100, code % 100);
    }
}

/* The period a day falls in at a frequency, as a number that increases by
 * one a period (days for weekly and daily). */
static long period_of(int freq, long day)
{
    long y, m, d;
    civil(day, &y, &m, &d);
    switch (freq / 10) {
    case 1: return y;
    case 3: return y * 4 + (m - 1) / 3;
    case 4: return y * 12 + m - 1;
    default: return day;
    }
}

/* The day of value i+1 given the day of value i. */
static long next_day(int freq, long day)
{
    long y, m, d;
    civil(day, &y, &m, &d);
    switch (freq / 10) {
    case 1: return days_civil(y + 1, 1, 1);
    case 3: return m >= 10 ? days_civil(y + 1, 1, 1) : days_civil(y, m + 3, 1);
    case 4: return m == 12 ? days_civil(y + 1, 1, 1) : days_civil(y, m + 1, 1);
    case 5: return day + 7;
    default: {
        long w = ((day % 7) + 7 + 4) % 7; /* 0 Sunday */
        return day + (w == 5 ? 3 : w == 6 ? 2 : 1);
    }
    }
}

int DLXOpenDatabase(const char* path)
{
    FILE* f = fopen(path, "r");
    if (!f) return 1;
    char line[8192];
    g_nser = 0;
    series* cur = NULL;
    while (fgets(line, sizeof line, f)) {
        line[strcspn(line, "\r\n")] = 0;
        if (strncmp(line, "series ", 7) == 0 && g_nser < MAXSER) {
            cur = &g_ser[g_nser++];
            memset(cur, 0, sizeof *cur);
            sscanf(line + 7, "%63s %d %d %d %d %d %d %d %d %d", cur->name, &cur->freq, &cur->first,
                   &cur->last, &cur->stamp, &cur->mag, &cur->prec, &cur->dif, &cur->agg, &cur->rc);
        } else if (cur && strncmp(line, "text ", 5) == 0) {
            char* p = line + 5;
            for (int i = 0; i < 8 && p; i++) {
                char* bar = strchr(p, '|');
                if (bar) *bar = 0;
                snprintf(cur->text[i], sizeof cur->text[i], "%s", p);
                p = bar ? bar + 1 : NULL;
            }
        } else if (cur && strncmp(line, "values", 6) == 0) {
            char* p = line + 6;
            char* end;
            for (;;) {
                double v = strtod(p, &end);
                if (end == p || cur->nval >= MAXVAL) break;
                cur->val[cur->nval++] = v;
                p = end;
            }
        }
    }
    fclose(f);
    return 0;
}

int DLXCloseDatabase(void)
{
    if (g_nser < 0) return 1;
    g_nser = -1;
    return 0;
}

int DLXGetDesc(void) { return 0; }
int GetObsNum(void) { return 0; }
int GetDate(void) { return 0; }

int DLXGetInfo(const char* db, const char* name, unsigned char* rec)
{
    (void)db;
    series* s = find(name);
    if (!s) return 1;
    fill(s, rec);
    return 0;
}

int DLXGetNextVar(const char* db, const char* name, unsigned char* rec)
{
    (void)db;
    int i = 0;
    if (name[0]) {
        series* s = find(name);
        if (!s) return 1;
        i = (int)(s - g_ser) + 1;
    }
    if (g_nser < 0 || i >= g_nser) return 1;
    fill(&g_ser[i], rec);
    return 0;
}

static series* of_record(const unsigned char* rec)
{
    char name[13];
    memcpy(name, rec, 12);
    name[12] = 0;
    return find(name);
}

int DLXGetAllData(const char* db, unsigned char* rec, int* first, int* last, double* buf)
{
    (void)db;
    series* s = of_record(rec);
    if (!s) return 2;
    if (s->rc) return s->rc;
    *first = s->first;
    *last = s->last;
    memcpy(buf, s->val, sizeof(double) * (size_t)s->nval);
    return 0;
}

/* The values from code first to code last at frequency freq: each period of
 * freq gets the mean of the series' values in it (not available when any
 * of them is). A frequency higher than the series' fails with 3. */
int DLXGetData(const char* db, unsigned char* rec, int first, int last, int freq, double* buf)
{
    (void)db;
    series* s = of_record(rec);
    if (!s) return 2;
    if (s->rc) return s->rc;
    int sf = s->freq / 10, tf = freq / 10;
    if (tf > sf || (tf == 5 && sf == 6)) return 3;
    long lo = period_of(freq, code_day(freq, first)), hi = period_of(freq, code_day(freq, last));
    long day = code_day(s->freq, s->first);
    int out = 0;
    for (int i = 0; i < s->nval;) {
        long p = period_of(freq, day);
        double sum = 0;
        int n = 0, na = 0;
        while (i < s->nval && period_of(freq, day) == p) {
            if (s->val[i] == 1e9) na = 1;
            sum += s->val[i];
            n++;
            i++;
            day = next_day(s->freq, day);
        }
        if (p >= lo && p <= hi) buf[out++] = na ? 1e9 : sum / n;
    }
    return 0;
}

int ConvertModifiedDate(int stamp, int32_t* tm)
{
    if (stamp < 0) return 1;
    long y, m, d, days = stamp / 86400, secs = stamp % 86400;
    civil(days, &y, &m, &d);
    tm[0] = (int32_t)(secs % 60);
    tm[1] = (int32_t)(secs / 60 % 60);
    tm[2] = (int32_t)(secs / 3600);
    tm[3] = (int32_t)d;
    tm[4] = (int32_t)(m - 1);
    tm[5] = (int32_t)(y - 1900);
    return 0;
}

#ifndef FAKE_HAVER_NO_MERGE
int DLXSetMergeData(int on)
{
    (void)on;
    return 0;
}
#endif

int DLXSetAggregation(int setting)
{
    (void)setting;
    return 0;
}
