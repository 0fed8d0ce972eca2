// Splitting an SQL script into statements: the file is read in chunks of 127
// characters, and a statement ends at a ";" that stands outside quotes
// (an even count of unescaped quote characters before it). Text after the
// last such ";" is not a statement and is dropped.

#include <cstring>

#include "foreign/odbc/odbc.h"
#include "platform/fs.h"

namespace {

// Tops the chunk up to 127 characters from the file.
void top_up(odbc_sql_reader* r)
{
    while (!r->eof && r->chunk_len < 127) {
        long got = plat_read(r->fd, r->chunk + r->chunk_len, (unsigned long)(127 - r->chunk_len));
        if (got <= 0) {
            r->eof = true;
            break;
        }
        r->chunk_len += (int)got;
    }
    r->chunk[r->chunk_len] = '\0';
}

void take(odbc_sql_reader* r, int n)
{
    memmove(r->chunk, r->chunk + n, (size_t)(r->chunk_len - n));
    r->chunk_len -= n;
    r->chunk[r->chunk_len] = '\0';
}

}  // namespace

int odbc_sqlfile_next(odbc_sql_reader* r, std::string* out)
{
    std::string gathered;
    for (;;) {
        top_up(r);
        if (r->chunk_len == 0) return 0;
        const char* semi = (const char*)memchr(r->chunk, ';', (size_t)r->chunk_len);
        if (!semi) {
            gathered.append(r->chunk, (size_t)r->chunk_len);
            take(r, r->chunk_len);
            continue;
        }
        const int upto = (int)(semi - r->chunk) + 1;
        gathered.append(r->chunk, (size_t)upto);
        take(r, upto);
        if (odbc_count_quotes(gathered.data(), gathered.size()) % 2 == 0) {
            *out = gathered;
            return 1;
        }
    }
}
