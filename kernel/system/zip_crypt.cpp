// The traditional zip password encryption and the compression steps of one
// entry, on the raw entry streams of the archive library.
#include <minizip/unzip.h>

#include <cstring>
#include <random>

#include "kernel/system/zip_internal.h"

namespace {

// One table step on the bare CRC-32 register. The library's crc32() inverts the register before
// and after its work, which the cipher does not do, so only its table is used.
uint32_t crc_step(uint32_t crc, unsigned char b)
{
    static const z_crc_t* table = get_crc_table();
    return (uint32_t)table[(crc ^ b) & 0xff] ^ (crc >> 8);
}

// The order matters: key 1 takes the low byte of the new key 0, and key 2 takes the high byte of
// the new key 1. Another order gives a different key stream, and other zip programs could not read
// the result. The sums and products wrap at 32 bits on purpose.
void keys_update(zip_keys* keys, unsigned char c)
{
    keys->k[0] = crc_step(keys->k[0], c);
    keys->k[1] = (keys->k[1] + (keys->k[0] & 0xff)) * 134775813u + 1;
    keys->k[2] = crc_step(keys->k[2], (unsigned char)(keys->k[1] >> 24));
}

// Gives the next mask byte without changing the keys. With k[2] = 0x34567890, t is 0x7892, and
// 0x7892 * 0x7893 shifted right by 8 gives 0xab as its low byte. Both factors are below 65536, so
// the product fits in 32 bits.
unsigned char keys_stream_byte(const zip_keys* keys)
{
    const uint32_t t = (keys->k[2] & 0xffff) | 2;
    return (unsigned char)((t * (t ^ 1)) >> 8);
}

}  // namespace

// The start values are fixed by the zip format. The keys depend on every byte handled since, so
// each entry has to start again from here.
void zip_keys_init(zip_keys* keys, const char* password)
{
    keys->k[0] = 0x12345678u;
    keys->k[1] = 0x23456789u;
    keys->k[2] = 0x34567890u;
    for (const char* p = password; *p; p++) keys_update(keys, (unsigned char)*p);
}

// The mask byte is taken before the keys move on, and the keys move on with the plain byte.
// zip_decrypt_byte does the same, which keeps both sides in step.
unsigned char zip_encrypt_byte(zip_keys* keys, unsigned char c)
{
    const unsigned char t = keys_stream_byte(keys);
    keys_update(keys, c);
    return (unsigned char)(c ^ t);
}

unsigned char zip_decrypt_byte(zip_keys* keys, unsigned char c)
{
    // The plain byte has to be recovered first, because it, not the encrypted c, advances the
    // keys.
    const unsigned char plain = (unsigned char)(c ^ keys_stream_byte(keys));
    keys_update(keys, plain);
    return plain;
}

// ---- sealing ----

bool zip_sealer_begin(zip_sealer* s, const char* password, uint32_t crc, int level, std::string* out)
{
    // Zeroed allocator fields make zlib use its own memory routines.
    memset(&s->zs, 0, sizeof s->zs);
    // The negative window size asks for raw deflate, without the zlib header and trailer, as zip
    // entries require.
    s->open = deflateInit2(&s->zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    s->encrypt = password != nullptr;
    out->clear();
    if (!s->open) return false;
    if (!s->encrypt) return true;
    zip_keys_init(&s->keys, password);
    // Ten random bytes, then the two high bytes of the CRC that readers check.
    std::random_device rd;
    unsigned char head[ZIP_CRYPT_HEADER];
    for (int i = 0; i < ZIP_CRYPT_HEADER - 2; i++) head[i] = (unsigned char)(rd() & 0xff);
    // The CRC of the whole file must therefore be known before its first byte is sealed. A CRC of
    // 0x12345678 puts 0x34 and then 0x12 here.
    head[ZIP_CRYPT_HEADER - 2] = (unsigned char)((crc >> 16) & 0xff);
    head[ZIP_CRYPT_HEADER - 1] = (unsigned char)((crc >> 24) & 0xff);
    // The header runs through the same keys as the data after it, so it must be encrypted first
    // and exactly once per entry.
    for (unsigned char c : head) out->push_back((char)zip_encrypt_byte(&s->keys, c));
    return true;
}

bool zip_sealer_feed(zip_sealer* s, const unsigned char* data, unsigned n, bool finish,
                     std::string* out)
{
    unsigned char piece[16384];
    s->zs.next_in = const_cast<unsigned char*>(data);
    s->zs.avail_in = n;
    for (;;) {
        s->zs.next_out = piece;
        s->zs.avail_out = sizeof piece;
        const int zr = deflate(&s->zs, finish ? Z_FINISH : Z_NO_FLUSH);
        // Only a stream error is a failure. Z_BUF_ERROR just means that there was nothing to do,
        // and the test at the end of the loop handles it.
        if (zr == Z_STREAM_ERROR) return false;
        const size_t made = sizeof piece - s->zs.avail_out;
        for (size_t i = 0; i < made; i++)
            out->push_back((char)(s->encrypt ? zip_encrypt_byte(&s->keys, piece[i]) : piece[i]));
        // Before the last piece, room left in the output shows that deflate has taken all input; a
        // full buffer may hide more, so the loop runs again. With finish only the end of the
        // stream counts.
        if (finish ? zr == Z_STREAM_END : s->zs.avail_out != 0) return true;
    }
}

void zip_sealer_end(zip_sealer* s)
{
    // open is false when zip_sealer_begin could not start the compressor and after a first call,
    // so deflateEnd runs at most once per entry.
    if (s->open) deflateEnd(&s->zs);
    s->open = false;
}

// ---- opening ----

int zip_opener_begin(zip_opener* o, void* archive, unsigned long flag, unsigned long crc,
                     unsigned long dos_date, int method, const char* password)
{
    o->archive = archive;
    o->method = method;
    o->encrypted = (flag & ZIP_FLAG_ENCRYPTED) != 0;
    o->open = false;
    o->input_done = false;
    o->stream_done = false;
    o->crc = (uint32_t)crc32(0L, Z_NULL, 0);
    o->expected_crc = (uint32_t)crc;
    // These two refusals come before the entry is opened, so there is nothing to close yet.
    if (method != 0 && method != Z_DEFLATED) return 1;
    if (o->encrypted && !password) return 1;
    int m = 0, level = 0;
    // The final 1 opens the entry raw: minizip hands over the stored bytes without inflating them,
    // which leaves decryption, inflating and the CRC to this code.
    if (unzOpenCurrentFile2(archive, &m, &level, 1) != UNZ_OK) return 1;
    if (o->encrypted) {
        unsigned char head[ZIP_CRYPT_HEADER];
        int have = 0;
        // One read may give fewer bytes than asked for, so the header is collected until it is
        // complete or the data ends.
        while (have < ZIP_CRYPT_HEADER) {
            const int got = unzReadCurrentFile(archive, head + have, (unsigned)(ZIP_CRYPT_HEADER - have));
            if (got <= 0) break;
            have += got;
        }
        zip_keys_init(&o->keys, password);
        unsigned char last = 0;
        // Decrypting the header also moves the keys to the position where the entry's data begins,
        // so it is needed even apart from the check.
        for (int i = 0; i < have; i++) last = zip_decrypt_byte(&o->keys, head[i]);
        // The last header byte repeats the high byte of the CRC, or of the
        // time when the sizes follow the data.
        const unsigned char check =
            (unsigned char)((flag & ZIP_FLAG_DESCRIPTOR) ? (dos_date >> 8) & 0xff : (crc >> 24) & 0xff);
        // Only one byte is compared, so a wrong password can still pass here. Damaged inflate data
        // or the CRC comparison in zip_opener_end then shows it.
        if (have < ZIP_CRYPT_HEADER || last != check) {
            unzCloseCurrentFile(archive);
            return 1;
        }
    }
    if (method == Z_DEFLATED) {
        // Zeroing also leaves avail_in at 0, which makes the first zip_opener_read fetch raw
        // bytes.
        memset(&o->zs, 0, sizeof o->zs);
        if (inflateInit2(&o->zs, -MAX_WBITS) != Z_OK) {
            unzCloseCurrentFile(archive);
            return 1;
        }
        o->open = true;
    }
    return 0;
}

// Raw bytes of the entry into o->in, decrypted: the count, 0 at the end, -1 on failure.
static int opener_fill(zip_opener* o)
{
    const int got = unzReadCurrentFile(o->archive, o->in, sizeof o->in);
    if (got <= 0) return got < 0 ? -1 : 0;
    if (o->encrypted)
        for (int i = 0; i < got; i++) o->in[i] = zip_decrypt_byte(&o->keys, o->in[i]);
    return got;
}

int zip_opener_read(zip_opener* o, unsigned char* out, unsigned size)
{
    if (o->method == 0) {
        // A stored entry gives at most 16384 bytes per call, whatever the size asked for, so
        // callers have to read on until they get 0.
        if (size > sizeof o->in) size = sizeof o->in;
        const int got = unzReadCurrentFile(o->archive, out, size);
        if (got < 0) return -1;
        if (o->encrypted)
            for (int i = 0; i < got; i++) out[i] = zip_decrypt_byte(&o->keys, out[i]);
        o->crc = (uint32_t)crc32(o->crc, out, (uInt)got);
        return got;
    }
    if (o->stream_done) return 0;
    o->zs.next_out = out;
    o->zs.avail_out = size;
    // The loop goes on until at least one byte is made, because callers take a count of 0 as the
    // end of the entry.
    while (o->zs.avail_out == size) {
        if (o->zs.avail_in == 0 && !o->input_done) {
            const int got = opener_fill(o);
            if (got < 0) return -1;
            if (got == 0) o->input_done = true;
            o->zs.next_in = o->in;
            o->zs.avail_in = (uInt)got;
        }
        const int zr = inflate(&o->zs, Z_NO_FLUSH);
        if (zr == Z_STREAM_END) {
            o->stream_done = true;
            break;
        }
        // Z_BUF_ERROR is harmless while raw bytes may still follow. Once they are used up it means
        // that the stream can never finish.
        if (zr != Z_OK && !(zr == Z_BUF_ERROR && !o->input_done)) return -1;
        if (o->input_done && o->zs.avail_out == size) return -1;  // data cut short
    }
    const unsigned made = size - o->zs.avail_out;
    o->crc = (uint32_t)crc32(o->crc, out, made);
    return (int)made;
}

// The CRC covers just the bytes handed out, so the entry must be read to its end first; stopping
// early gives UNZ_CRCERROR for a sound entry. Raw reading skips minizip's own check, which makes
// this comparison the one that counts.
int zip_opener_end(zip_opener* o)
{
    if (o->open) inflateEnd(&o->zs);
    o->open = false;
    unzCloseCurrentFile(o->archive);
    return o->crc == o->expected_crc ? 0 : UNZ_CRCERROR;
}
